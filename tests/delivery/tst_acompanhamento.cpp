// The tracking report: the work table's lines per delivered file (layout,
// first and last records) and the printed pages with their cover sheets.
#include "Ambiente.h"

#include "delivery/frmAcompanhamento.h"
#include "delivery/motor/Acompanhamento.h"
#include "delivery/motor/LinhasEntregues.h"
#include "platform/Formularios.h"
#include "platform/Impressoras.h"
#include "platform/Pastas.h"
#include "reports/Relatorio.h"
#include "shell/Geral.h"
#include "shell/GradeDeclaracoes.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Written with punctuation; the file names use only its digits, 11222333000181.
const QString Cnpj = QStringLiteral("11.222.333/0001-81");
const QDate Inicio(2025, 1, 1);
const QDate Fim(2025, 12, 31);
const QString Nome = QStringLiteral("Empresa Acompanhada S.A.");
// The .fmt written next to every data file: records of 24 bytes (22 characters plus CR LF) with
// one field over positions 1 to 22.
const QByteArray Fmt = "RECORD_LENGTH 24 SKIP 0\r\n"
                       "Texto          ASCII       1  22   PICTURE \"DDMMYYYY\"\r\n";

// Record i of a file: 22 characters, an apostrophe and an accented letter.
QString registro(int tipo, int i)
{
    // Example: type 6, record 7 gives "T6 d'Ávila nº 00007", 19 characters, padded with 3 dots to
    // 22.
    return QStringLiteral("T%1 d'Ávila nº %2").arg(tipo).arg(i, 5, 10, QLatin1Char('0')).leftJustified(22, u'.');
}

// A recorded file (data and .fmt in `pasta`) with its status row at 100.
QString gravado(const QString& pasta, int tipo, int registros, int comprimento = 22)
{
    // Files are named from the CNPJ digits, instruction 86, the type and the period.
    const QString base = caminhoEm(pasta, QStringLiteral("11222333000181-TOBRI-86-T%1-2025010120251231").arg(tipo));
    QFile dados(base + QStringLiteral(".txt"));
    if (!dados.open(QIODevice::WriteOnly))
        return {};
    for (int i = 1; i <= registros; ++i)
        dados.write(QString(registro(tipo, i).leftJustified(comprimento, u'.')).toLatin1() + "\r\n");
    dados.close();
    QFile fmt(base + QStringLiteral(".fmt"));
    if (!fmt.open(QIODevice::WriteOnly))
        return {};
    fmt.write(Fmt);
    // The status row takes the instruction, CNPJ and period from the current declaration, so
    // criarDeclaracao must run first. It stores the path of the .txt file.
    const Geral& g = geral();
    g.gConn->executar(
        QStringLiteral("INSERT INTO tbImportados (INarquivo, CNPJ, periodoinicial, periodofinal, Tipo, Situacao, "
                       "RegLidos, ArquivoGerado) VALUES (?, ?, ?, ?, ?, 100, ?, ?)"),
        {g.gIN, g.gCNPJ, dataIso(g.gPeriodoInicial), dataIso(g.gPeriodoFinal), tipo, registros,
         base + QStringLiteral(".txt")});
    return base + QStringLiteral(".txt");
}

// Expected records i = de through ate, both ends included.
QStringList registros(int tipo, int de, int ate)
{
    QStringList r;
    for (int i = de; i <= ate; ++i)
        r << registro(tipo, i);
    return r;
}

// Expected lines for one file: layout header, the .fmt field line, a blank, the first-records
// title and records 1 to 30. Past 30 records come a blank, the last-records title and the final
// records, never repeating one. For 45 records that is 1–30 then 31–45; for 100, 1–30 then 71–100.
QStringList linhasDoArquivo(int tipo, int total)
{
    QStringList r{entrega::CabecalhoLeiaute,
                  QStringLiteral("Texto          ASCII       1  22   PICTURE \"DDMMYYYY\""), QStringLiteral(" "),
                  entrega::TituloPrimeiros};
    r << registros(tipo, 1, std::min(total, 30));
    if (total > 30)
        r << QStringLiteral(" ") << entrega::TituloUltimos << registros(tipo, std::max(31, total - 29), total);
    return r;
}

int contarLinhas()
{
    return geral().gConn->escalar(QStringLiteral("SELECT count(*) FROM tbAcompanhamento")).toInt();
}

} // namespace

