/*
 * Tests the windows that report an import's outcome: the error summary of one file in
 * frmResultadoImportacao and its twin frmResultadoImportacao2, the list of imported files in
 * frmVisualizaResultadoImportacao, and the declaration picker frmVisualiza. Each test builds a
 * declaration, fills tbImportados, TbErrosImportacao and tbDetalheErros through the helpers below,
 * and loads windows through Formularios. Windows shown modally are not run; gancho records them in
 * mostradas. Report pages are caught through the preview and print hooks, and cleanup clears all
 * three hooks after each test.
 */
#include "Ambiente.h"
#include "Controles.h"
#include "Resultados.h"

#include "import/frmResultadoImportacao.h"
#include "import/frmVisualiza.h"
#include "import/frmVisualizaResultadoImportacao.h"
#include "platform/Formularios.h"
#include "platform/Impressoras.h"
#include "reports/Relatorio.h"
#include "reports/RptCNPJPeriodo.h"
#include "shell/Geral.h"
#include "shell/GradeDeclaracoes.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <random>

using relatorio::Pagina;

// QtTest calls cleanup after each test function. Each *_data slot supplies the rows for the slot
// of the same name.
class TstResultadoImportacao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void visualizarListaSoOTipoDoArquivo_data();
    void visualizarListaSoOTipoDoArquivo();
    void importacaoLimpaNaoImprime();
    void falhasDeImpressao_data();
    void falhasDeImpressao();
    void resumoListaSituacoesEDetalha();
    void detalharSemLinhaNaoFazNada();
    void seletorRecusa_data();
    void seletorRecusa();
    void seletorAbreResumo();
    void resumoMostraNoveArquivosInteiros();
    void tipoNomeadoPelaInstrucao();
};

