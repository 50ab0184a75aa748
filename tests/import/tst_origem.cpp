// Source file choice and the pre-check of the file against the layout.
#include "Ambiente.h"
#include "Nativos.h"

#include "import/PreChecagem.h"
#include "import/frmOrigemArquivo.h"
#include "import/motor/Tabelas.h"
#include "platform/Formularios.h"
#include "platform/NomesNativos.h"
#include "platform/Pastas.h"
#include "shell/Geral.h"
#include "shell/HelpContexts.h"
#include "shell/ListasPastas.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Slots run as QtTest cases in declaration order. Each *_data slot fills a table of rows, and the
// slot of the same name runs once per row, reading the row with QFETCH.
class TstOrigem : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void prechecagem_data();
    void prechecagem();
    void decimaisDoValor_data();
    void decimaisDoValor();
    void arquivosGrandes_data();
    void arquivosGrandes();
    void listaPastaEPadrao();
    void okSoDepoisDeEscolherArquivo();
    void okAbreImportacaoComOCaminhoEscolhido();
    void okRecusa_data();
    void okRecusa();
    void pastaRecusadaDeixaAPastaAberta();
    void midiaInacessivel();
    void voltarCancelarEAjuda();
    void tabPassaPelasListasAntesDosBotoes();
};

namespace {

// The CNPJ of every declaration these tests create. The origin window shows it in lblCNPJ after
// "CNPJ: ".
const QString Cnpj = QStringLiteral("11.222.333/0001-81");

// A stand-in for the import window, so the chain's next step can be seen.
class JanelaImportacaoTeste : public Formulario {
public:
    // Carries the import window's object name. Tests that reach OK register this class under the
    // same name, so the chain opens it instead of the real window.
    JanelaImportacaoTeste() { setObjectName(QStringLiteral("frmImportarArquivo")); }
};

// The class of a window shown modally; the stand-in answers for the import window.
QString nomeJanela(Formulario* f)
{
    if (dynamic_cast<JanelaImportacaoTeste*>(f))
        return QStringLiteral("frmImportarArquivo");
    return QString::fromLatin1(f->metaObject()->className());
}

// Creates a declaration numbered in for the fixed CNPJ over the year 2003 and sets the current
// file type in geral(). QVERIFY here returns only from this helper, so callers wrap the call in
// CONFERE.
void declaracao(int in, int tipo)
{
    QVERIFY(criarDeclaracao(qint16(in), Cnpj, QDate(2003, 1, 1), QDate(2003, 12, 31)));
    geral().gTipoArquivo = qint16(tipo);
}

// "codsequ:size,..." as the working layout of (gIN, tipo).
void leiaute(const QString& campos, int tipo = -1)
{
    // Each pair becomes one TbleiauteDIG row for the current declaration's IN, CNPJ and period,
    // with 0 decimals and type ASCII. A negative tipo takes gTipoArquivo.
    Geral& g = geral();
    // Fields are laid end to end from position 1. For example, "1:8,2:3,3:89" gives positions 1, 9
    // and 12, which is a 100-byte record.
    int inicio = 1;
    // SkipEmptyParts makes an empty string insert no rows, which leaves no layout at all.
    for (const QString& par : campos.split(u',', Qt::SkipEmptyParts)) {
        const QStringList p = par.split(u':');
        QVERIFY(g.gConn->executar(
            QStringLiteral("INSERT INTO TbleiauteDIG (codsequ, INarquivo, CNPJ, periodoinicial, periodofinal, "
                           "TipoArquivo, NomeCampo, NomeReduzido, PosicaoInicial, Tamanho, Decimais, tipo)"
                           " VALUES (?,?,?,?,?,?,?,?,?,?,0,'ASCII')"),
            {p[0].toInt(), g.gIN, g.gCNPJ, dataDdmmaaaa(g.gPeriodoInicial), dataDdmmaaaa(g.gPeriodoFinal),
             tipo < 0 ? g.gTipoArquivo : tipo, QStringLiteral("Campo ") + p[0], QStringLiteral("C") + p[0], inicio,
             p[1].toInt()}));
        // The next field starts right after this one, so the layout has no gaps or overlaps.
        inicio += p[1].toInt();
    }
}

// Returns n bytes of c followed by CR LF, so registro(100) is 102 bytes long.
QByteArray registro(int n, char c = 'x')
{
    return QByteArray(n, c) + "\r\n";
}

// Returns quantos records of n bytes, each followed by CR LF, cycling the letter from a to z so
// that neighbouring records differ. For example, registros(5) is 5 × 102 = 510 bytes.
QByteArray registros(int quantos, int n = 100)
{
    QByteArray r;
    for (int i = 0; i < quantos; ++i)
        r += registro(n, char('a' + i % 26));
    return r;
}

// Creates the folder when needed and writes the bytes to pasta/nome. The path is returned even
// when the file could not be opened, and then nothing is written.
QString escrever(const QString& pasta, const QString& nome, const QByteArray& bytes)
{
    QDir().mkpath(pasta);
    const QString c = QDir(pasta).filePath(nome);
    QFile f(c);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return c;
}

// Lines of 100 bytes ending in LF alone; 102 of them fill a multiple of 102 bytes.
QByteArray linhasLF(int quantas)
{
    // For example, 102 lines of 101 bytes total 10302 = 101 × 102 bytes, yet no line ends in CR
    // LF.
    QByteArray r;
    for (int i = 0; i < quantas; ++i)
        r += QByteArray(100, 'q') + "\n";
    return r;
}

void clicarArquivo(QWidget* w, const QString& nome)
{
    // Finds the item by exact text and clicks the centre of its rectangle in the viewport, as a
    // user would. The QVERIFY fails when the name is not listed.
    auto* lista = w->findChild<QListWidget*>(QStringLiteral("flArquivo"));
    const QList<QListWidgetItem*> itens = lista->findItems(nome, Qt::MatchExactly);
    QVERIFY(!itens.isEmpty());
    // Scrolling first keeps the item's rectangle inside the viewport, so the click lands on it.
    lista->scrollToItem(itens.first());
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualItemRect(itens.first()).center());
}

} // namespace

