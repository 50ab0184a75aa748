/*
 * Checks the result tabs a validation run leaves, each loaded through Formularios over a
 * declaration whose finding tables are filled directly and whose run counters are set on Geral.
 * For each tab it compares captions, grid columns and rows, counter labels, button texts and
 * states, and the help context. Other cases cover a table that cannot be read, printing to a PDF
 * through a test dialog object and a print observer, and closing a tab from the main window. Grids
 * of 100,000 findings check that rows are fetched as the view scrolls and that a truncated
 * database file is reported once. Column widths are checked against the widest amount text, up to
 * the qint64 extremes, for rows not yet fetched, for damaged pages and inside the navigator's
 * subwindow in a larger font.
 */
#include "AbasTeste.h"
#include "Ambiente.h"
#include "Controles.h"
#include "Resultados.h"

#include "platform/Banco.h"
#include "platform/Formularios.h"
#include "platform/Impressoras.h"
#include "reports/Relatorio.h"
#include "shell/Geral.h"
#include "shell/Menus.h"
#include "shell/frmAbertura.h"
#include "shell/frmPrincipalValidacao.h"
#include "validation/JanelaResultado.h"
#include "validation/frmVerificacaoPendencias.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTest>

#include <cmath>
#include <limits>

using relatorio::Pagina;

// Qt Test case: QTEST_MAIN runs each private slot as a test function in declaration order, a slot
// ending in _data supplies the rows for the slot of the same name, and cleanup runs after each
// test function and each of its data rows.
class TstAbasResultado : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void gradeEContadores_data();
    void gradeEContadores();
    void tabelaIlegivelDeixaAbaVazia();
    void imprimir_data();
    void imprimir();
    void fecharHabilitaMenusEFechaNavegador();
    void gradeGrandeBuscaAoRolar();
    void falhaDeLeituraAoRolar();
    void valoresInteiros_data();
    void valoresInteiros();
    void valoresInteirosSemExtremos();
    void navegadorMostraAGradeInteira_data();
    void navegadorMostraAGradeInteira();
};

namespace {

// The declaration key the helpers below create and fill: one CNPJ and a period covering all of
// 2005, so every expected grid row shows the year 2005.
const QString Cnpj = QStringLiteral("11.222.333/0001-81");
const QDate Inicio(2005, 1, 1);
const QDate Fim(2005, 12, 31);

using Linhas = QList<QStringList>;

// A validated declaration with findings of every kind but the auxiliary
// opening balances, and the counters the run leaves.
bool declaracaoValidada()
{
    // The declaration is created first; when that fails, nothing is inserted and Geral's counters
    // are left as they were.
    if (!criarDeclaracao(86, Cnpj, Inicio, Fim))
        return false;
    // The inserts are chained with &&, so the first one that fails skips the rest. In the
    // accumulated row, Diferenca 2.25 is debits 1234569.75 minus credits 1234567.5, the figure
    // lblTotal shows. Balance rows of Tipo 1 feed the general tabs and the one of Tipo 2 (account
    // 9.9) the auxiliary final tab; there is no Tipo 2 opening row, which leaves the auxiliary
    // opening tab empty.
    const bool ok =
        executar(QStringLiteral("INSERT INTO tbLancamentosAcumulados (quebra, Tipo, CNPJ, periodoinicial, "
                                "periodofinal, TotalCreditos, TotalDebitos, Diferenca) VALUES (0, 1, ?, ?, ?, ?, ?, ?)"),
                 {Cnpj, dataIso(Inicio), dataIso(Fim), reais(1234567.5), reais(1234569.75), reais(2.25)})
        && linhaSaldo(QStringLiteral("tbSaldoFinal"), 0, 1, "03", "1.1.01", -1300, 1300, 2600)
        && linhaSaldo(QStringLiteral("tbSaldoFinal"), 0, 1, "04", "2.1.07", 1000000, 999998.5, -1.5)
        && linhaSaldo(QStringLiteral("tbSaldoFinal"), 0, 2, "05", "9.9", 10, 12, 2)
        && linhaSaldo(QStringLiteral("tbSaldoInicial"), 0, 1, "02", "1.1.01", 150, 0, -150)
        && linhaSaldo(QStringLiteral("tbSaldoInicial"), 0, 1, "06", "3.2", 0, 75.4, 75.4)
        && linhaLancamentoSaldo(0, "D", "03", "1.1.01", 300, 299)
        && linhaLancamentoSaldo(0, "D", "07", "4.4", 0, 500)
        && linhaLancamentoSaldo(0, "C", "08", "5.5", 1234.56, 0);
    // The run's counters live in Geral, not in the database, so they are set here by hand; they
    // are assigned whatever the inserts returned, and ok is only returned at the end.
    Geral& g = geral();
    // Totals are kept through Moeda; the entries tab shows them with dots for thousands and a
    // comma for decimals, e.g. 1234569.75 as 1.234.569,75.
    g.gTotalDebitos = Moeda::deUnidades(reais(1234569.75));
    g.gTotalCreditos = Moeda::deUnidades(reais(1234567.5));
    g.gDiferenca = Moeda::deUnidades(reais(2.25));
    // Index 1 of each counter feeds the general tabs and index 2 the auxiliary ones: the expected
    // labels show 120 read, 118 correct and 2 with errors on the general final tab, and 30, 29 and
    // 1 on the auxiliary one.
    g.gRegLidosSaldoFinal = {0, 120, 30, 0};
    g.gRegCorretosSaldoFinal = {0, 118, 29, 0};
    g.gRegComErroSaldoFinal = {0, 2, 1, 0};
    g.gRegLidosSaldoInicial = {0, 120, 30, 0};
    g.gRegCorretosSaldoInicial = {0, 117, 30, 0};
    g.gRegComErroSaldoInicial = {0, 1, 0, 0};
    g.gRegFaltantesSaldoInicial = {0, 1, 0, 0};
    return ok;
}

// Expected captions of the balance grids: the first three columns are shared, and the three amount
// columns name the two balances compared and their difference.
const QStringList TitulosSaldoFinal{"Mes", "Ano", "Conta", "Saldo Final", "Saldo Final Calculado", "Diferença"};
const QStringList TitulosSaldoInicial{"Mes", "Ano", "Conta", "Saldo Final Anterior", "Saldo Inicial", "Diferença"};

} // namespace

