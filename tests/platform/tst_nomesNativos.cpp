// Names that are not UTF-8: how one is judged and shown, how a folder's
// entries are listed, and the data folder the program starts with.
#include "Conferir.h"
#include "Nativos.h"

#include "platform/NomesNativos.h"
#include "platform/Pastas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <optional>

#include <unistd.h>

namespace {

// Sets or unsets an environment variable for its lifetime.
class Variavel {
public:
    // Saves the current value only when the variable is set, so the destructor can tell an empty
    // variable from an absent one; then sets it to `valor`, or unsets it when `valor` holds
    // nothing.
    Variavel(const char* nome, const std::optional<QByteArray>& valor)
        : m_nome(nome)
    {
        if (qEnvironmentVariableIsSet(nome))
            m_antes = qgetenv(nome);
        if (valor)
            qputenv(nome, *valor);
        else
            qunsetenv(nome);
    }
    // Restores what the constructor found: the saved value, or no variable at all.
    ~Variavel()
    {
        if (m_antes)
            qputenv(m_nome, *m_antes);
        else
            qunsetenv(m_nome);
    }
    // Not copyable, so the saved value is restored exactly once.
    Variavel(const Variavel&) = delete;
    Variavel& operator=(const Variavel&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; every use here passes a
    // string literal.
    const char* m_nome;
    // Holds nothing when the variable was unset before construction.
    std::optional<QByteArray> m_antes;
};

} // namespace

// Qt Test calls initTestCase first, then each slot in declaration order; a slot with a matching
// `_data` slot runs once per row.
class TstNomesNativos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void julgaEExibe_data();
    void julgaEExibe();
    void listaComOsBytes();
    void pastaDeDados_data();
    void pastaDeDados();
};

void TstNomesNativos::initTestCase()
{
    // pastaDeDados expects the data folder to end in `tobri/`, so the application name set here
    // decides that last component.
    QCoreApplication::setApplicationName(QStringLiteral("tobri"));
}

// Each row gives a name's bytes, whether it is accepted, and how it is displayed. The expected
// displays decode valid UTF-8 sequences as such and read every other byte through Windows-1252,
// with a byte that has no character there becoming U+FFFD: 0x87 shows as ‡, 0x80 as € and 0x81 as
// U+FFFD.
void TstNomesNativos::julgaEExibe_data()
{
    QTest::addColumn<QByteArray>("nativo");
    QTest::addColumn<bool>("representavel");
    QTest::addColumn<QString>("exibicao");
    QTest::newRow("ASCII") << QByteArray("Plano.txt") << true << QStringLiteral("Plano.txt");
    QTest::newRow("UTF-8") << QByteArray("Lan\xc3\xa7""amentos.txt") << true << QStringLiteral("Lançamentos.txt");
    QTest::newRow("UTF-8 de 4 bytes") << QByteArray("a\xf0\x9f\x98\x80") << true << QStringLiteral("a\U0001F600");
    // An encoded U+FFFD is valid UTF-8 and accepted; "byte sem caractere" displays the same
    // character but is refused, so the display alone cannot tell the two apart.
    QTest::newRow("U+FFFD gravado") << QByteArray("a\xef\xbf\xbd") << true << QStringLiteral("a\uFFFD");
    QTest::newRow("Latin-1") << QByteArray("Lan\xe7""amentos.txt") << false << QStringLiteral("Lançamentos.txt");
    QTest::newRow("CP850") << QByteArray("Lan\x87""amentos.txt") << false << QStringLiteral("Lan‡amentos.txt");
    QTest::newRow("Latin-1 no fim") << QByteArray("Balan\xe7") << false << QStringLiteral("Balanç");
    QTest::newRow("UTF-8 e Latin-1") << QByteArray("S\xc3\xa3o Jo\xe3o") << false << QStringLiteral("São João");
    QTest::newRow("continuação solta") << QByteArray("a\x80") << false << QStringLiteral("a€");
    QTest::newRow("byte sem caractere") << QByteArray("a\x81") << false << QStringLiteral("a\uFFFD");
    // An overlong encoding is refused, and each of its bytes is displayed on its own.
    QTest::newRow("forma longa") << QByteArray("a\xc0\xaf") << false << QStringLiteral("aÀ¯");
    QTest::newRow("surrogate") << QByteArray("a\xed\xa0\x80") << false << QStringLiteral("aí\u00a0€");
    // Beyond U+10FFFF is refused; 0x90 has no Windows-1252 character, hence the U+FFFD among the
    // four bytes.
    QTest::newRow("acima de U+10FFFF") << QByteArray("a\xf4\x90\x80\x80") << false << QStringLiteral("aô\uFFFD€€");
    // U+FEFF is shown wherever it stands; at the start Qt reads the name
    // without it (another name), so that name is refused.
    QTest::newRow("U+FEFF no meio") << QByteArray("a\xef\xbb\xbf" "b") << true << QStringLiteral("a\uFEFFb");
    // The name is already invalid for its first byte, yet the trailing U+FEFF is still shown as
    // one character, not as its three bytes.
    QTest::newRow("U+FEFF num nome inválido") << QByteArray("\xe7\xef\xbb\xbf") << false << QStringLiteral("ç\uFEFF");
    QTest::newRow("U+FEFF no início") << QByteArray("\xef\xbb\xbf" "abc") << false << QStringLiteral("\uFEFFabc");
}