using prechecagem::Resultado;

void TstOrigem::prechecagem_data()
{
    QTest::addColumn<int>("in");
    QTest::addColumn<QString>("campos");
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<int>("esperado");
    QTest::addColumn<QString>("erro");  // start of gMsg for the error results

    // The fields sum to 8 + 3 + 89 = 100 bytes, so a good record is 102 bytes with its CR LF.
    const QString cem = QStringLiteral("1:8,2:3,3:89");
    // Builds one 100-byte record with a CR at offsets 10 and 99 and an LF at offset 20, then adds
    // the real CR LF, so the stray bytes sit inside the record.
    QByteArray soltos = QByteArray(100, 'z');
    soltos[10] = '\r';
    soltos[20] = '\n';
    soltos[99] = '\r';
    soltos += "\r\n";

    // 5 × 102 = 510 bytes are accepted. Chopping one byte leaves 509, which is no multiple of 102.
    QTest::newRow("510 bytes passa") << 68 << cem << registros(5) << int(Resultado::Aceito) << "";
    QTest::newRow("509 bytes") << 68 << cem << registros(5).chopped(1) << int(Resultado::TamanhoInvalido) << "";
    // 101 + 3 × 102 + 103 = 510 bytes, which is a multiple of 102. The file is still refused,
    // because the first line must match the layout's length, not just the total size.
    QTest::newRow("primeira linha de 99")
        << 68 << cem << registro(99) + registros(3) + registro(101) << int(Resultado::TamanhoInvalido) << "";
    QTest::newRow("primeira linha de 101")
        << 68 << cem << registro(101) + registros(3) + registro(99) << int(Resultado::TamanhoInvalido) << "";
    // The total is a multiple of 102, but the lines end in LF alone, so the file is refused.
    QTest::newRow("linhas terminadas só em LF")
        << 68 << cem << linhasLF(102) << int(Resultado::TamanhoInvalido) << "";
    // 4 × 102 + 100 = 508 bytes, with the last record lacking its CR LF.
    QTest::newRow("sem CR LF no fim") << 68 << cem << registros(4) + QByteArray(100, 'f')
                                      << int(Resultado::TamanhoInvalido) << "";
    // The file is accepted because records are cut by position: the CR and LF inside the first 100
    // bytes do not end it.
    QTest::newRow("CR e LF soltos ficam no registro") << 68 << cem << soltos + registros(2) << int(Resultado::Aceito)
                                                      << "";
    // An empty file gives Vazio with an empty gMsg, even when no layout rows exist.
    QTest::newRow("vazio antes do leiaute") << 68 << "" << QByteArray() << int(Resultado::Vazio) << "";
    // IN 86 has only the other type's rows that the test inserts, so it is refused as a layout
    // error. The message starts with "cod.erro " and ends with "(ERRO_Tamanho_Registro)".
    QTest::newRow("sem leiaute") << 86 << "" << registros(1) << int(Resultado::ErroLeiaute) << "cod.erro ";
    // Fields 1 and 3 still sum to 100 bytes. Without field 2, IN 68 refuses the file with a read
    // error, while IN 86 accepts it.
    QTest::newRow("68 sem campo 2") << 68 << "1:8,3:92" << registros(2) << int(Resultado::ErroLeitura)
                                    << "cod.erro 3021\r\nmsg. Erro: ";
    QTest::newRow("86 sem campo 2") << 86 << "1:8,3:92" << registros(2) << int(Resultado::Aceito) << "";
}