void TstAbasResultado::cleanup()
{
    // A null observer removes the one imprimir installs; without this, its lambda would keep a
    // reference to a list that no longer exists once that test returns.
    relatorio::definirObservadorImpressao(nullptr);
}

// One row per result tab. janela is the registered form name, which must also equal its C++ class
// name; quadro the group box caption, empty where the form has none; dados the grid model's object
// name and titulos its captions, both empty for the entries tab, which has no grid; linhas the
// grid rows in insertion order.
void TstAbasResultado::gradeEContadores_data()
{
    QTest::addColumn<QString>("janela");
    QTest::addColumn<QString>("quadro");
    QTest::addColumn<QString>("dados");
    QTest::addColumn<QStringList>("titulos");
    QTest::addColumn<Linhas>("linhas");
    // Labels as "name=text".
    QTest::addColumn<QStringList>("rotulos");
    // Object names of the close and help buttons, which differ between the entries tab and the
    // grid tabs; contexto is the help context the help button must report.
    QTest::addColumn<QString>("fechar");
    QTest::addColumn<QString>("ajuda");
    QTest::addColumn<int>("contexto");

    // The entries tab: no grid, only the three totals labels, whose texts come from the totals
    // declaracaoValidada sets on Geral.
    QTest::newRow("lançamentos") << "frmLancamentogeral" << "Lançamentos Diário Geral" << QString() << QStringList()
                                 << Linhas()
                                 << QStringList{"lblDebitos=Total de Débitos no período  R$: 1.234.569,75",
                                                "lblCreditos=Total de Créditos no período  R$: 1.234.567,50",
                                                "lblTotal=Diferença (Total de Débitos - Total de Créditos)    R$: 2,25"}
                                 << "cmdSair" << "cmdAjuda" << 3104;
    // Only the Tipo 1 final balance rows appear here, in insertion order; the Tipo 2 row for 9.9
    // belongs to the auxiliary tab in the next row.
    QTest::newRow("saldo final geral")
        << "frmSaldoFinalGeral" << "Saldo Final Diário Geral" << "adosaldoinicial" << TitulosSaldoFinal
        << Linhas{{"03", "2005", "1.1.01", "-1.300,00", "1.300,00", "2.600,00"},
                  {"04", "2005", "2.1.07", "1.000.000,00", "999.998,50", "-1,50"}}
        << QStringList{"lbllidosv=120", "lblcorretosv=118", "lblcomerrov=2"} << "cmdCancelar" << "cmAjuda" << 3105;
    QTest::newRow("saldo final auxiliar")
        << "frmSaldoFinalAuxiliar" << "Saldo Final Diário Auxiliar" << "adosaldoinicial" << TitulosSaldoFinal
        << Linhas{{"05", "2005", "9.9", "10,00", "12,00", "2,00"}}
        << QStringList{"lbllidosv=30", "lblcorretosv=29", "lblcomerrov=1"} << "cmdCancelar" << "cmAjuda" << 3106;
    QTest::newRow("saldo inicial geral")
        << "frmSaldoInicialGeral" << "Saldo Inicial Diário Geral" << "adosaldoinicial" << TitulosSaldoInicial
        << Linhas{{"02", "2005", "1.1.01", "150,00", "0,00", "-150,00"}, {"06", "2005", "3.2", "0,00", "75,40", "75,40"}}
        << QStringList{"lbllidosv=120", "lblcorretosv=117", "lblcomerrov=1", "LblFaltantesGeral=1"} << "cmdCancelar"
        << "cmAjuda" << 3107;
    // The check found nothing: an empty grid beside the counters of the run.
    QTest::newRow("saldo inicial auxiliar, sem divergências")
        << "FrmSaldoInicialAuxiliar" << "Saldo Inicial Diário Auxiliar" << "adosaldoinicial" << TitulosSaldoInicial
        << Linhas() << QStringList{"lbllidosv=30", "lblcorretosv=30", "lblcomerrov=0", "LblFaltantesAux=0"}
        << "cmdCancelar" << "cmAjuda" << 3108;
    // The debits and credits tabs have no group box, so quadro is empty; IndDC splits the three
    // entry-versus-balance rows between them, two debits here and one credit below.
    QTest::newRow("lançamentos x saldos, débitos")
        << "frmLancamentoSaldoDebito" << QString() << "adolancamentos"
        << QStringList{"Mes", "Ano", "Código da Conta", "Total de Débitos Lançamentos", "Total de Débitos Saldos",
                       "Diferença"}
        << Linhas{{"03", "2005", "1.1.01", "300,00", "299,00", "1,00"}, {"07", "2005", "4.4", "0,00", "500,00", "-500,00"}}
        << QStringList() << "cmdCancelar" << "cmAjuda" << 3109;
    QTest::newRow("lançamentos x saldos, créditos")
        << "frmLancamentoSaldoCredito" << QString() << "adolancamentos"
        << QStringList{"Mes", "Ano", "Código da Conta", "Total de Créditos Lançamentos", "Total de Créditos Saldos",
                       "Diferença"}
        << Linhas{{"08", "2005", "5.5", "1.234,56", "0,00", "1.234,56"}} << QStringList() << "cmdCancelar" << "cmAjuda"
        << 3110;
}