class TstAcompanhamento : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void secoesDoDump_data();
    void secoesDoDump();
    void folhasImpressas();
    void semArquivosGravados();
    void leitorDeLinhas_data();
    void leitorDeLinhas();
    void linhaMaiorQueUmRegistro_data();
    void linhaMaiorQueUmRegistro();
};

// The expected page count grows with record length (79 gives 1, 80 gives 2, 160 gives 3) but not
// with record count: 100 records of 22 still give 1.
void TstAcompanhamento::secoesDoDump_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("comprimento");
    QTest::addColumn<int>("paginas");
    QTest::newRow("20 registros") << 20 << 22 << 1;
    QTest::newRow("45 registros") << 45 << 22 << 1;
    QTest::newRow("59 registros") << 59 << 22 << 1;
    QTest::newRow("60 registros") << 60 << 22 << 1;
    QTest::newRow("100 registros") << 100 << 22 << 1;
    QTest::newRow("registro de 79") << 3 << 79 << 1;
    QTest::newRow("registro de 80") << 3 << 80 << 2;
    QTest::newRow("registro de 160") << 3 << 160 << 3;
}

void TstAcompanhamento::secoesDoDump()
{
    QFETCH(int, total);
    QFETCH(int, comprimento);
    QFETCH(int, paginas);
    Ambiente amb;
    QVERIFY(criarDeclaracao(86, Cnpj, Inicio, Fim, Nome));
    // A type 6 file, whose description on the sheet is "Lançamentos Diário Geral".
    const QString arquivo = gravado(amb.dados(), 6, total, comprimento);
    // Rows left by an earlier run that failed are not printed again.
    QVERIFY(geral().gConn->executar(QStringLiteral("INSERT INTO tbAcompanhamento (tipo, RegistroDump) VALUES (1, 'x')")));

    qint64 linhas = 0;
    // On failure, the reason is in gMsg.
    QVERIFY2(entrega::preencherAcompanhamento(linhas), qPrintable(geral().gMsg));
    QList<FolhaAcompanhamento> folhas;
    QVERIFY(entrega::lerAcompanhamento(Nome, folhas));
    QCOMPARE(folhas.size(), 1);
    const FolhaAcompanhamento& f = folhas.first();
    // The count reported by preencherAcompanhamento matches the lines read back for the sheet.
    QCOMPARE(linhas, f.linhas.size());
    QCOMPARE(f.qtdRegistros, total);
    QCOMPARE(f.qtdPaginas, paginas);
    // Size on disk including CR LF, e.g. 100 × 24 = 2400, the figure checked on the cover in
    // folhasImpressas.
    QCOMPARE(f.tamanho, qint64(total) * (comprimento + 2));
    QCOMPARE(f.nomeArquivo, QFileInfo(arquivo).fileName());
    QCOMPARE(f.descricao, QStringLiteral("Lançamentos Diário Geral"));
    QCOMPARE(f.cnpj, Cnpj);
    // For other lengths only the count is checked: 4 lines of header plus each record, which holds
    // while total is at most 30.
    if (comprimento == 22)
        QCOMPARE(f.linhas, linhasDoArquivo(6, total));
    else
        QCOMPARE(f.linhas.size(), 4 + total);
}