void TstOrigem::prechecagem()
{
    QFETCH(int, in);
    QFETCH(QString, campos);
    QFETCH(QByteArray, conteudo);
    QFETCH(int, esperado);
    QFETCH(QString, erro);
    Ambiente amb;
    CONFERE(declaracao(in, 1));
    CONFERE(leiaute(campos));
    CONFERE(leiaute(QStringLiteral("1:10,2:10"), 2));  // another type's rows never count
    const QString arquivo = amb.escreverArquivo(QStringLiteral("Origem.txt"), conteudo);

    // Cleared so that the checks below see only this call's message.
    geral().gMsg.clear();
    QCOMPARE(int(prechecagem::verificar(arquivo)), esperado);
    // On acceptance, the record length of 100 is left in gTamanhoARQ.
    if (esperado == int(Resultado::Aceito))
        QCOMPARE(geral().gTamanhoARQ, qint16(100));
    if (!erro.isEmpty())
        QVERIFY2(geral().gMsg.startsWith(erro), qPrintable(geral().gMsg));
    if (esperado == int(Resultado::ErroLeiaute))
        QVERIFY(geral().gMsg.endsWith(QStringLiteral(" (ERRO_Tamanho_Registro)")));
    if (esperado == int(Resultado::Vazio))
        QVERIFY(geral().gMsg.isEmpty());
}

void TstOrigem::decimaisDoValor_data()
{
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("decimais");   // of the standard Valor, 17 wide
    QTest::addColumn<bool>("aceito");
    // The Valor field is 17 wide. With 16 decimals one integer position is left; with 17 or 18
    // decimals none is left.
    for (const int in : {68, 86}) {
        QTest::addRow("%d, uma casa a menos que a largura", in) << in << 6 << 16 << true;
        QTest::addRow("%d, tantas casas quanto a largura", in) << in << 6 << 17 << false;
        QTest::addRow("%d, mais casas que a largura", in) << in << 6 << 18 << false;
    }
    // In IN 86, zero decimals are refused too, and a single decimal is enough.
    QTest::newRow("86, uma casa") << 86 << 6 << 1 << true;
    QTest::newRow("86, sem casas") << 86 << 6 << 0 << false;
    // The auxiliary entries are never read back: their amount is theirs.
    QTest::newRow("86, lançamentos auxiliares") << 86 << 7 << 17 << true;
}