// Loads the tab over a freshly validated declaration and checks, in order: no dialog on load, the
// class name, the shared caption label, the group box, the counter labels, the three buttons'
// texts, then the grid or its absence, and last that help reports the tab's context.
void TstAbasResultado::gradeEContadores()
{
    QFETCH(QString, janela);
    QFETCH(QString, quadro);
    QFETCH(QString, dados);
    QFETCH(QStringList, titulos);
    QFETCH(Linhas, linhas);
    QFETCH(QStringList, rotulos);
    QFETCH(QString, fechar);
    QFETCH(QString, ajuda);
    QFETCH(int, contexto);
    Ambiente amb;
    QVERIFY(declaracaoValidada());

    Formulario* f = Formularios::carregar(janela);
    // A null form stops the test here, before any of the lookups below would use it.
    QVERIFY(f);
    QCOMPARE(amb.dialogos.textos(), QStringList());
    QCOMPARE(QString::fromLatin1(f->metaObject()->className()), janela);
    QStringList textos;
    // The caption label is looked for among every QLabel of the form, whatever its object name.
    for (const QLabel* l : f->findChildren<QLabel*>())
        textos << l->text();
    QVERIFY(textos.contains(QStringLiteral("Resultado da Validação")));
    auto* q = f->findChild<QGroupBox*>();
    // A form without a group box compares as an empty caption, matching the rows whose quadro is
    // empty.
    QCOMPARE(q ? q->title() : QString(), quadro);
    for (const QString& r : rotulos)
        QCOMPARE(texto(f, r.section(u'=', 0, 0)), r.section(u'=', 1));
    QCOMPARE(botao(f, "cmdImprimir")->text(), QStringLiteral("&Imprimir"));
    // botao takes a C string, so the button names from the data row are converted to Latin-1
    // first.
    QCOMPARE(botao(f, fechar.toLatin1().constData())->text(), QStringLiteral("&Fechar"));
    QCOMPARE(botao(f, ajuda.toLatin1().constData())->text(), QStringLiteral("&Ajuda"));

    auto* grade = f->findChild<QTableView*>(QStringLiteral("TDBGrid1"));
    // An empty caption list marks the entries tab.
    if (titulos.isEmpty()) {
        QVERIFY(!grade);
        // The entry totals can always be printed.
        QVERIFY(botao(f, "cmdImprimir")->isEnabled());
    } else {
        QVERIFY(grade);
        QCOMPARE(grade->model()->objectName(), dados);
        QCOMPARE(titulosDaGrade(grade), titulos);
        QCOMPARE(grade->model()->rowCount(), linhas.size());
        for (int r = 0; r < linhas.size(); ++r) {
            QCOMPARE(linhaDaGrade(grade, r), linhas.at(r));
            // Columns 3 to 5 hold the amounts; in every row each must report right alignment
            // through TextAlignmentRole.
            for (int c = 3; c < 6; ++c)
                QVERIFY(Qt::Alignment(grade->model()->index(r, c).data(Qt::TextAlignmentRole).toInt())
                            .testFlag(Qt::AlignRight));
        }
        // Printing is enabled only when the grid has rows: the auxiliary opening tab, with no
        // findings, has it disabled.
        QCOMPARE(botao(f, "cmdImprimir")->isEnabled(), !linhas.isEmpty());
    }

    botao(f, ajuda.toLatin1().constData())->click();
    // The click records exactly one help call, carrying the tab's own context number.
    QCOMPARE(amb.ajudas, QList<int>{contexto});
}