namespace {

// Most tests use a declaration for this CNPJ over the year 2005.
const QString Cnpj = QStringLiteral("11.222.333/0001-81");
const QDate Inicio(2005, 1, 1);
const QDate Fim(2005, 12, 31);

// Class names of the windows shown modally, in order. It is global so that the capture-less hook
// lambda can reach it.
QStringList mostradas;

// Records the windows shown modally instead of running their loops (after
// the Ambiente, which clears the hook).
void gancho()
{
    mostradas.clear();
    Formularios::definirGanchoModal(
        [](Formulario* f) { mostradas << QString::fromLatin1(f->metaObject()->className()); });
}

// An imported file: its status row and its error counts.
bool importado(qint16 tipo, qint16 situacao, int lidos, int corretos, int erros)
{
    // Inserts one status row for IN 86 and the fixed declaration: Situacao is the status code,
    // followed by the read, correct and erroneous record counts. The name columns get a single
    // space.
    return executar(QStringLiteral("INSERT INTO tbImportados (INarquivo, CNPJ, periodoinicial, periodofinal, Tipo, "
                                   "Situacao, RegLidos, RegCorretos, RegErros, NomeArquivo, ArquivoGerado) "
                                   "VALUES (86, ?, ?, ?, ?, ?, ?, ?, ?, ' ', ' ')"),
                    {Cnpj, dataIso(Inicio), dataIso(Fim), tipo, situacao, lidos, corretos, erros});
}

bool contagem(qint16 tipo, qint16 codigo, int quantidade)
{
    // Inserts the error count of one code for one file. The period is written as ddmmaaaa text
    // matching Inicio and Fim.
    return executar(QStringLiteral("INSERT INTO TbErrosImportacao (CNPJ, periodoinicial, periodofinal, TipoArquivo, "
                                   "CodigoErro, QuantidadeReg) VALUES (?, '01012005', '31122005', ?, ?, ?)"),
                    {Cnpj, tipo, codigo, quantidade});
}

bool detalhe(qint16 tipo, qint64 registro, qint16 codigo, int ativo)
{
    // Inserts one error of one record. ativo marks the rows of the file shown last.
    return executar(QStringLiteral("INSERT INTO tbDetalheErros (Quebra, INarquivo, TipoArquivo, CNPJ, periodoinicial, "
                                   "periodofinal, NroRegistro, CodigoErro, ativo) VALUES (0, 86, ?, ?, ?, ?, ?, ?, ?)"),
                    {tipo, Cnpj, dataIso(Inicio), dataIso(Fim), registro, codigo, ativo});
}

// Two files with errors: the general journal entries (type 6, enough records
// for several pages, stored out of order and flagged as if printed before) and
// the general chart (type 1).
bool doisArquivosComErros()
{
    // Type 6 has 500 records read, 410 correct and 90 with errors. Type 1 has 10, 7 and 3.
    if (!criarDeclaracao(86, Cnpj, Inicio, Fim) || !importado(6, 777, 500, 410, 90) || !importado(1, 777, 10, 7, 3))
        return false;
    // Record numbers run 5, 10, …, 450. Odd ones get code 31 and even ones code 33, giving 45 of
    // each, which matches the counts below.
    QList<int> registros;
    for (int r = 1; r <= 90; ++r)
        registros << r * 5;
    // The fixed seed gives the same shuffled insertion order on every run. Reports must still list
    // the records in ascending order.
    std::shuffle(registros.begin(), registros.end(), std::mt19937(7));
    for (int r : registros)
        if (!detalhe(6, r, r % 2 ? 31 : 33, 1))
            return false;
    // One record with two errors keeps the order in which they were found.
    if (!detalhe(6, 250, 36, 1))
        return false;
    // Type 1's three errors are stored unflagged.
    for (int r : {2, 4, 9})
        if (!detalhe(1, r, 9, 0))
            return false;
    // The counts per code total 91 for type 6, because record 250 carries two errors.
    return contagem(6, 33, 45) && contagem(6, 31, 45) && contagem(6, 36, 1) && contagem(1, 9, 3);
}

void definirArquivo(qint16 tipo, int lidos, int corretos, int erros)
{
    // Sets the current file's type and counts in geral(), where the result window of the current
    // file reads them.
    Geral& g = geral();
    g.gTipoArquivo = tipo;
    g.gRegLidos = lidos;
    g.gRegCorretos = corretos;
    g.gRegErros = erros;
}

QList<int> ativos(qint16 tipo)
{
    // Returns the distinct ativo values of a type's detail rows: {1} means all are flagged and {0}
    // means none.
    QList<int> r;
    QSqlQuery q(geral().gConn->banco());
    q.prepare(QStringLiteral("SELECT DISTINCT ativo FROM tbDetalheErros WHERE TipoArquivo = ?"));
    q.addBindValue(tipo);
    q.exec();
    while (q.next())
        r << q.value(0).toInt();
    return r;
}

} // namespace

void TstResultadoImportacao::cleanup()
{
    // Resets the hooks that tests install, so that no lambda reaches the next test's locals.
    Formularios::definirGanchoModal(nullptr);
    relatorio::definirGanchoVisualizacao(nullptr);
    relatorio::definirObservadorImpressao(nullptr);
}

void TstResultadoImportacao::visualizarListaSoOTipoDoArquivo_data()
{
    QTest::addColumn<QString>("janela");
    QTest::addColumn<QString>("acao");
    // Viewing and printing must produce the same pages, and the twin window must too.
    QTest::newRow("visualizar") << QStringLiteral("frmResultadoImportacao") << QStringLiteral("cmdOK");
    QTest::newRow("imprimir") << QStringLiteral("frmResultadoImportacao") << QStringLiteral("cmdImprimir");
    QTest::newRow("visualizar, gêmea") << QStringLiteral("frmResultadoImportacao2") << QStringLiteral("cmdOK");
}