// The general entries' Valor must split into an integer and a decimal part,
// as the validation reads it back: the file is refused before the import
// starts, naming the field's width and decimals.
void TstOrigem::decimaisDoValor()
{
    QFETCH(int, in);
    QFETCH(int, tipo);
    QFETCH(int, decimais);
    QFETCH(bool, aceito);
    Ambiente amb;
    CONFERE(declaracao(in, tipo));
    Geral& g = geral();
    QString msg;
    // Loads the standard layout, then changes only the decimals of the field named Valor.
    QVERIFY2(motor::copiarLeiautePadrao(msg), qPrintable(msg));
    QVERIFY(g.gConn->executar(QStringLiteral("UPDATE TbleiauteDIG SET Decimais = ? WHERE NomeReduzido = 'Valor'"),
                              {decimais}));
    // The record width is the sum of every row in the table, so the file's size always matches and
    // only the decimals decide the result.
    const int tamanho = g.gConn->escalar(QStringLiteral("SELECT sum(Tamanho) FROM TbleiauteDIG")).toInt();
    // Writes three records of that width.
    const QString arquivo = amb.escreverArquivo(QStringLiteral("Origem.txt"), registros(3, tamanho));
    // Cleared so that an acceptance can be checked against an empty message.
    g.gMsg.clear();
    QCOMPARE(int(prechecagem::verificar(arquivo)), int(aceito ? Resultado::Aceito : Resultado::ErroLeiaute));
    QCOMPARE(g.gMsg, aceito ? QString()
                            : QStringLiteral("O campo Valor do leiaute tem largura 17 e %1 decimais: a parte inteira e "
                                             "a decimal devem ter cada uma ao menos uma posição.")
                                  .arg(decimais));
}

void TstOrigem::arquivosGrandes_data()
{
    QTest::addColumn<qint64>("tamanho");
    QTest::addColumn<int>("esperado");
    const qint64 acima2GiB = 102LL * 21053762;  // first multiple of 102 past 2^31
    const qint64 acima4GiB = 102LL * 42107523;  // past 2^32
    // 102 is the 100-byte record of layout 1:8,2:92 plus CR LF. One extra byte breaks the multiple
    // and must be refused even at these sizes.
    QTest::newRow("mais de 2 GiB") << acima2GiB << int(Resultado::Aceito);
    QTest::newRow("mais de 2 GiB, um byte a mais") << acima2GiB + 1 << int(Resultado::TamanhoInvalido);
    QTest::newRow("mais de 4 GiB") << acima4GiB << int(Resultado::Aceito);
}

void TstOrigem::arquivosGrandes()
{
    QFETCH(qint64, tamanho);
    QFETCH(int, esperado);
    Ambiente amb;
    CONFERE(declaracao(68, 6));
    CONFERE(leiaute(QStringLiteral("1:8,2:92")));
    // One real record fixes the first line at 100 bytes. resize then extends the file to the
    // wanted size without writing the extra bytes.
    const QString arquivo = amb.escreverArquivo(QStringLiteral("grande.txt"), registro(100));
    {
        QFile f(arquivo);
        QVERIFY(f.resize(tamanho));
    }
    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(arquivo).constData(), &st) == 0);
    // st_blocks counts the 512-byte units actually allocated. More than 64 MiB means the extension
    // was written out, so the test is skipped rather than filling the disk.
    if (qint64(st.st_blocks) * 512 > 64LL * 1024 * 1024)
        QSKIP("the file system does not keep sparse files");
    // Sizes past 2^31 and 2^32 must be judged like small ones: accepted when they are a multiple
    // of 102.
    QCOMPARE(int(prechecagem::verificar(arquivo)), esperado);
}