void TstAbasResultado::tabelaIlegivelDeixaAbaVazia()
{
    Ambiente amb;
    QVERIFY(declaracaoValidada());
    // Drops the table the final balance tab reads before loading it, so its query fails at load.
    QVERIFY(executar(QStringLiteral("DROP TABLE tbSaldoFinal")));
    Formulario* f = Formularios::carregar(QStringLiteral("frmSaldoFinalGeral"));
    QVERIFY(f);
    // The failure shows one critical message carrying the error code the form reports and the
    // missing table's name; the form still loads, with an empty grid and printing disabled.
    QCOMPARE(amb.dialogos.mensagens.size(), 1);
    QVERIFY2(amb.dialogos.ultimo().startsWith(QStringLiteral("cod.erro -2147217865\r\nmsg. Erro: ")),
             qPrintable(amb.dialogos.ultimo()));
    QVERIFY(amb.dialogos.ultimo().contains(QStringLiteral("tbSaldoFinal")));
    QCOMPARE(amb.dialogos.mensagens.first().icone, dlg::Icone::Critico);
    QCOMPARE(f->findChild<QTableView*>()->model()->rowCount(), 0);
    QVERIFY(!botao(f, "cmdImprimir")->isEnabled());
    // The counters of the run are still shown.
    QCOMPARE(texto(f, QStringLiteral("lbllidosv")), QStringLiteral("120"));
    // Printing from another tab still works.
    amb.dialogos.limpar();
    // The debits tab reads tbLancamentoXsaldo, untouched by the drop, so it loads its two rows
    // without any message.
    Formulario* g = Formularios::carregar(QStringLiteral("frmLancamentoSaldoDebito"));
    QCOMPARE(g->findChild<QTableView*>()->model()->rowCount(), 2);
    QCOMPARE(amb.dialogos.textos(), QStringList());
}

void TstAbasResultado::imprimir_data()
{
    // falha selects how printing ends: empty prints to a PDF file; cancelado answers the print
    // dialog with Cancel; sem impressora simulates no printer installed; não gravável points the
    // PDF at a folder that does not exist. mensagem is the start of the one expected message and
    // icone its icon, 0 when no message is expected.
    QTest::addColumn<QString>("janela");
    QTest::addColumn<QString>("falha");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("icone");
    const int critico = int(dlg::Icone::Critico);
    QTest::newRow("impresso") << "frmSaldoFinalGeral" << QString() << QString() << 0;
    QTest::newRow("impresso, totais") << "frmLancamentogeral" << QString() << QString() << 0;
    QTest::newRow("diálogo cancelado") << "frmLancamentoSaldoDebito" << "cancelado" << QString() << 0;
    // Without a printer, the entries tab shows its message with no icon, the grid tabs with a
    // critical icon, and the credits tab with a text of its own.
    QTest::newRow("sem impressora, totais")
        << "frmLancamentogeral" << "sem impressora" << "Nenhuma Impressora instalada." << int(dlg::Icone::Nenhum);
    QTest::newRow("sem impressora") << "frmSaldoInicialGeral" << "sem impressora" << "Nenhuma Impressora instalada."
                                    << critico;
    QTest::newRow("sem impressora, créditos") << "frmLancamentoSaldoCredito" << "sem impressora"
                                              << "Impressora não instalada. Verifique suas configurações." << critico;
    // Any other failure shows its text.
    QTest::newRow("arquivo não gravável") << "frmLancamentoSaldoDebito" << "não gravável" << "cod.erro 482" << critico;
}

void TstAbasResultado::imprimir()
{
    // Each case loads the tab and clicks Imprimir, then checks the messages, whether the PDF file
    // exists and starts as a PDF, and that the form remains loaded.
    QFETCH(QString, janela);
    QFETCH(QString, falha);
    QFETCH(QString, mensagem);
    QFETCH(int, icone);
    Ambiente amb;
    // The PDF printer's file as the user would choose it in the dialog.
    struct Dialogos : dlg::DialogosTeste {
        QString arquivo;
        // Sets the chosen file on the printer before handing over to the base dialog, whose queued
        // answer still decides whether the dialog is accepted.
        bool dialogoImpressora(QPrinter& p) override
        {
            if (!arquivo.isEmpty())
                p.setOutputFileName(arquivo);
            return DialogosTeste::dialogoImpressora(p);
        }
    } dialogos;
    QVERIFY(declaracaoValidada());
    // Only the sem impressora case asks the simulation for a missing printer.
    impressoras::simular({}, falha == QStringLiteral("sem impressora"));
    // The dialog's answer is queued once: accepted in every case but cancelado.
    dialogos.impressora.enqueue(falha != QStringLiteral("cancelado"));
    // A path under a folder that does not exist, so writing the PDF fails.
    if (falha == QStringLiteral("não gravável"))
        dialogos.arquivo = amb.caminhoDados(QStringLiteral("sem/pasta/x.pdf"));
    else
        dialogos.arquivo = amb.caminhoDados(QStringLiteral("relatorio.pdf"));
    QList<Pagina> paginas;
    // Captures the pages the report produced; cleanup removes this observer before paginas goes
    // out of scope.
    relatorio::definirObservadorImpressao([&](const QList<Pagina>& p) { paginas = p; });

    Formulario* f = Formularios::carregar(janela);
    QVERIFY(f);
    botao(f, "cmdImprimir")->click();
    if (mensagem.isEmpty()) {
        QCOMPARE(dialogos.textos(), QStringList());
    } else {
        QCOMPARE(dialogos.mensagens.size(), 1);
        QVERIFY2(dialogos.ultimo().startsWith(mensagem), qPrintable(dialogos.ultimo()));
        QCOMPARE(int(dialogos.mensagens.first().icone), icone);
    }
    // The PDF file exists exactly when falha is empty: a cancelled dialog, a missing printer or an
    // unwritable path leave none.
    const bool impresso = falha.isEmpty();
    QCOMPARE(QFileInfo(dialogos.arquivo).isFile(), impresso);
    if (impresso) {
        QVERIFY(!paginas.isEmpty());
        QFile pdf(dialogos.arquivo);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // Every PDF file starts with the bytes %PDF-.
        QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
    }
    // Printing, whether it succeeded or failed, leaves the tab loaded.
    QVERIFY(Formularios::obter(janela));
}