// Two recorded files (40 and 100 records) and one deleted since: two cover
// sheets, each followed by its lines; the work table is empty afterwards.
void TstAcompanhamento::folhasImpressas()
{
    Ambiente amb;
    QVERIFY(criarDeclaracao(86, Cnpj, Inicio, Fim, Nome));
    // A subfolder, so the report must follow each status row's stored path instead of a fixed
    // folder.
    const QString pasta = amb.caminhoDados(QStringLiteral("entrega"));
    QVERIFY(QDir().mkpath(pasta));
    gravado(pasta, 1, 40);
    gravado(pasta, 6, 100);
    // The type-8 file is deleted after its status row exists, so the report must skip it and print
    // no cover for it.
    QVERIFY(QFile::remove(gravado(pasta, 8, 5)));
    QList<relatorio::Pagina> paginas;
    // The observer receives the printed pages; arquivoPdf sends the output to a file. Both are
    // reset right after the click so later tests do not inherit them.
    relatorio::definirObservadorImpressao([&](const QList<relatorio::Pagina>& p) { paginas = p; });
    frmAcompanhamento::arquivoPdf = amb.caminhoDados(QStringLiteral("acompanhamento.pdf"));

    Formulario* w = Formularios::carregar(QStringLiteral("frmAcompanhamento"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Imprimir Relatório de Acompanhamento"));
    auto* grade = w->findChild<GradeDeclaracoes*>(QStringLiteral("TDBabrir"));
    // A declaration row must be selected before OK prints anything.
    grade->setCurrentIndex(grade->model()->index(0, 0));
    w->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
    relatorio::definirObservadorImpressao(nullptr);
    frmAcompanhamento::arquivoPdf.clear();

    // No dialog may appear on a successful print.
    QCOMPARE(amb.dialogos.textos(), QStringList());
    QVERIFY(QFileInfo(amb.caminhoDados(QStringLiteral("acompanhamento.pdf"))).size() > 0);
    // The form is still loaded after printing.
    QVERIFY(Formularios::carregado(w));
    // The work table is emptied after printing.
    QCOMPARE(contarLinhas(), 0);

    // Pages by file: a cover sheet, then the pages of its lines.
    QList<QStringList> capas;
    QList<QStringList> linhas;
    // Any page containing "MEIO FÍSICO DE ENTREGA:" starts a new file; other pages are added to
    // the current file's lines. A line page before any cover fails the test.
    for (const relatorio::Pagina& p : paginas) {
        const QStringList t = p.textos();
        if (t.contains(QStringLiteral("MEIO FÍSICO DE ENTREGA:"))) {
            capas << t;
            linhas << QStringList();
        } else {
            QVERIFY(!capas.isEmpty());
            linhas.last() << t;
        }
    }
    QCOMPARE(capas.size(), 2);
    QCOMPARE(linhas.at(0), linhasDoArquivo(1, 40));
    QCOMPARE(linhas.at(1), linhasDoArquivo(6, 100));

    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QStringList capa = capas.at(1);
    for (const QString& t :
         {QStringLiteral("CNPJ:"), Cnpj, QStringLiteral("Nome Empresarial:"), Nome, QStringLiteral("Nome do Arquivo:"),
          QStringLiteral("11222333000181-TOBRI-86-T6-2025010120251231.txt"), QStringLiteral("Data da Geração:"), hoje,
          QStringLiteral("Conteúdo do Arquivo (*):"), QStringLiteral("Lançamentos Diário Geral"),
          QStringLiteral("( _ ) Transmissão Direta"),
          QStringLiteral("DUMP DOS 30 ÚLTIMOS REGISTROS ..... : _______    (quantidade de páginas)"),
          QStringLiteral("QUANTIDADE DE REGISTROS ........... : "), QStringLiteral("100"),
          QStringLiteral("TAMANHO DO ARQUIVO (EM BYTES) (**)  : "), QStringLiteral("2400"),
          QStringLiteral("                              ,"), QStringLiteral("Local"),
          QStringLiteral("Responsável técnico pela geração do arquivo:"), QStringLiteral("E-MAIL:"),
          RptAcompanhamento::textoVersao(TOBRI_VERSAO_MAIOR, TOBRI_VERSAO_MENOR, TOBRI_VERSAO_REVISAO)})
        QVERIFY2(capa.contains(t), qPrintable(t));
    QVERIFY(capa.join(u' ').contains(QStringLiteral("informar o tamanho do arquivo resultante da compactação.")));
    // The first cover is the type-1 file with its 40 records.
    QVERIFY(capas.at(0).contains(QStringLiteral("Plano de Contas Diário Geral")));
    QVERIFY(capas.at(0).contains(QStringLiteral("40")));
    // Revision is printed with two digits: 1, 0, 8 gives "Versão: 1.08".
    QCOMPARE(RptAcompanhamento::textoVersao(1, 0, 8), QStringLiteral("Versão: 1.08"));
}

// Recorded files all deleted: the message, nothing printed. A declaration
// not recorded yet is refused first; without a printer, the message; a
// cancelled printer dialog does nothing.
void TstAcompanhamento::semArquivosGravados()
{
    Ambiente amb;
    QVERIFY(criarDeclaracao(86, Cnpj, Inicio, Fim, Nome));
    const QString pasta = amb.dados();
    const QString a1 = gravado(pasta, 1, 3);
    const QString a6 = gravado(pasta, 6, 3);
    const QString a8 = gravado(pasta, 8, 3);
    // With the type-8 status row set to 0, the first click must stop at MsgAcompanhamento.
    QVERIFY(geral().gConn->executar(QStringLiteral("UPDATE tbImportados SET Situacao = 0 WHERE Tipo = 8")));
    bool impresso = false;
    relatorio::definirObservadorImpressao([&](const QList<relatorio::Pagina>&) { impresso = true; });
    frmAcompanhamento::arquivoPdf = amb.caminhoDados(QStringLiteral("acompanhamento.pdf"));

    Formulario* w = Formularios::carregar(QStringLiteral("frmAcompanhamento"));
    auto* grade = w->findChild<GradeDeclaracoes*>(QStringLiteral("TDBabrir"));
    grade->setCurrentIndex(grade->model()->index(0, 0));
    auto* ok = w->findChild<QPushButton*>(QStringLiteral("cmdOk"));
    ok->click();
    QCOMPARE(amb.dialogos.textos(), QStringList{entrega::MsgAcompanhamento});

    QVERIFY(geral().gConn->executar(QStringLiteral("UPDATE tbImportados SET Situacao = 100")));
    amb.dialogos.limpar();
    // Simulating no printers must produce the printer message instead of a page.
    impressoras::simular({}, true);
    ok->click();
    impressoras::restaurar();
    QCOMPARE(amb.dialogos.textos(), QStringList{QStringLiteral("Impressora não instalada. Verifique suas configurações.")});

    amb.dialogos.limpar();
    // Answering false to the printer dialog cancels silently: no message and nothing printed.
    amb.dialogos.impressora.enqueue(false);
    ok->click();
    QVERIFY(amb.dialogos.textos().isEmpty());
    QVERIFY(!impresso);

    // Status rows remain at 100 but every file is gone, so the report finds nothing to print.
    for (const QString& a : {a1, a6, a8})
        QVERIFY(QFile::remove(a));
    ok->click();
    relatorio::definirObservadorImpressao(nullptr);
    frmAcompanhamento::arquivoPdf.clear();
    QCOMPARE(amb.dialogos.textos(), QStringList{entrega::MsgSemArquivosGravados});
    QVERIFY(!impresso);
    QVERIFY(Formularios::carregado(w));
}

void TstAcompanhamento::leitorDeLinhas_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    // With bloco 0 the reader is run once for every block size, from 1 byte up to one past the
    // whole file.
    QTest::addColumn<int>("bloco");  // 0: every size from 1 to past the end
    QTest::addColumn<QList<QByteArray>>("linhas");
    QTest::addColumn<bool>("recusado");
    using L = QList<QByteArray>;
    // Lines of at most 8 bytes.
    QTest::newRow("CR e LF soltos ficam na linha") << QByteArray("a\rb\nc\r\n\n\r\r\nfim") << 0
                                                   << L{"a\rb\nc", "\n\r", "fim"} << false;
    // With 4-byte blocks the first read is "abc\r" and the LF arrives in the next block.
    QTest::newRow("CR LF dividido entre blocos") << QByteArray("abc\r\ndef\r\n") << 4 << L{"abc", "def"} << false;
    // A line of the maximum 8 bytes whose CR ends the 9-byte block must not be taken as too long.
    QTest::newRow("CR LF dividido, linha do maior tamanho") << QByteArray("12345678\r\n12345678\r\n") << 9
                                                            << L{"12345678", "12345678"} << false;
    QTest::newRow("CR LF ao fim de cada bloco") << QByteArray("1234567\r\n1234567\r\n") << 0
                                                << L{"1234567", "1234567"} << false;
    QTest::newRow("linhas vazias e última sem CR LF") << QByteArray("\r\n\r\nx") << 0 << L{"", "", "x"} << false;
    QTest::newRow("arquivo sem CR LF, curto") << QByteArray("12345678") << 0 << L{"12345678"} << false;
    // 9 bytes with no CR LF exceed the 8-byte limit and are refused without returning any line.
    QTest::newRow("arquivo sem CR LF, longo") << QByteArray("123456789") << 0 << L{} << true;
    // 40 CR bytes never form a CR LF, so they make one line longer than 8.
    QTest::newRow("arquivo longo com CR solto") << QByteArray(40, '\r') << 0 << L{} << true;
    QTest::newRow("primeira linha longa") << QByteArray("123456789\r\nab\r\n") << 0 << L{} << true;
    // Lines before the long one are still returned; reading stops at it.
    QTest::newRow("linha longa depois de boas") << QByteArray("ab\r\n123456789\r\ncd\r\n") << 0 << L{"ab"} << true;
}

// Lines split only at CR LF, wherever the read blocks end; a line longer
// than any record is refused (here the longest is 8 bytes).
void TstAcompanhamento::leitorDeLinhas()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(int, bloco);
    QFETCH(QList<QByteArray>, linhas);
    QFETCH(bool, recusado);
    QTemporaryDir tmp;
    const QString caminho = tmp.filePath(QStringLiteral("entregue.txt"));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    f.close();
    // A nonzero bloco tests that single block size only.
    const int de = bloco ? bloco : 1;
    const int ate = bloco ? bloco : int(conteudo.size()) + 1;
    for (int b = de; b <= ate; ++b) {
        // 8 is the longest allowed line, and b is the read block size.
        entrega::LinhasEntregues l(caminho, 8, b);
        QVERIFY(l.abrir());
        QList<QByteArray> lidas;
        QByteArray linha;
        while (l.proxima(linha))
            lidas << linha;
        QCOMPARE(lidas, linhas);
        QCOMPARE(!l.erro().isEmpty(), recusado);
        if (recusado)
            QCOMPARE(l.erro(), QStringLiteral("Linha com mais de 8 bytes, maior que qualquer registro"));
        // After the end or a refusal, further calls keep returning false.
        QVERIFY(!l.proxima(linha));
    }
}