void TstOrigem::listaPastaEPadrao()
{
    Ambiente amb;
    CONFERE(declaracao(68, 1));
    const QString pasta = amb.caminhoDados(QStringLiteral("Fontes"));
    // Only the .txt, .dec and .sov extensions are listed, in any letter case. e.csv and f.txt.bak
    // must not appear.
    for (const char* n : {"a.txt", "B.TXT", "c.Dec", "d.sov", "e.csv", "f.txt.bak", "g.SOV"})
        escrever(pasta, QString::fromLatin1(n), registros(1));
    QDir(pasta).mkpath(QStringLiteral("Sub Pasta"));
    escrever(QDir(pasta).filePath(QStringLiteral("Sub Pasta")), QStringLiteral("h.txt"), registros(1));
    // The window opens on the folder held in gDiretorio.
    geral().gDiretorio = pasta;

    auto* w = qobject_cast<frmOrigemArquivo*>(Formularios::carregar(QStringLiteral("frmOrigemArquivo")));
    QVERIFY(w);
    QCOMPARE(w->pasta(), pasta);
    // h.txt lives in the subfolder and must not show at this level.
    QCOMPARE(w->arquivosListados(),
             (QStringList{QStringLiteral("a.txt"), QStringLiteral("B.TXT"), QStringLiteral("c.Dec"),
                          QStringLiteral("d.sov"), QStringLiteral("g.SOV")}));
    // This is the title for IN 68 with file type 1.
    QCOMPARE(w->windowTitle(), QStringLiteral("Localizar Arquivo Plano de Contas Diário Geral"));
    QCOMPARE(w->findChild<QLabel*>(QStringLiteral("lblCNPJ"))->text(), QStringLiteral("CNPJ: ") + Cnpj);
    QCOMPARE(w->findChild<QLabel*>(QStringLiteral("lblPeriodo"))->text(),
             QStringLiteral("Período: 01/01/2003 a 31/12/2003"));

    // The folder list goes into a subfolder on activation.
    auto* listaPastas = w->findChild<QListWidget*>(QStringLiteral("driDiretorio"));
    QListWidgetItem* sub = nullptr;
    // The text is trimmed before comparing, so any padding around folder names in the list does
    // not matter.
    for (int i = 0; i < listaPastas->count(); ++i)
        if (listaPastas->item(i)->text().trimmed() == u"Sub Pasta")
            sub = listaPastas->item(i);
    QVERIFY(sub);
    // Emits the signal directly, so the window does not have to be shown.
    Q_EMIT listaPastas->itemActivated(sub);
    // Entering the subfolder also relists the files, leaving only h.txt.
    QCOMPARE(w->pasta(), QDir(pasta).filePath(QStringLiteral("Sub Pasta")));
    QCOMPARE(w->arquivosListados(), QStringList{QStringLiteral("h.txt")});

    // A last folder that no longer exists falls back to the program folder.
    Formularios::descarregar(w);
    // Points gDiretorio at a folder that was never created.
    geral().gDiretorio = amb.caminhoDados(QStringLiteral("sumiu"));
    w = qobject_cast<frmOrigemArquivo*>(Formularios::carregar(QStringLiteral("frmOrigemArquivo")));
    QCOMPARE(w->pasta(), QDir(pastas().programa).absolutePath());
}

void TstOrigem::okSoDepoisDeEscolherArquivo()
{
    Ambiente amb;
    CONFERE(declaracao(68, 1));
    const QString pasta = amb.caminhoDados(QStringLiteral("Fontes"));
    escrever(pasta, QStringLiteral("plano.txt"), registros(1));
    QDir(pasta).mkpath(QStringLiteral("outra"));
    geral().gDiretorio = pasta;
    auto* w = qobject_cast<frmOrigemArquivo*>(Formularios::carregar(QStringLiteral("frmOrigemArquivo")));
    auto* ok = w->findChild<QPushButton*>(QStringLiteral("cmdOk"));
    // OK stays disabled until a file is clicked.
    QVERIFY(!ok->isEnabled());
    CONFERE(clicarArquivo(w, QStringLiteral("plano.txt")));
    QVERIFY(ok->isEnabled());
    // Moving to another folder disables OK again.
    w->definirPasta(QDir(pasta).filePath(QStringLiteral("outra")));
    QVERIFY(!ok->isEnabled());
}