void TstNomesNativos::julgaEExibe()
{
    QFETCH(QByteArray, nativo);
    QFETCH(bool, representavel);
    QFETCH(QString, exibicao);
    QCOMPARE(nomes::representavel(nativo), representavel);
    QCOMPARE(nomes::exibicao(nativo), exibicao);
    // A refusal text is built for every row, accepted names included; it quotes the display form
    // and mentions UTF-8.
    const QString recusa = nomes::textoRecusa(nomes::Tipo::Arquivo, nativo);
    QVERIFY2(recusa.startsWith(QStringLiteral("O nome do arquivo \"") + exibicao + u'"'), qPrintable(recusa));
    QVERIFY(recusa.contains(QStringLiteral("UTF-8")));
    // For a folder the same text opens with "O nome da pasta" instead.
    QVERIFY(nomes::textoRecusa(nomes::Tipo::Pasta, nativo).startsWith(QStringLiteral("O nome da pasta \"")));
}

// Every entry is listed by its bytes: usable ones with their path, the others
// with their refusal and no path; hidden entries are left out.
void TstNomesNativos::listaComOsBytes()
{
    // Everything goes in a fresh folder, so the listing holds exactly what is made below.
    QTemporaryDir tmp;
    // The native helpers work on bytes, so the root is taken in the file-system encoding; raiz +
    // '/' + name then forms the raw path the refusal is built from.
    const QByteArray raiz = QFile::encodeName(tmp.path());
    EsvaziaNativo limpeza(raiz);
    escreverArquivoNativo(raiz, "b.txt", "x");
    escreverArquivoNativo(raiz, "A.txt", "x");
    // This Latin-1 name and the UTF-8 one below display alike; only the second is usable, and both
    // must be listed.
    escreverArquivoNativo(raiz, "Lan\xe7""amentos.txt", "x");
    escreverArquivoNativo(raiz, "Lan\xc3\xa7""amentos.txt", "x");
    // The two hidden entries, `.oculto` and `.oculta`, appear in neither expected list.
    escreverArquivoNativo(raiz, ".oculto", "x");
    criarPastaNativa(raiz, "Cont\xe1""bil");
    criarPastaNativa(raiz, "contas");
    criarPastaNativa(raiz, ".oculta");
    // A link to a folder is listed among the folders and counts as usable.
    QVERIFY(QFile::link(tmp.filePath(QStringLiteral("contas")), tmp.filePath(QStringLiteral("atalho"))));

    struct Esperada {
        QString exibicao;
        bool usavel;
    };
    // Compares the displayed names in order first; QCOMPARE returns from this lambda on a
    // mismatch, so the indexed loop below runs only when both lists have the same length.
    auto conferir = [&](nomes::Filtro filtro, const QList<Esperada>& esperadas, nomes::Tipo tipo) {
        const QList<nomes::Entrada> lista = nomes::listar(tmp.path(), filtro);
        QStringList obtidas, queria;
        for (const nomes::Entrada& e : lista)
            obtidas << e.exibicao;
        for (const Esperada& e : esperadas)
            queria << e.exibicao;
        QCOMPARE(obtidas, queria);
        for (int i = 0; i < lista.size(); ++i) {
            const nomes::Entrada& e = lista[i];
            if (esperadas[i].usavel) {
                // A usable entry's path is the root joined with its displayed name, and it carries
                // no refusal.
                QCOMPARE(e.caminho, tmp.filePath(e.exibicao));
                QVERIFY(e.recusa.isEmpty());
            } else {
                QVERIFY(e.caminho.isEmpty());
                // An unusable entry keeps its raw bytes in `nativo`; its refusal equals the one
                // built for the full raw path and quotes the whole displayed path.
                QCOMPARE(e.recusa, nomes::textoRecusa(tipo, raiz + '/' + e.nativo));
                QVERIFY(e.recusa.contains(tmp.path() + u'/' + e.exibicao));
            }
        }
    };
    // The expected order is not by bytes: the usable "Lançamentos.txt" precedes its unusable twin,
    // and among folders "Contábil" follows "atalho" and "contas".
    CONFERE(conferir(nomes::Filtro::Arquivos,
                     {{QStringLiteral("A.txt"), true},
                      {QStringLiteral("b.txt"), true},
                      {QStringLiteral("Lançamentos.txt"), true},
                      {QStringLiteral("Lançamentos.txt"), false}},
                     nomes::Tipo::Arquivo));
    CONFERE(conferir(nomes::Filtro::Pastas,
                     {{QStringLiteral("atalho"), true}, {QStringLiteral("contas"), true},
                      {QStringLiteral("Contábil"), false}},
                     nomes::Tipo::Pasta));
    // A folder that does not exist lists as empty rather than failing.
    QVERIFY(nomes::listar(tmp.filePath(QStringLiteral("ausente")), nomes::Filtro::Arquivos).isEmpty());
}