void TstAbasResultado::fecharHabilitaMenusEFechaNavegador()
{
    // Registers the opening and main forms, disables the menus as a run would, then closes an
    // opening-balance tab: closing must enable the menus again and unload both the tab and the
    // navigator.
    Ambiente amb;
    Formularios::adicionar(new frmAbertura);
    auto* principal = new frmPrincipalValidacao;
    Formularios::adicionar(principal);
    QVERIFY(principal->Form_Load());
    QVERIFY(declaracaoValidada());
    const QString navegador = QStringLiteral("frmVerificacaoPendencias");
    // The navigator is loaded only when registered, so the final check that it is not loaded holds
    // either way.
    if (Formularios::registrado(navegador))
        QVERIFY(Formularios::carregar(navegador));
    DesabilitaMenus();
    // mnuAbrir disabled here shows that its enabled state later comes from closing the tab.
    QVERIFY(!principal->item(QStringLiteral("mnuAbrir"))->isEnabled());
    Formulario* f = Formularios::carregar(QStringLiteral("frmSaldoInicialGeral"));
    QVERIFY(f);
    botao(f, "cmdCancelar")->click();
    QVERIFY(principal->item(QStringLiteral("mnuAbrir"))->isEnabled());
    QVERIFY(!Formularios::obter(navegador));
    QVERIFY(!Formularios::obter(QStringLiteral("frmSaldoInicialGeral")));
}