void TstOrigem::okAbreImportacaoComOCaminhoEscolhido()
{
    Ambiente amb;
    CONFERE(declaracao(86, 1));
    // The fields sum to 8 + 28 + 1 + 28 + 35 = 100 bytes, which matches the records of
    // registros(3).
    CONFERE(leiaute(QStringLiteral("1:8,3:28,5:1,6:28,7:35")));
    Formularios::registrar(QStringLiteral("frmImportarArquivo"), [] { return new JanelaImportacaoTeste; });
    QStringList mostradas;
    QString nomeNaAbertura;
    // Runs whenever a window would be shown modally. It records the window's class and the file
    // name held at that moment, which shows that NomeArquivoOrigem is set before the import window
    // opens.
    Formularios::definirGanchoModal([&](Formulario* f) {
        mostradas << nomeJanela(f);
        nomeNaAbertura = frmOrigemArquivo::NomeArquivoOrigem;
    });
    // A folder and a file name with a space, an accented letter and an upper-case extension must
    // pass through unchanged.
    const QString pasta = amb.caminhoDados(QStringLiteral("Contábil 2003"));
    const QString arquivo = escrever(pasta, QStringLiteral("Plano Geral.TXT"), registros(3));
    geral().gDiretorio = pasta;

    auto* w = qobject_cast<frmOrigemArquivo*>(Formularios::carregar(QStringLiteral("frmOrigemArquivo")));
    CONFERE(clicarArquivo(w, QStringLiteral("Plano Geral.TXT")));
    w->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();

    // No message box appears, because the file passed the pre-check.
    QVERIFY(amb.dialogos.mensagens.isEmpty());
    QCOMPARE(mostradas, QStringList{QStringLiteral("frmImportarArquivo")});
    // The origin window is unloaded once the import window has been shown.
    QVERIFY(!Formularios::carregado(w));
    const Geral& g = geral();
    QCOMPARE(g.gArquivoOrigem, arquivo);
    QVERIFY(QFile::exists(g.gArquivoOrigem));
    QCOMPARE(nomeNaAbertura, QStringLiteral("Plano Geral.TXT"));
    QCOMPARE(frmOrigemArquivo::NomeArquivoOrigem, QStringLiteral("Plano Geral.TXT"));
    // gDiretorio keeps the folder the file came from, so the next visit starts there.
    QCOMPARE(g.gDiretorio, pasta);
    QCOMPARE(g.gTamanhoARQ, qint16(100));
}

void TstOrigem::okRecusa_data()
{
    QTest::addColumn<QString>("campos");
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("mensagem");  // "" for an error text in a critical box
    QTest::newRow("vazio") << "1:8,2:92" << QByteArray() << QStringLiteral("Arquivo vazio.");
    // Two 99-byte records make 2 × 101 = 202 bytes, which is not a multiple of 102.
    QTest::newRow("tamanho") << "1:8,2:92" << registros(2, 99)
                             << QStringLiteral("Arquivo inválido ou contém registros com tamanho em desacordo com o "
                                               "leiaute informado.");
    // IN 68 refuses a layout without field 2 at reading time, reported in a critical box.
    QTest::newRow("sem campo 2") << "1:8,3:92" << registros(2) << "";
}

void TstOrigem::okRecusa()
{
    QFETCH(QString, campos);
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, mensagem);
    Ambiente amb;
    // The declaration is IN 68 with file type 3.
    CONFERE(declaracao(68, 3));
    CONFERE(leiaute(campos));
    Formularios::registrar(QStringLiteral("frmImportarArquivo"), [] { return new JanelaImportacaoTeste; });
    QStringList mostradas;
    Formularios::definirGanchoModal([&](Formulario* f) { mostradas << nomeJanela(f); });
    const QString pasta = amb.caminhoDados(QStringLiteral("fontes"));
    const QString arquivo = escrever(pasta, QStringLiteral("centros.dec"), conteudo);
    geral().gDiretorio = pasta;

    auto* w = qobject_cast<frmOrigemArquivo*>(Formularios::carregar(QStringLiteral("frmOrigemArquivo")));
    CONFERE(clicarArquivo(w, QStringLiteral("centros.dec")));
    w->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();

    // Each refusal shows exactly one message.
    QCOMPARE(amb.dialogos.mensagens.size(), 1);
    if (mensagem.isEmpty()) {
        QCOMPARE(amb.dialogos.mensagens[0].icone, dlg::Icone::Critico);
        QVERIFY(amb.dialogos.ultimo().startsWith(QStringLiteral("cod.erro ")));
    } else {
        QCOMPARE(amb.dialogos.ultimo(), mensagem);
        QCOMPARE(amb.dialogos.mensagens[0].icone, dlg::Icone::Nenhum);
    }
    // No window is shown, and the origin window stays loaded for another choice.
    QVERIFY(mostradas.isEmpty());
    QVERIFY(Formularios::carregado(w));
    // The choice is recorded even when the file is refused.
    QCOMPARE(geral().gArquivoOrigem, arquivo);
    QCOMPARE(frmOrigemArquivo::NomeArquivoOrigem, QStringLiteral("centros.dec"));
}