void TstAcompanhamento::linhaMaiorQueUmRegistro_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<bool>("recusado");
    QTest::newRow("arquivo sem CR LF") << QByteArray(40000, 'x') << true;
    // 32768 bytes is one past the 32767-byte limit named in the message, so this is refused.
    QTest::newRow("primeira linha longa") << QByteArray(32768, 'x') + "\r\n" + QByteArray(22, 'y') + "\r\n" << true;
    // A line of exactly 32767 bytes is accepted.
    QTest::newRow("registro do maior tamanho") << QByteArray(32767, 'x') + "\r\n" << false;
    // A single record without CR LF is still one line.
    QTest::newRow("um registro sem CR LF") << QByteArray(100, 'x') << false;
}

// A delivered file whose line is longer than any record stops the report
// with a message naming the file; nothing is left in the work table.
void TstAcompanhamento::linhaMaiorQueUmRegistro()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(bool, recusado);
    Ambiente amb;
    QVERIFY(criarDeclaracao(86, Cnpj, Inicio, Fim, Nome));
    // The status row says 1 record before the file is overwritten with the test content.
    const QString arquivo = gravado(amb.dados(), 6, 1);
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
    f.close();
    qint64 linhas = 0;
    // preencherAcompanhamento returns false exactly when the line is refused.
    QCOMPARE(entrega::preencherAcompanhamento(linhas), !recusado);
    if (recusado) {
        // The message carries error code 75 and the path of the offending file.
        QCOMPARE(geral().gMsg, QStringLiteral("cod.erro 75\r\nmsg. Erro: Linha com mais de 32767 bytes, maior que "
                                              "qualquer registro: %1 (Fun_GerarRelatorio)")
                                   .arg(arquivo));
        // A refusal leaves no partial rows in the work table.
        QCOMPARE(contarLinhas(), 0);
    } else {
        QList<FolhaAcompanhamento> folhas;
        QVERIFY(entrega::lerAcompanhamento(Nome, folhas));
        QCOMPARE(folhas.size(), 1);
        QCOMPARE(folhas.first().qtdRegistros, 1);
        // The last line on the sheet is the record without its CR LF; content with no CR is shown
        // whole.
        const qsizetype fim = conteudo.indexOf('\r');
        QCOMPARE(folhas.first().linhas.last(), QString::fromLatin1(fim < 0 ? conteudo : conteudo.left(fim)));
    }
}

QTEST_MAIN(TstAcompanhamento)
#include "tst_acompanhamento.moc"