namespace {

// 100,000 credit findings, in page groups of 41.
bool muitosCreditos()
{
    // A fresh declaration, then one prepared insert run 100,000 times inside a single transaction;
    // any failed step returns false before confirmar.
    if (!criarDeclaracao(86, Cnpj, Inicio, Fim))
        return false;
    db::Transacao t(*geral().gConn);
    db::Consulta q(*geral().gConn);
    if (!q.preparar(QStringLiteral(
            "INSERT INTO tbLancamentoXsaldo (Quebra, IndDC, CNPJ, periodoinicial, periodofinal, Mes, Ano, CodConta, "
            "TotalLancamentos, TotalCredDeb, Diferenca) VALUES (?, 'C', ?, ?, ?, '01', '2005', ?, 0, 10000, -10000)")))
        return false;
    // Quebra is i / 41: rows 0 to 40 are group 0, and 41 × 2439 = 99,999 leaves row 99,999 alone
    // in group 2439. CodConta is the row's index as text, which lets the grid tests check the
    // order of fetched rows.
    for (int i = 0; i < 100000; ++i)
        if (!q.executar({i / 41, Cnpj, dataIso(Inicio), dataIso(Fim), QString::number(i)}))
            return false;
    return t.confirmar();
}

// Scrolls to the end of the rows read so far, `vezes` times.
void rolar(QTableView* grade, int vezes)
{
    // Stops early once the model has nothing more to fetch. Setting the scroll bar to its maximum
    // makes the view ask the model for more rows, and processEvents lets that happen before the
    // next pass.
    for (int i = 0; i < vezes && grade->model()->canFetchMore(QModelIndex()); ++i) {
        grade->verticalScrollBar()->setValue(grade->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
    }
}

} // namespace

// A grid of 100,000 findings opens with the first rows only and reads the
// others as the user scrolls.
void TstAbasResultado::gradeGrandeBuscaAoRolar()
{
    Ambiente amb;
    QVERIFY(muitosCreditos());
    Formulario* f = Formularios::carregar(QStringLiteral("frmLancamentoSaldoCredito"));
    auto* grade = f->findChild<QTableView*>();
    // Shown and exposed so the view has a real viewport and scroll bar to drive.
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    QVERIFY(grade->model()->rowCount() > 0);
    // Only a first batch is read on load: some rows, fewer than 1000 of the 100,000.
    QVERIFY(grade->model()->rowCount() < 1000);
    QVERIFY(botao(f, "cmdImprimir")->isEnabled());
    rolar(grade, 10);
    const int depois = grade->model()->rowCount();
    QVERIFY(depois > 1000);
    // After scrolling, the last row fetched carries its own index as account, so the rows arrived
    // in order with none skipped or repeated.
    QCOMPARE(linhaDaGrade(grade, depois - 1).at(2), QString::number(depois - 1));
    QCOMPARE(amb.dialogos.textos(), QStringList());
    // Unloading closes the grid's own reader: the database can be written at once.
    Formularios::descarregar(f);
    QVERIFY(executar(QStringLiteral("DELETE FROM tbLancamentoXsaldo")));
}

// The file cut short under an open grid: scrolling on says why it stops
// instead of taking the failure for the last row.
void TstAbasResultado::falhaDeLeituraAoRolar()
{
    Ambiente amb;
    QVERIFY(muitosCreditos());
    Formulario* f = Formularios::carregar(QStringLiteral("frmLancamentoSaldoCredito"));
    auto* grade = f->findChild<QTableView*>();
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    const int antes = grade->model()->rowCount();
    QFile banco(caminhoBancoDeclaracao());
    // Truncates the database file to half its size while the grid still has rows to fetch.
    QVERIFY(banco.resize(banco.size() / 2));
    // Up to 1000 scroll passes; rolar stops as soon as the model reports nothing more to fetch.
    rolar(grade, 1000);
    QCoreApplication::processEvents();
    // Rows before the damaged part still arrive, but not all 100,000, and the failure is reported
    // by a single critical message naming TDBGrid1_FetchMore, not once per scroll pass.
    QVERIFY(grade->model()->rowCount() > antes);
    QVERIFY(grade->model()->rowCount() < 100000);
    QCOMPARE(amb.dialogos.mensagens.size(), 1);
    QVERIFY2(amb.dialogos.ultimo().startsWith(QStringLiteral("cod.erro ")), qPrintable(amb.dialogos.ultimo()));
    QVERIFY(amb.dialogos.ultimo().endsWith(QStringLiteral("(TDBGrid1_FetchMore)")));
    QCOMPARE(amb.dialogos.mensagens.first().icone, dlg::Icone::Critico);
}

namespace {

// Amounts are kept in 1/10 000 of a real, and the qint64 limits are the currency's extremes:
// 9223372036854775807 / 10 000 is 922337203685477.5807, shown with two decimals as
// 922.337.203.685.477,58; the minimum shows the same digits with a minus sign, the widest text of
// all.
const qint64 Maior = std::numeric_limits<qint64>::max();
const qint64 Menor = std::numeric_limits<qint64>::min();
const QString TextoMaior = QStringLiteral("922.337.203.685.477,58");
const QString TextoMenor = QStringLiteral("-922.337.203.685.477,58");

// `total` rows of the kind a result tab shows, every amount 1,00 but those
// of row `posicao`, which holds `valores` (in 1/10 000).
bool linhasComValores(const QString& janela, int total, int posicao, const QList<qint64>& valores)
{
    QString sql;
    QVariant filtro;
    // The table and filter follow the form's name: names containing LancamentoSaldo write
    // tbLancamentoXsaldo with IndDC D for names ending in Debito and C otherwise; the rest write
    // tbSaldoFinal or tbSaldoInicial with Tipo 1 for names ending in Geral and 2 otherwise, e.g.
    // FrmSaldoInicialAuxiliar writes tbSaldoInicial with Tipo 2.
    if (janela.contains(QStringLiteral("LancamentoSaldo"))) {
        sql = QStringLiteral("INSERT INTO tbLancamentoXsaldo (Quebra, IndDC, CNPJ, periodoinicial, periodofinal, Mes, "
                             "Ano, CodConta, TotalLancamentos, TotalCredDeb, Diferenca) "
                             "VALUES (0, ?, ?, ?, ?, '01', '2005', ?, ?, ?, ?)");
        filtro = janela.endsWith(QStringLiteral("Debito")) ? QStringLiteral("D") : QStringLiteral("C");
    } else {
        const bool final = janela.contains(QStringLiteral("SaldoFinal"));
        // %2 names the two compared balance columns of the chosen table and Diferenca follows
        // them, so the three amounts fill the grid's last three columns in that order.
        sql = QStringLiteral("INSERT INTO %1 (Quebra, Tipo, CNPJ, periodoinicial, periodofinal, Mes, Ano, Conta, %2, "
                             "Diferenca) VALUES (0, ?, ?, ?, ?, '01', '2005', ?, ?, ?, ?)")
                  .arg(final ? QStringLiteral("tbSaldoFinal") : QStringLiteral("tbSaldoInicial"),
                       final ? QStringLiteral("SaldoFinal, Saldofinalcalc")
                             : QStringLiteral("SaldofinalAnt, SaldoInicial"));
        filtro = janela.endsWith(QStringLiteral("Geral")) ? 1 : 2;
    }
    db::Transacao t(*geral().gConn);
    db::Consulta q(*geral().gConn);
    if (!q.preparar(sql))
        return false;
    // Each row's account is its index as text, and every row shares quebra 0, month 01 and year
    // 2005; all rows go in one transaction, confirmed only if every insert succeeded.
    for (int i = 0; i < total; ++i) {
        QVariantList p{filtro, Cnpj, dataIso(Inicio), dataIso(Fim), QString::number(i)};
        // Row posicao takes valores 0, 1 and 2 for the three amount columns in order; every other
        // row holds reais(1). Nothing derives the difference from the other two, so any extreme
        // can sit in any column.
        for (int v = 0; v < 3; ++v)
            p << (i == posicao ? valores.at(v) : reais(1));
        if (!q.executar(p))
            return false;
    }
    return t.confirmar();
}

// The width a cell of `grade` needs to show `texto` whole: the text in the
// grid's font (its exact width, a part of a pixel counting as one), the
// style's margin on each side and the grid line.
int larguraPrecisa(const QTableView* grade, const QString& texto)
{
    // The margin on each side is the style's focus frame margin plus one pixel. For a text
    // measuring 120.3 px with a margin metric of 2, the width is 121 + 2 × 3 + 1 = 128 when the
    // grid draws its lines.
    const int margem = grade->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grade) + 1;
    const int textoInteiro = static_cast<int>(std::ceil(QFontMetricsF(grade->font()).horizontalAdvance(texto)));
    return textoInteiro + 2 * margem + (grade->showGrid() ? 1 : 0);
}

// Every column shows its caption whole, and each amount column its widest
// amount (`maiores`, from the fourth column on).
void conferirLarguras(const QTableView* grade, const QStringList& maiores)
{
    const QHeaderView* h = grade->horizontalHeader();
    // Every column, the text ones included, must be at least as wide as its header's size hint, so
    // no caption is cut.
    for (int c = 0; c < h->count(); ++c)
        QVERIFY2(grade->columnWidth(c) >= h->sectionSizeHint(c),
                 qPrintable(QStringLiteral("coluna %1: %2 < %3").arg(c).arg(grade->columnWidth(c)).arg(h->sectionSizeHint(c))));
    // Amount columns start at 3, so maiores holds one text per column from there: maiores.at(0)
    // for column 3.
    for (int c = 3; c < h->count(); ++c) {
        const QString& t = maiores.at(c - 3);
        QVERIFY2(grade->columnWidth(c) >= larguraPrecisa(grade, t),
                 qPrintable(QStringLiteral("coluna %1 (%2): %3 < %4")
                                .arg(c)
                                .arg(t)
                                .arg(grade->columnWidth(c))
                                .arg(larguraPrecisa(grade, t))));
    }
}

} // namespace