// A folder whose name cannot be used, opened with a double click after a
// file of the open folder was chosen: refused, and the lists still agree on
// the open folder, from which OK takes the file.
void TstOrigem::pastaRecusadaDeixaAPastaAberta()
{
    Ambiente amb;
    // Held for the whole test, over the data folder where the native folder is made.
    EsvaziaNativo limpeza(QFile::encodeName(amb.dados()));
    CONFERE(declaracao(68, 3));
    CONFERE(leiaute(QStringLiteral("1:8,2:92")));
    Formularios::registrar(QStringLiteral("frmImportarArquivo"), [] { return new JanelaImportacaoTeste; });
    QStringList mostradas;
    Formularios::definirGanchoModal([&](Formulario* f) { mostradas << nomeJanela(f); });
    const QString pasta = amb.caminhoDados(QStringLiteral("fontes"));
    const QString arquivo = escrever(pasta, QStringLiteral("centros.txt"), registros(2));
    // The folder is made from raw bytes with the native helpers and gets a file of its own, so it
    // has contents to list if it were entered.
    const QByteArray nome("Cont\xe1""bil");
    const QByteArray recusada = criarPastaNativa(QFile::encodeName(pasta), nome);
    escreverArquivoNativo(recusada, "outros.txt", registros(2));
    geral().gDiretorio = pasta;

    auto* w = qobject_cast<frmOrigemArquivo*>(Formularios::carregar(QStringLiteral("frmOrigemArquivo")));
    QVERIFY(w);
    // Shown and exposed so that the mouse clicks reach real item rectangles.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    CONFERE(clicarArquivo(w, QStringLiteral("centros.txt")));
    auto* listaPastas = w->findChild<QListWidget*>(QStringLiteral("driDiretorio"));
    const QList<QListWidgetItem*> itens = listaPastas->findItems(nomes::exibicao(nome), Qt::MatchExactly);
    QCOMPARE(itens.size(), 1);
    listaPastas->scrollToItem(itens.first());
    const QPoint ponto = listaPastas->visualItemRect(itens.first()).center();
    // A single click first makes the folder the current item, so that the double click acts on it.
    QTest::mouseClick(listaPastas->viewport(), Qt::LeftButton, {}, ponto);
    QCOMPARE(listaPastas->currentItem(), itens.first());
    QTest::mouseDClick(listaPastas->viewport(), Qt::LeftButton, {}, ponto);

    // There is one refusal naming the folder. After it, the path, the folder list's current item
    // and the file list all remain on the open folder.
    QCOMPARE(amb.dialogos.textos(), QStringList{nomes::textoRecusa(nomes::Tipo::Pasta, recusada)});
    QCOMPARE(w->pasta(), pasta);
    QCOMPARE(listas::caminhoDoItem(listaPastas->currentItem()), pasta);
    QCOMPARE(w->arquivosListados(), QStringList{QStringLiteral("centros.txt")});
    // OK still takes centros.txt, chosen before the refused double click, and shows no second
    // message.
    w->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
    QCOMPARE(mostradas, QStringList{QStringLiteral("frmImportarArquivo")});
    QCOMPARE(geral().gArquivoOrigem, arquivo);
    QCOMPARE(amb.dialogos.textos().size(), 1);
}