void TstResultadoImportacao::visualizarListaSoOTipoDoArquivo()
{
    QFETCH(QString, janela);
    QFETCH(QString, acao);
    Ambiente amb;
    gancho();
    impressoras::simular({});
    QVERIFY(doisArquivosComErros());
    // Type 1 was the last one shown: its rows are the flagged ones.
    QVERIFY(executar(QStringLiteral("UPDATE tbDetalheErros SET ativo = (TipoArquivo = 1)")));
    // The window shows type 6, so only its 91 detail lines may appear.
    definirArquivo(6, 500, 410, 90);

    QList<Pagina> paginas;
    // Either hook stores the pages, so the same checks serve both preview and print.
    relatorio::definirGanchoVisualizacao([&](const QList<Pagina>& p) { paginas = p; });
    relatorio::definirObservadorImpressao([&](const QList<Pagina>& p) { paginas = p; });
    Formulario* f = Formularios::carregar(janela);
    QVERIFY(f);
    Formularios::mostrarModal(f);
    QCOMPARE(mostradas, QStringList{janela});
    QCOMPARE(texto(f, "lbltipo"), QStringLiteral("Lançamentos Diário Geral"));
    botao(f, acao.toLatin1().constData())->click();
    QCOMPARE(amb.dialogos.textos(), QStringList());

    // After the action, the flags follow the shown file: type 6 is flagged and type 1 is cleared.
    QCOMPARE(ativos(6), QList<int>{1});
    QCOMPARE(ativos(1), QList<int>{0});
    // 91 error lines need more than one page.
    QVERIFY(paginas.size() >= 2);
    QList<int> registros;
    for (const Pagina& p : paginas) {
        const QStringList t = p.textos();
        // The page header has six texts. The second is the print time, which is matched against a
        // pattern on the next line.
        QCOMPARE(t.mid(0, 6), (QStringList{QStringLiteral("Ministério da Lumeira"), t.at(1),
                                           QStringLiteral("Secretaria da Orvane do Brasil"),
                                           QStringLiteral("Página : %1").arg(p.numero),
                                           QStringLiteral("TOBRI  -  Arquivos Contábeis"),
                                           QStringLiteral("Resultado da Importação")}));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$")).match(t.at(1)).hasMatch());
        // The group header on every page.
        QCOMPARE(t.mid(6, 11),
                 (QStringList{QStringLiteral("CNPJ                     :"), Cnpj, QString::number(p.numero),
                              QStringLiteral("Período                 :"), QStringLiteral("01/01/2005"),
                              QStringLiteral("a"), QStringLiteral("31/12/2005"),
                              QStringLiteral("Arquivo                 :"), QStringLiteral("Lançamentos Diário Geral"),
                              QStringLiteral("Nº do Registro"), QStringLiteral("Descrição do erro")}));
        // From text 17 on, the texts come in pairs: a record number, then its error description.
        for (qsizetype i = 17; i < t.size(); i += 2) {
            const int r = t.at(i).toInt();
            registros << r;
            // Record 250 appears twice. The first line carries code 33's text and the second
            // carries code 36's, in the order the errors were inserted.
            const QString esperado = r == 250 && registros.count(250) == 2
                                         ? QStringLiteral("Indicador de débito/crédito do lançamento inválido: deve ser D ou C")
                                         : r % 2 ? QStringLiteral("Conta do lançamento não encontrada no plano de contas")
                                                 : QStringLiteral("Valor do lançamento inválido: deve conter somente dígitos");
            QCOMPARE(t.at(i + 1), esperado);
        }
    }
    // The expected order is 5 to 450 ascending, with 250 repeated right after itself.
    QList<int> esperados;
    for (int r = 1; r <= 90; ++r) {
        esperados << r * 5;
        if (r == 50)
            esperados << 250;
    }
    QCOMPARE(registros, esperados);

    if (acao == QStringLiteral("cmdImprimir")) {
        // Printing also leaves a PDF among the documents, whose first five bytes are the PDF
        // signature.
        QFile pdf(amb.caminhoDocumentos(QStringLiteral("Resultado da Importação.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
    }
    // "&Voltar" of the import's own result goes on to the next file type.
    if (janela == QStringLiteral("frmResultadoImportacao")) {
        // Only the first window's Voltar is checked here. It unloads the window and moves on to
        // frmContinuaImportacao.
        botao(f, "cmdvoltar")->click();
        QVERIFY(!Formularios::obter(janela));
        QCOMPARE(mostradas.last(), QStringLiteral("frmContinuaImportacao"));
    }
}

void TstResultadoImportacao::importacaoLimpaNaoImprime()
{
    Ambiente amb;
    gancho();
    QVERIFY(criarDeclaracao(86, Cnpj, Inicio, Fim));
    // Type 8 with status 90 and 1234567 records, all of them correct.
    QVERIFY(importado(8, 90, 1234567, 1234567, 0));
    definirArquivo(8, 1234567, 1234567, 0);
    Formulario* f = Formularios::carregar(QStringLiteral("frmResultadoImportacao"));
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Resultado da Importação - Resumo dos Erros do Arquivo"));
    QCOMPARE(texto(f, "lblcnpjT"), Cnpj);
    QCOMPARE(texto(f, "lblperiodo"), QStringLiteral("01/01/2005 a 31/12/2005"));
    QCOMPARE(texto(f, "lbltipo"), QStringLiteral("Saldos Diário Geral"));
    QCOMPARE(texto(f, "lblRegLidos"), QStringLiteral("Quantidade de Registros Lidos          : 1234567"));
    QCOMPARE(texto(f, "lblRegCorretos"), QStringLiteral("Quantidade de Registros Corretos     : 1234567"));
    QCOMPARE(texto(f, "lblRegErros"), QStringLiteral("Quantidade de Registros Com Erros  : 0"));
    auto* grade = f->findChild<QTableView*>(QStringLiteral("TDBGrid1"));
    // With no error rows, the grid is empty but keeps its three captions.
    QCOMPARE(grade->model()->rowCount(), 0);
    QCOMPARE(titulosDaGrade(grade), (QStringList{QStringLiteral("Código do Erro"), QStringLiteral("Descrição"),
                                                  QStringLiteral("Quantidade de Registros")}));
    // With nothing to show, view and print are disabled, while Voltar stays enabled.
    QVERIFY(!botao(f, "cmdOK")->isEnabled());
    QVERIFY(!botao(f, "cmdImprimir")->isEnabled());
    QVERIFY(botao(f, "cmdvoltar")->isEnabled());
    QCOMPARE(botao(f, "cmdImprimir")->text(), QStringLiteral("  &Imprimir Erros"));
    botao(f, "cmdAjuda")->click();
    QCOMPARE(amb.ajudas, QList<int>{2105});
    // Sair unloads the window.
    botao(f, "cmdSair")->click();
    QVERIFY(!Formularios::obter(QStringLiteral("frmResultadoImportacao")));
}

void TstResultadoImportacao::falhasDeImpressao_data()
{
    QTest::addColumn<QString>("janela");
    QTest::addColumn<QString>("falha");
    QTest::addColumn<QString>("mensagem");
    // The two windows word the no-printer message differently.
    QTest::newRow("sem impressora")
        << QStringLiteral("frmResultadoImportacao") << QStringLiteral("sem impressora")
        << QStringLiteral("Impressora não instalada. Verifique as Configurações de Impressora.");
    QTest::newRow("sem impressora, gêmea")
        << QStringLiteral("frmResultadoImportacao2") << QStringLiteral("sem impressora")
        << QStringLiteral("Impressora não instalada. Verifique suas configurações.");
    QTest::newRow("diálogo cancelado") << QStringLiteral("frmResultadoImportacao") << QStringLiteral("cancelado")
                                       << QString();
    QTest::newRow("arquivo não gravável") << QStringLiteral("frmResultadoImportacao2")
                                          << QStringLiteral("não gravável") << QStringLiteral("cod.erro 482");
}

void TstResultadoImportacao::falhasDeImpressao()
{
    QFETCH(QString, janela);
    QFETCH(QString, falha);
    QFETCH(QString, mensagem);
    Ambiente amb;
    gancho();
    QVERIFY(doisArquivosComErros());
    definirArquivo(1, 10, 7, 3);
    // Passing true as the second argument makes the simulated printers report that none is
    // installed.
    impressoras::simular({}, falha == QStringLiteral("sem impressora"));
    // Queues the print dialog's answer, which is false only when the case is a cancel.
    amb.dialogos.impressora.enqueue(falha != QStringLiteral("cancelado"));
    const QString pdf = amb.caminhoDocumentos(QStringLiteral("Resultado da Importação.pdf"));
    // A folder at the PDF's path keeps the file from being written.
    if (falha == QStringLiteral("não gravável"))
        QDir().mkpath(pdf);
    Formulario* f = Formularios::carregar(janela);
    botao(f, "cmdImprimir")->click();
    // A cancel is silent. Every other failure shows one critical message.
    if (mensagem.isEmpty()) {
        QCOMPARE(amb.dialogos.textos(), QStringList());
    } else {
        QCOMPARE(amb.dialogos.mensagens.size(), 1);
        QVERIFY2(amb.dialogos.ultimo().startsWith(mensagem), qPrintable(amb.dialogos.ultimo()));
        QCOMPARE(amb.dialogos.mensagens.first().icone, dlg::Icone::Critico);
    }
    // In every case no PDF file is left (the blocking folder is not a file), and the window stays
    // loaded.
    QVERIFY(!QFileInfo(pdf).isFile());
    QVERIFY(Formularios::obter(janela));
}

void TstResultadoImportacao::resumoListaSituacoesEDetalha()
{
    Ambiente amb;
    gancho();
    QVERIFY(doisArquivosComErros());
    // Type 1 becomes status 0 with no errors, which is listed as validated without divergences.
    QVERIFY(executar(QStringLiteral("UPDATE tbImportados SET Situacao = 0, RegErros = 0, RegCorretos = 10 "
                                    "WHERE Tipo = 1")));
    // Type 8 with status 90 is listed as imported without errors.
    QVERIFY(importado(8, 90, 24, 24, 0));
    // A status with no text is not listed.
    QVERIFY(importado(9, 12345, 5, 5, 0));
    // Another declaration in the same database is not listed.
    QVERIFY(executar(QStringLiteral("INSERT INTO tbImportados (INarquivo, CNPJ, periodoinicial, periodofinal, Tipo, "
                                    "Situacao) VALUES (68, ?, ?, ?, 2, 90)"),
                     {Cnpj, dataIso(Inicio), dataIso(Fim)}));
    Formulario* f = Formularios::carregar(QStringLiteral("frmVisualizaResultadoImportacao"));
    QVERIFY(f);
    QCOMPARE(texto(f, "lblCNPJV"), Cnpj);
    QCOMPARE(texto(f, "lblPeriodo"), QStringLiteral("01/01/2005 a 31/12/2005"));
    auto* grade = f->findChild<QTableView*>(QStringLiteral("TDBResultadoImportacao"));
    QCOMPARE(titulosDaGrade(grade),
             (QStringList{QStringLiteral("I.tipo"), QStringLiteral("Tipo Arquivo"), QStringLiteral("Situação"),
                          QStringLiteral("Registros Lidos"), QStringLiteral("Registros Corretos"),
                          QStringLiteral("Registros com Erro")}));
    // Types 1, 6 and 8 are listed. The status-12345 row and the IN 68 row are left out.
    QCOMPARE(grade->model()->rowCount(), 3);
    // Every caption whole, every column in view, on the test screen (800
    // pixels wide, narrower than these columns at their contents' width).
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    const QHeaderView* colunas = grade->horizontalHeader();
    int larguras = 0;
    // Each column must be at least its size hint, and the columns together must fit the viewport.
    for (int c = 0; c < colunas->count(); ++c) {
        QVERIFY2(colunas->sectionSize(c) >= colunas->sectionSizeHint(c), qPrintable(QString::number(c)));
        larguras += colunas->sectionSize(c);
    }
    QVERIFY2(larguras <= grade->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(larguras).arg(grade->viewport()->width())));
    QCOMPARE(linhaDaGrade(grade, 0), (QStringList{QStringLiteral("1"), QStringLiteral("Plano de Contas Diário Geral"),
                                                   QStringLiteral("Validado sem divergências"), QStringLiteral("10"),
                                                   QStringLiteral("10"), QStringLiteral("0")}));
    QCOMPARE(linhaDaGrade(grade, 1), (QStringList{QStringLiteral("6"), QStringLiteral("Lançamentos Diário Geral"),
                                                   QStringLiteral("importado com erros"), QStringLiteral("500"),
                                                   QStringLiteral("410"), QStringLiteral("90")}));
    QCOMPARE(linhaDaGrade(grade, 2).at(2), QStringLiteral("Importado sem erros"));
    // The counts are right-aligned.
    QVERIFY(Qt::Alignment(grade->model()->index(0, 4).data(Qt::TextAlignmentRole).toInt()).testFlag(Qt::AlignRight));

    // "&Detalhar" opens the result of the current file in the twin.
    grade->setCurrentIndex(grade->model()->index(1, 2));
    botao(f, "cmddetalhar")->click();
    // Detalhar closes the summary, sets gTipoArquivo to 6 and shows the twin with type 6's counts.
    QVERIFY(!Formularios::obter(QStringLiteral("frmVisualizaResultadoImportacao")));
    QCOMPARE(mostradas, QStringList{QStringLiteral("frmResultadoImportacao2")});
    Formulario* gemea = Formularios::obter(QStringLiteral("frmResultadoImportacao2"));
    QVERIFY(gemea);
    QCOMPARE(geral().gTipoArquivo, qint16(6));
    QCOMPARE(texto(gemea, "lblRegLidos"), QStringLiteral("Quantidade de Registros Lidos          : 500"));
    QCOMPARE(texto(gemea, "lblRegErros"), QStringLiteral("Quantidade de Registros Com Erros  : 90"));
    auto* erros = gemea->findChild<QTableView*>(QStringLiteral("TDBGrid1"));
    // Type 6's error codes appear in code order, 31, 33 and 36, with 45 records for code 31.
    QCOMPARE(erros->model()->rowCount(), 3);
    QCOMPARE(linhaDaGrade(erros, 0), (QStringList{QStringLiteral("31"),
                                                   QStringLiteral("Conta do lançamento não encontrada no plano de contas"),
                                                   QStringLiteral("45")}));
    QCOMPARE(linhaDaGrade(erros, 1).first(), QStringLiteral("33"));
    QCOMPARE(linhaDaGrade(erros, 2).first(), QStringLiteral("36"));
    // With errors present, the twin's view button is enabled.
    QVERIFY(botao(gemea, "cmdOK")->isEnabled());

    // "&Voltar" goes back to the summary.
    botao(gemea, "cmdvoltar")->click();
    QVERIFY(!Formularios::obter(QStringLiteral("frmResultadoImportacao2")));
    QCOMPARE(mostradas.last(), QStringLiteral("frmVisualizaResultadoImportacao"));
    QVERIFY(Formularios::obter(QStringLiteral("frmVisualizaResultadoImportacao")));
}

void TstResultadoImportacao::detalharSemLinhaNaoFazNada()
{
    Ambiente amb;
    gancho();
    QVERIFY(criarDeclaracao(86, Cnpj, Inicio, Fim));
    Formulario* f = Formularios::carregar(QStringLiteral("frmVisualizaResultadoImportacao"));
    // With no imported files, the grid has no row to detail.
    QCOMPARE(f->findChild<QTableView*>()->model()->rowCount(), 0);
    botao(f, "cmddetalhar")->click();
    QVERIFY(mostradas.isEmpty());
    QVERIFY(Formularios::obter(QStringLiteral("frmVisualizaResultadoImportacao")));
    // cmdOk closes the summary.
    botao(f, "cmdOk")->click();
    QVERIFY(!Formularios::obter(QStringLiteral("frmVisualizaResultadoImportacao")));
}

void TstResultadoImportacao::seletorRecusa_data()
{
    QTest::addColumn<bool>("semBanco");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem importados") << false << QStringLiteral("Não existem arquivos importados.");
    QTest::newRow("banco ausente")
        << true
        << QStringLiteral("Banco de dados referente ao CNPJ/Período não encontrado ou corrompido. Acesse a opção "
                          "Excluir do Menu Arquivo e exclua o período com problemas e posteriormente crie na opcao "
                          "Novo o mesmo período.");
}

void TstResultadoImportacao::seletorRecusa()
{
    QFETCH(bool, semBanco);
    QFETCH(QString, mensagem);
    Ambiente amb;
    gancho();
    // Creates two declarations: an IN 68 one from 2004 and this test's.
    QVERIFY(criarDeclaracao(68, QStringLiteral("00.888.777/0001-00"), QDate(2004, 1, 1), QDate(2004, 6, 30)));
    QVERIFY(criarDeclaracao(86, Cnpj, Inicio, Fim));
    // Closing the connection and deleting the declaration's database file makes opening it fail.
    if (semBanco) {
        geral().gConn->fechar();
        QVERIFY(QFile::remove(caminhoBancoDeclaracao()));
    }
    Formulario* f = Formularios::carregar(QStringLiteral("frmVisualiza"));
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Visualizar Resultado da Importação"));
    auto* grade = f->findChild<GradeDeclaracoes*>(QStringLiteral("TDBabrir"));
    QCOMPARE(grade->linhas(), 2);
    // The other declaration comes first.
    grade->setCurrentIndex(grade->model()->index(1, 0));
    ChaveDeclaracao escolhida;
    QVERIFY(grade->linhaAtual(escolhida));
    QCOMPARE(escolhida.cnpj, Cnpj);

    botao(f, "cmdOk")->click();
    // One plain message appears and no window is shown, while the picker stays loaded.
    QCOMPARE(amb.dialogos.textos(), QStringList{mensagem});
    QCOMPARE(amb.dialogos.mensagens.first().icone, dlg::Icone::Nenhum);
    QVERIFY(mostradas.isEmpty());
    QVERIFY(Formularios::obter(QStringLiteral("frmVisualiza")));
    // The connection is left on the file named tobriv1.mdb.
    QCOMPARE(QFileInfo(geral().gConn->caminho()).fileName(), QStringLiteral("tobriv1.mdb"));
    QVERIFY(!semBanco || !QFile::exists(caminhoBancoDeclaracao()));
    // The picker still lists the register at the same row.
    QVERIFY(grade->linhaAtual(escolhida));
    QCOMPARE(escolhida.cnpj, Cnpj);
    QCOMPARE(escolhida.inicio, Inicio);
}

void TstResultadoImportacao::seletorAbreResumo()
{
    Ambiente amb;
    gancho();
    QVERIFY(criarDeclaracao(86, Cnpj, Inicio, Fim));
    QVERIFY(importado(6, 777, 500, 410, 90));
    // The connection is closed and the declaration globals are blanked, so everything checked
    // below must come from the picked row.
    geral().gConn->fechar();
    definirDeclaracao(0, QString(), QDate(), QDate());
    Formulario* f = Formularios::carregar(QStringLiteral("frmVisualiza"));
    // Nothing happens without a current row.
    f->findChild<QTableView*>()->setCurrentIndex(QModelIndex());
    botao(f, "cmdOk")->click();
    QVERIFY(mostradas.isEmpty());
    QVERIFY(amb.dialogos.mensagens.isEmpty());

    f->findChild<QTableView*>()->setCurrentIndex(f->findChild<QTableView*>()->model()->index(0, 0));
    botao(f, "cmdOk")->click();
    QVERIFY(amb.dialogos.mensagens.isEmpty());
    // A valid row closes the picker and shows the summary.
    QVERIFY(!Formularios::obter(QStringLiteral("frmVisualiza")));
    QCOMPARE(mostradas, QStringList{QStringLiteral("frmVisualizaResultadoImportacao")});
    Geral& g = geral();
    // The picked row sets the IN, the CNPJ with and without punctuation, the period and the
    // declaration's database.
    QCOMPARE(g.gIN, qint16(86));
    QCOMPARE(g.gCNPJ, Cnpj);
    QCOMPARE(g.gCNPJNumeros, QStringLiteral("11222333000181"));
    QCOMPARE(g.gPeriodoFinal, Fim);
    QCOMPARE(g.gConn->caminho(), caminhoBancoDeclaracao());
    auto* resumo = Formularios::obter(QStringLiteral("frmVisualizaResultadoImportacao"));
    // The summary lists the one imported file.
    QCOMPARE(resumo->findChild<QTableView*>()->model()->rowCount(), 1);
}

void TstResultadoImportacao::resumoMostraNoveArquivosInteiros()
{
    Ambiente amb;
    gancho();
    QVERIFY(criarDeclaracao(68, Cnpj, Inicio, Fim));
    // Nine files, large counts and the longest status text.
    for (int tipo = 1; tipo <= 9; ++tipo)
        QVERIFY(executar(QStringLiteral("INSERT INTO tbImportados (INarquivo, CNPJ, periodoinicial, periodofinal, Tipo, "
                                        "Situacao, RegLidos, RegCorretos, RegErros, NomeArquivo, ArquivoGerado) "
                                        "VALUES (68, ?, ?, ?, ?, 777, 123456789, 123456689, 100, ' ', ' ')"),
                         {Cnpj, dataIso(Inicio), dataIso(Fim), tipo}));
    Formulario* f = Formularios::carregar(QStringLiteral("frmVisualizaResultadoImportacao"));
    QVERIFY(f);
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    auto* grade = f->findChild<QTableView*>(QStringLiteral("TDBResultadoImportacao"));
    // All nine rows fit, and neither scroll bar is shown.
    QCOMPARE(grade->model()->rowCount(), 9);
    QVERIFY(!grade->horizontalScrollBar()->isVisible());
    QVERIFY(!grade->verticalScrollBar()->isVisible());
    const QRect visivel = grade->viewport()->rect();
    for (int c = 0; c < 6; ++c) {
        // Every column whole, no caption or value cut.
        const int fim = grade->columnViewportPosition(c) + grade->columnWidth(c);
        QVERIFY2(fim <= visivel.width(), qPrintable(grade->model()->headerData(c, Qt::Horizontal).toString()));
        const QString titulo = grade->model()->headerData(c, Qt::Horizontal).toString();
        // The column is at least as wide as its caption in the header font.
        QVERIFY(grade->columnWidth(c) >= grade->horizontalHeader()->fontMetrics().horizontalAdvance(titulo));
        for (int r = 0; r < 9; ++r) {
            const QString valor = grade->model()->index(r, c).data().toString();
            // The column is strictly wider than each of its values, so none is elided.
            QVERIFY(grade->columnWidth(c) > grade->fontMetrics().horizontalAdvance(valor));
        }
    }
    // The last cell, row 8 and column 5, lies wholly inside the viewport.
    QVERIFY(visivel.contains(grade->visualRect(grade->model()->index(8, 5))));
    // The counts are right-aligned.
    QVERIFY(Qt::Alignment(grade->model()->index(0, 3).data(Qt::TextAlignmentRole).toInt()).testFlag(Qt::AlignRight));
    // The user may still resize the window: the grid takes the room.
    const int antes = grade->width();
    // QTRY_COMPARE waits for the layout to hand the grid all 100 extra pixels.
    f->resize(f->width() + 100, f->height());
    QTRY_COMPARE(grade->width(), antes + 100);
    f->hide();
}

void TstResultadoImportacao::tipoNomeadoPelaInstrucao()
{
    Ambiente amb;
    gancho();
    QVERIFY(criarDeclaracao(86, Cnpj, Inicio, Fim));
    // Type 3 with one error on record 2, flagged.
    QVERIFY(importado(3, 777, 4, 3, 1));
    QVERIFY(detalhe(3, 2, 9, 1));
    // The summary grid and the printed error report call type 3 as every window does.
    Formulario* f = Formularios::carregar(QStringLiteral("frmVisualizaResultadoImportacao"));
    auto* grade = f->findChild<QTableView*>(QStringLiteral("TDBResultadoImportacao"));
    QCOMPARE(grade->model()->rowCount(), 1);
    // The summary grid names type 3 as Centro de Custos/Despesas.
    QCOMPARE(grade->model()->index(0, 1).data().toString(), QStringLiteral("Centro de Custos/Despesas"));
    QList<LinhaErroImportacao> linhas;
    db::Erro e;
    // Fills the printed report's rows from the connection. e receives the error when reading
    // fails.
    QVERIFY(RptCNPJPeriodo::ler(*geral().gConn, linhas, e));
    QCOMPARE(linhas.size(), 1);
    // The printed report must use the same name as the grid.
    QCOMPARE(linhas.first().descricaoTipo, QStringLiteral("Centro de Custos/Despesas"));
}

QTEST_MAIN(TstResultadoImportacao)
#include "tst_resultadoImportacao.moc"