void TstAbasResultado::valoresInteiros_data()
{
    // Each row places its widest amounts at posicao among total rows. With 3 rows that row is read
    // when the tab opens; with 6000 rows and posicao 5000 it lies past the rows read at load, so
    // the widths must already allow for amounts the grid has not fetched.
    QTest::addColumn<QString>("janela");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("posicao");
    QTest::addColumn<QList<qint64>>("valores");
    // The widest amount of each amount column, as the grid shows it.
    QTest::addColumn<QStringList>("maiores");
    // Whether the row of the widest amounts is read when the tab opens.
    QTest::addColumn<bool>("lida");

    QTest::newRow("saldo final geral, extremos da moeda")
        << "frmSaldoFinalGeral" << 3 << 1 << QList<qint64>{Maior, Menor, -123456789012345}
        << QStringList{TextoMaior, TextoMenor, "-12.345.678.901,23"} << true;
    QTest::newRow("saldo final auxiliar, além das linhas lidas")
        << "frmSaldoFinalAuxiliar" << 6000 << 5000 << QList<qint64>{Menor, Maior, Menor}
        << QStringList{TextoMenor, TextoMaior, TextoMenor} << false;
    QTest::newRow("saldo inicial geral, além das linhas lidas")
        << "frmSaldoInicialGeral" << 6000 << 5000 << QList<qint64>{Maior, Maior, Menor}
        << QStringList{TextoMaior, TextoMaior, TextoMenor} << false;
    // 123456789012345678 in 1/10 000 is 12345678901234.5678, which rounds to
    // 12.345.678.901.234,57.
    QTest::newRow("saldo inicial auxiliar, primeira linha")
        << "FrmSaldoInicialAuxiliar" << 3 << 0 << QList<qint64>{Menor, 123456789012345678, Maior}
        << QStringList{TextoMenor, "12.345.678.901.234,57", TextoMaior} << true;
    QTest::newRow("débitos, além das linhas lidas")
        << "frmLancamentoSaldoDebito" << 6000 << 5000 << QList<qint64>{Maior, Menor, Maior}
        << QStringList{TextoMaior, TextoMenor, TextoMaior} << false;
    QTest::newRow("créditos, última linha")
        << "frmLancamentoSaldoCredito" << 3 << 2 << QList<qint64>{Menor, Menor, Maior}
        << QStringList{TextoMenor, TextoMenor, TextoMaior} << true;
}

// Amounts up to the currency's extremes show whole, wherever their row lies.
void TstAbasResultado::valoresInteiros()
{
    QFETCH(QString, janela);
    QFETCH(int, total);
    QFETCH(int, posicao);
    QFETCH(QList<qint64>, valores);
    QFETCH(QStringList, maiores);
    QFETCH(bool, lida);
    Ambiente amb;
    QVERIFY(criarDeclaracao(86, Cnpj, Inicio, Fim));
    QVERIFY(linhasComValores(janela, total, posicao, valores));
    Formulario* f = Formularios::carregar(janela);
    QVERIFY(f);
    QCOMPARE(amb.dialogos.textos(), QStringList());
    auto* grade = f->findChild<QTableView*>(QStringLiteral("TDBGrid1"));
    QVERIFY(grade);
    // lida says whether row posicao is among the rows read at load; comparing rowCount confirms
    // the row lies where the case intends.
    QCOMPARE(grade->model()->rowCount() > posicao, lida);
    conferirLarguras(grade, maiores);
    // A QVERIFY inside conferirLarguras returns only from that helper, so the test checks for a
    // recorded failure and stops here itself.
    if (QTest::currentTestFailed())
        return;
    // The texts measured are the ones the grid shows.
    while (grade->model()->rowCount() <= posicao && grade->model()->canFetchMore(QModelIndex()))
        grade->model()->fetchMore(QModelIndex());
    // mid(3) drops month, year and account, leaving the three amount texts.
    QCOMPARE(linhaDaGrade(grade, posicao).mid(3), maiores);
}