void TstOrigem::midiaInacessivel()
{
    Ambiente amb;
    CONFERE(declaracao(68, 1));
    const QString pasta = amb.caminhoDados(QStringLiteral("Fontes"));
    QDir().mkpath(pasta);
    geral().gDiretorio = pasta;
    auto* w = qobject_cast<frmOrigemArquivo*>(Formularios::carregar(QStringLiteral("frmOrigemArquivo")));
    auto* unidades = w->findChild<QComboBox*>(QStringLiteral("DrvDRIVE"));
    QVERIFY(unidades->count() > 0);
    const QString antes = unidades->currentData().toString();
    // Adds a drive entry whose path does not exist, then selects and activates it as the user
    // would.
    unidades->addItem(QStringLiteral("/volume/ausente"), QStringLiteral("/volume/ausente"));
    unidades->setCurrentIndex(unidades->count() - 1);
    Q_EMIT unidades->activated(unidades->count() - 1);
    // One critical message. Then the folder and the drive box's choice both return to where they
    // were.
    QCOMPARE(amb.dialogos.textos(), QStringList{QStringLiteral("Mídia não acessível.")});
    QCOMPARE(amb.dialogos.mensagens[0].icone, dlg::Icone::Critico);
    QCOMPARE(w->pasta(), pasta);
    QCOMPARE(unidades->currentData().toString(), antes);
}

void TstOrigem::voltarCancelarEAjuda()
{
    Ambiente amb;
    CONFERE(declaracao(68, 1));
    QStringList mostradas;
    Formularios::definirGanchoModal([&](Formulario* f) { mostradas << nomeJanela(f); });
    const QString pasta = amb.caminhoDados(QStringLiteral("Fontes"));
    QDir(pasta).mkpath(QStringLiteral("Ultima"));

    geral().gDiretorio = pasta;
    auto* w = qobject_cast<frmOrigemArquivo*>(Formularios::carregar(QStringLiteral("frmOrigemArquivo")));
    // Help opens the origin window's own help context.
    w->findChild<QPushButton*>(QStringLiteral("cmdAjuda"))->click();
    QCOMPARE(amb.ajudas, QList<int>{ajuda::frmOrigemArquivo});
    // Voltar shows the layout window modally and unloads this one.
    w->findChild<QPushButton*>(QStringLiteral("Voltar"))->click();
    QCOMPARE(mostradas, QStringList{QStringLiteral("frmLeiaute")});
    QVERIFY(!Formularios::carregado(w));
    // Clears every window left by the first pass before loading again.
    Formularios::descarregarTodos();

    mostradas.clear();
    w = qobject_cast<frmOrigemArquivo*>(Formularios::carregar(QStringLiteral("frmOrigemArquivo")));
    const QString ultima = QDir(pasta).filePath(QStringLiteral("Ultima"));
    // Moves to a subfolder so that Cancel has a new folder to keep.
    w->definirPasta(ultima);
    // Cancel shows no window, but it stores the open folder in gDiretorio.
    w->findChild<QPushButton*>(QStringLiteral("cmdCancelar"))->click();
    QVERIFY(!Formularios::carregado(w));
    QVERIFY(mostradas.isEmpty());
    QCOMPARE(geral().gDiretorio, ultima);
    // The next visit starts there.
    w = qobject_cast<frmOrigemArquivo*>(Formularios::carregar(QStringLiteral("frmOrigemArquivo")));
    QCOMPARE(w->pasta(), ultima);
}

void TstOrigem::tabPassaPelasListasAntesDosBotoes()
{
    Ambiente amb;
    CONFERE(declaracao(86, 1));
    auto* w = qobject_cast<frmOrigemArquivo*>(Formularios::carregar(QStringLiteral("frmOrigemArquivo")));
    QVERIFY(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Starts at the drive box. Four steps should pass through the folder list and the file list
    // and end on Voltar, the first button.
    w->findChild<QWidget*>(QStringLiteral("DrvDRIVE"))->setFocus();
    QStringList caminho;
    for (int i = 0; i < 4; ++i) {
        // Records an empty name when no widget has focus, so the comparison fails instead of the
        // test crashing.
        caminho << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(caminho, (QStringList{QStringLiteral("DrvDRIVE"), QStringLiteral("driDiretorio"),
                                   QStringLiteral("flArquivo"), QStringLiteral("Voltar")}));
    w->hide();
}

QTEST_MAIN(TstOrigem)
#include "tst_origem.moc"