// The data folder comes from XDG_DATA_HOME when it is an absolute path,
// else from HOME: a name there that is not UTF-8 is refused with a message
// naming it, and nothing is created. A relative XDG_DATA_HOME is ignored,
// whatever the current folder.
void TstNomesNativos::pastaDeDados_data()
{
    QTest::addColumn<QByteArray>("home");          // under the sandbox
    QTest::addColumn<QByteArray>("xdg");           // under the sandbox; empty: unset
    QTest::addColumn<bool>("relativo");            // XDG_DATA_HOME as given, from the sandbox as current folder
    QTest::addColumn<QString>("recusa");           // name in the refusal; empty: accepted
    QTest::addColumn<QStringList>("criadas");      // what is created beside the folders made here
    // What the HOME fallback creates below `jose`: `.local/share/tobri`, one folder per level,
    // each marked by a trailing slash.
    const QStringList emCasa{QStringLiteral("jose/.local/"), QStringLiteral("jose/.local/share/"),
                             QStringLiteral("jose/.local/share/tobri/")};
    // The refusal is matched by the end of the quoted path: the last name as displayed, then the
    // closing quote.
    QTest::newRow("HOME em Latin-1") << QByteArray("jos\xe9") << QByteArray() << false << QStringLiteral("/josé\"")
                                     << QStringList();
    QTest::newRow("HOME em CP850") << QByteArray("Jo\x84o") << QByteArray() << false << QStringLiteral("/Jo„o\"")
                                   << QStringList();
    QTest::newRow("XDG_DATA_HOME em Latin-1") << QByteArray("jose") << QByteArray("dados\xe7") << false
                                              << QStringLiteral("/dadosç\"") << QStringList();
    // An absolute, valid XDG_DATA_HOME is used and HOME is not judged, so its Latin-1 name passes;
    // the expected entries spell non-ASCII bytes as \x escapes.
    QTest::newRow("HOME em Latin-1, XDG_DATA_HOME em UTF-8")
        << QByteArray("jos\xe9") << QByteArray("dados\xc3\xa7") << false << QString()
        << QStringList{QStringLiteral("dados\\xc3\\xa7/tobri/")};
    QTest::newRow("HOME em UTF-8") << QByteArray("jos\xc3\xa9") << QByteArray() << false << QString()
                                   << QStringList{QStringLiteral("jos\\xc3\\xa9/.local/"),
                                                  QStringLiteral("jos\\xc3\\xa9/.local/share/"),
                                                  QStringLiteral("jos\\xc3\\xa9/.local/share/tobri/")};
    // The relative value is passed as given with the sandbox as current folder, so honouring it
    // would create `dados/tobri` there; the HOME fallback is expected instead.
    QTest::newRow("XDG_DATA_HOME relativo") << QByteArray("jose") << QByteArray("dados") << true << QString()
                                            << emCasa;
    // Since it is ignored, even a relative name that is not UTF-8 is not refused.
    QTest::newRow("XDG_DATA_HOME relativo em Latin-1")
        << QByteArray("jose") << QByteArray("dados\xe7") << true << QString() << emCasa;
    // With XDG_DATA_HOME ignored, the Latin-1 HOME is what gets judged and refused.
    QTest::newRow("HOME em Latin-1, XDG_DATA_HOME relativo")
        << QByteArray("jos\xe9") << QByteArray("dados") << true << QStringLiteral("/josé\"") << QStringList();
}