// Extremes that cannot be read (the file cut short past the rows read at
// load) leave room for any amount, and the tab opens without a message.
void TstAbasResultado::valoresInteirosSemExtremos()
{
    Ambiente amb;
    QVERIFY(muitosCreditos());
    // A page three quarters into the file, far past the first rows, damaged.
    QFile banco(caminhoBancoDeclaracao());
    QVERIFY(banco.open(QIODevice::ReadWrite));
    // The page size comes from the database itself, so the damage covers exactly one page.
    const qint64 pagina = geral().gConn->escalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    QVERIFY(pagina > 0);
    // Seeks to the page boundary at or below three quarters of the file, since the division by
    // pagina truncates. With a 10,000,000-byte file and 4096-byte pages: 7,500,000 / 4096 = 1831,
    // and 1831 × 4096 = 7,499,776.
    QVERIFY(banco.seek(banco.size() * 3 / 4 / pagina * pagina));
    // Overwrites that whole page with 0xFF bytes.
    QCOMPARE(banco.write(QByteArray(pagina, '\xff')), pagina);
    banco.close();
    Formulario* f = Formularios::carregar(QStringLiteral("frmLancamentoSaldoCredito"));
    QVERIFY(f);
    // Loading still shows no message although the widest amounts cannot be read.
    QCOMPARE(amb.dialogos.textos(), QStringList());
    auto* grade = f->findChild<QTableView*>(QStringLiteral("TDBGrid1"));
    QVERIFY(grade->model()->rowCount() > 0);
    // With no readable extremes, each amount column still has room for the widest possible text,
    // the currency's minimum.
    conferirLarguras(grade, {TextoMenor, TextoMenor, TextoMenor});
}

void TstAbasResultado::navegadorMostraAGradeInteira_data()
{
    QTest::addColumn<int>("principal");
    // Whether the whole grid fits in the main window.
    QTest::addColumn<bool>("cabe");
    // 1800 pixels leave room for the whole grid inside the main window; 1100 do not.
    QTest::newRow("janela principal larga") << 1800 << true;
    // The navigator takes the whole width; the grid scrolls, its amounts whole.
    QTest::newRow("janela principal estreita") << 1100 << false;
}

// Inside the navigator, a tab whose amounts reach the currency's extremes
// shows its whole grid: in a larger font the navigator widens, within the
// main window.
void TstAbasResultado::navegadorMostraAGradeInteira()
{
    QFETCH(int, principal);
    QFETCH(bool, cabe);
    // The larger application font is set before anything is built, and the scope guard restores it
    // on every exit, a failing QVERIFY's early return included.
    const QFont antes = QApplication::font();
    const auto restaurar = qScopeGuard([&] { QApplication::setFont(antes); });
    QFont maior = antes;
    maior.setPointSizeF(antes.pointSizeF() * 1.5);
    QApplication::setFont(maior);
    Ambiente amb;
    // abrirPrincipal gives the main window, inside whose MDI area the navigator opens.
    frmPrincipalValidacao* p = abrirPrincipal();
    QVERIFY(p);
    QVERIFY(criarDeclaracao(86, Cnpj, Inicio, Fim));
    // Three final-balance rows, the middle one at the currency minimum in all three amount
    // columns.
    QVERIFY(linhasComValores(QStringLiteral("frmSaldoFinalGeral"), 3, 1, {Menor, Menor, Menor}));
    p->resize(principal, 900);
    p->show();
    QVERIFY(QTest::qWaitForWindowExposed(p));
    auto* nav = Formularios::carregar<frmVerificacaoPendencias>();
    QVERIFY(nav);
    // Shown non-modal, the navigator sits in a QMdiSubWindow, its parent widget; that subwindow's
    // width is taken before any tab opens.
    Formularios::mostrarNaoModal(nav);
    QVERIFY(QTest::qWaitForWindowExposed(nav));
    auto* sub = qobject_cast<QMdiSubWindow*>(nav->parentWidget());
    QVERIFY(sub);
    const int largura = sub->width();
    // The click opens a result tab whose grid is reached through nav->filho(); a null filho leaves
    // grade null and fails the check below.
    nav->elaOlbtn[1]->click();
    auto* grade = nav->filho() ? nav->filho()->findChild<QTableView*>(QStringLiteral("TDBGrid1")) : nullptr;
    QVERIFY(grade);
    QCOMPARE(amb.dialogos.textos(), QStringList());
    conferirLarguras(grade, {TextoMenor, TextoMenor, TextoMenor});
    // The subwindow must have widened for the grid and stayed inside the MDI area's viewport.
    QVERIFY(sub->width() > largura);
    const QRect area(QPoint(0, 0), sub->mdiArea()->viewport()->size());
    QVERIFY2(area.contains(sub->geometry()), qPrintable(QStringLiteral("%1 %2 %3").arg(sub->x()).arg(sub->width()).arg(area.width())));
    // The header's length is the sum of the column widths; it fits the grid's viewport only with
    // the wide main window.
    const int colunas = grade->horizontalHeader()->length();
    QCOMPARE(colunas <= grade->viewport()->width(), cabe);
}

// Creates the application object, runs every test function and returns the failure count; the
// included .moc holds the meta-object code for the class defined in this .cpp.
QTEST_MAIN(TstAbasResultado)
#include "tst_abasResultado.moc"