void TstNomesNativos::pastaDeDados()
{
    QFETCH(QByteArray, home);
    QFETCH(QByteArray, xdg);
    QFETCH(bool, relativo);
    QFETCH(QString, recusa);
    QFETCH(QStringList, criadas);
    QTemporaryDir tmp;
    const QByteArray raiz = QFile::encodeName(tmp.path());
    EsvaziaNativo limpeza(raiz);
    const QByteArray casa = criarPastaNativa(raiz, home);
    std::optional<QByteArray> dadosXdg;
    // A relative value is given as the bare name and is not created, so only an actual use of it
    // would make something; an empty `xdg` leaves the variable unset.
    if (relativo)
        dadosXdg = xdg;
    else if (!xdg.isEmpty())
        dadosXdg = criarPastaNativa(raiz, xdg);
    // Snapshot taken after the sandbox folders exist, so `criadas` lists only what pastasPadrao
    // itself makes.
    const QStringList antes = arvoreNativa(raiz);
    // Destroyed in reverse order at the end of the function: the current folder is restored first,
    // then XDG_DATA_HOME, then HOME, so no row leaks into the next.
    Variavel varHome("HOME", casa);
    Variavel varXdg("XDG_DATA_HOME", dadosXdg);
    PastaAtual atual(raiz);
    QVERIFY(atual.ok());

    Pastas p;
    QString texto;
    // On refusal `texto` holds the message; on acceptance p.dados holds the data folder.
    const bool aceita = pastasPadrao(p, texto);
    QCOMPARE(aceita, recusa.isEmpty());
    if (!aceita) {
        // The message quotes the full path, which starts at the sandbox and ends with the
        // offending name from the row.
        QVERIFY2(texto.startsWith(QStringLiteral("O nome da pasta \"") + tmp.path()), qPrintable(texto));
        QVERIFY2(texto.contains(recusa), qPrintable(texto));
    } else {
        QVERIFY(QFileInfo(p.dados).isDir());
        QVERIFY2(QDir::isAbsolutePath(p.dados), qPrintable(p.dados));
    }
    // A refusal row has no `criadas`, so its tree must be unchanged: nothing was created before
    // the name was judged.
    QStringList depois = antes + criadas;
    depois.sort();
    QCOMPARE(arvoreNativa(raiz), depois);
}

QTEST_MAIN(TstNomesNativos)
#include "tst_nomesNativos.moc"
