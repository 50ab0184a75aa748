// tobri-bench as a user's script drives it: the source-file pre-check, an
// existing declaration database kept when the register lacks its row, and an
// orderly exit when the set-up fails with the database open.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Path of the program under test; initTestCase fails the whole suite when it is not there.
const QString Bancada = QStringLiteral(TOBRI_BIN_DIR "/tobri-bench");
// Run once in initTestCase to write tipo1.txt and tipo3.txt into m_fontes, the source files that
// every test imports.
const QString Gerador = QStringLiteral(TOBRI_BIN_DIR "/tobri-gerador");
const QString Cnpj = QStringLiteral("11.222.333/0001-81");
// Name of the declaration database in a data folder; it carries the instruction, the CNPJ digits
// and the period that importar passes, so it must change with them.
const QString Banco = QStringLiteral("TOBRI86112223330001810101200531122005.MDB");
// The accepted copy of the type-1 import that the program keeps in the data folder;
// recusaOQueAJanelaRecusa reads its bytes before and after a refused import.
const QString Copia1 = QStringLiteral("11222333000181-TOBRI-01-2005010120051231.imp");

// Result of one run: codigo stays -1 and normal stays false when the process does not finish
// within 60 seconds.
struct Saida {
    int codigo = -1;
    bool normal = false;
    QString json;
    QString erros;
    QString status() const
    {
        // A regex rather than a JSON parser: a JSON null comes back as the text "null", and a
        // missing key or unreadable output comes back as an empty string.
        const auto m = QRegularExpression(QStringLiteral("\"status\": ([0-9a-z]+)")).match(json);
        return m.hasMatch() ? m.captured(1) : QString();
    }
};

} // namespace

class TstBancada : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void recusaOQueAJanelaRecusa_data();
    void recusaOQueAJanelaRecusa();
    void mantemOBancoSemALinhaDoCadastro();
    void bancoVazioEncerraEmOrdem();
    void linhaJsonIndependeDoLocale_data();
    void linhaJsonIndependeDoLocale();

private:
    Saida executar(const QStringList& args);
    Saida importar(int tipo, const QString& arquivo);
    QVariant situacaoNoBanco(int tipo);
    // Holds the generated sources and every test's data folder, and is removed with the test
    // object.
    QTemporaryDir m_tmp;
    QString m_fontes, m_dados;
};

void TstBancada::initTestCase()
{
    QVERIFY(QFile::exists(Bancada));
    QVERIFY(m_tmp.isValid());
    m_fontes = m_tmp.filePath(QStringLiteral("fontes"));
    QProcess p;
    p.start(Gerador, {QStringLiteral("--in"), QStringLiteral("86"), QStringLiteral("--cnpj"), Cnpj,
                      QStringLiteral("--inicio"), QStringLiteral("01/01/2005"), QStringLiteral("--fim"),
                      QStringLiteral("31/12/2005"), QStringLiteral("--contas"), QStringLiteral("20"),
                      QStringLiteral("--tipos"), QStringLiteral("1,3"), QStringLiteral("--saida"), m_fontes});
    // A generator that runs longer than 60 seconds or exits with a non-zero code stops the suite
    // before any test runs.
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
}

void TstBancada::init()
{
    // Counts across calls, so each test function and each data row gets a fresh folder (dados1,
    // dados2, …) and never sees an earlier test's database.
    static int n = 0;
    m_dados = m_tmp.filePath(QStringLiteral("dados%1").arg(++n));
}

Saida TstBancada::importar(int tipo, const QString& arquivo)
{
    // The declaration options are the ones initTestCase generated the sources with; only the type
    // and the source file vary.
    return executar({QStringLiteral("import"), QStringLiteral("--data"), m_dados, QStringLiteral("--in"),
                     QStringLiteral("86"), QStringLiteral("--cnpj"), Cnpj, QStringLiteral("--inicio"),
                     QStringLiteral("01/01/2005"), QStringLiteral("--fim"), QStringLiteral("31/12/2005"),
                     QStringLiteral("--tipo"), QString::number(tipo), arquivo});
}

Saida TstBancada::executar(const QStringList& args)
{
    QProcess p;
    p.start(Bancada, args);
    Saida s;
    // On timeout the returned Saida keeps its defaults, so tests see codigo -1 and an empty
    // status.
    if (!p.waitForFinished(60000))
        return s;
    s.normal = p.exitStatus() == QProcess::NormalExit;
    s.codigo = p.exitCode();
    // stdout is trimmed so that status() and the JSON parse see only the line a script reads.
    s.json = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    s.erros = QString::fromUtf8(p.readAllStandardError());
    return s;
}

QVariant TstBancada::situacaoNoBanco(int tipo)
{
    // Stays invalid when the database does not open or has no row for the type, so toInt() gives 0
    // and the comparison fails.
    QVariant r;
    {
        QSqlDatabase b = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("conferencia"));
        b.setDatabaseName(QDir(m_dados).filePath(Banco));
        if (b.open()) {
            QSqlQuery q(b);
            q.prepare(QStringLiteral("SELECT Situacao FROM tbImportados WHERE Tipo = ?"));
            q.addBindValue(tipo);
            if (q.exec() && q.next())
                r = q.value(0);
        }
    }
    // The inner block destroys b and q first; removing a named connection while a handle to it
    // still exists makes Qt warn that it is still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("conferencia"));
    return r;
}

void TstBancada::recusaOQueAJanelaRecusa_data()
{
    // "vazio" opens a file for writing and writes nothing, leaving it empty; "corte" writes the
    // accepted copy without its last two bytes.
    QTest::addColumn<QByteArray>("conteudo");   // empty: /dev/zero; "ausente": no file
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("arquivo vazio") << QByteArray("vazio") << QStringLiteral("Arquivo vazio.");
    QTest::newRow("sem CR LF no fim") << QByteArray("corte") << QStringLiteral("Arquivo inválido");
    QTest::newRow("dispositivo") << QByteArray() << QStringLiteral("Mídia não acessível.");
    QTest::newRow("arquivo inexistente") << QByteArray("ausente") << QStringLiteral("Arquivo solicitado inexistente.");
}

void TstBancada::recusaOQueAJanelaRecusa()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, mensagem);
    const QString plano = QDir(m_fontes).filePath(QStringLiteral("tipo1.txt"));
    // A clean import first, so that the refused import has an accepted copy and a status 90 that
    // it must leave untouched.
    const Saida limpo = importar(1, plano);
    QCOMPARE(limpo.codigo, 0);
    QCOMPARE(limpo.status(), QStringLiteral("90"));
    const QString copia = QDir(m_dados).filePath(Copia1);
    QFile f(copia);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray aceito = f.readAll();
    f.close();

    QString fonte = QStringLiteral("/dev/zero");
    if (!conteudo.isEmpty())
        fonte = m_tmp.filePath(QString::fromLatin1(conteudo) + QStringLiteral(".txt"));
    // "ausente" only builds the path and never creates the file.
    if (!conteudo.isEmpty() && conteudo != "ausente") {
        QFile g(fonte);
        QVERIFY(g.open(QIODevice::WriteOnly));
        if (conteudo == "corte")
            g.write(aceito.left(aceito.size() - 2));
    }
    const Saida s = importar(1, fonte);
    QVERIFY(s.normal);
    // The refusal is an orderly exit with code 1, not a crash.
    QCOMPARE(s.codigo, 1);
    QVERIFY2(s.erros.contains(mensagem), qPrintable(s.erros));
    // Nothing ran: the earlier import stands, and the JSON says so.
    QCOMPARE(s.status(), QStringLiteral("90"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The accepted copy is compared byte for byte, so the refused source must not have overwritten
    // it.
    QCOMPARE(f.readAll(), aceito);
}

void TstBancada::mantemOBancoSemALinhaDoCadastro()
{
    QCOMPARE(importar(1, QDir(m_fontes).filePath(QStringLiteral("tipo1.txt"))).codigo, 0);
    // The type-3 import that follows runs without this file, yet must succeed and keep the type-1
    // row of the database already in the folder.
    QVERIFY(QFile::remove(QDir(m_dados).filePath(QStringLiteral("tobriv1.mdb"))));
    const Saida s = importar(3, QDir(m_fontes).filePath(QStringLiteral("tipo3.txt")));
    QCOMPARE(s.codigo, 0);
    QCOMPARE(s.status(), QStringLiteral("90"));
    QCOMPARE(situacaoNoBanco(1).toInt(), 90);   // the chart imported before is still there
    QCOMPARE(situacaoNoBanco(3).toInt(), 90);
}

// The declaration database already exists as a zero-byte file before any import, so opening it
// fails while it is open.
void TstBancada::bancoVazioEncerraEmOrdem()
{
    QVERIFY(QDir().mkpath(m_dados));
    QFile vazio(QDir(m_dados).filePath(Banco));
    QVERIFY(vazio.open(QIODevice::WriteOnly));
    vazio.close();
    const Saida s = importar(1, QDir(m_fontes).filePath(QStringLiteral("tipo1.txt")));
    // Checked apart from the exit code, so that a crash is reported as a crash rather than as a
    // wrong code.
    QVERIFY2(s.normal, "the driver crashed");
    QCOMPARE(s.codigo, 1);
    // The whole stderr line is compared, including the error code and the trailing newline.
    QVERIFY2(s.erros.contains(QStringLiteral("tobri-bench: cod.erro -2147467259 | msg. Erro: Erro na abertura do banco "
                                             "de dados do Tobri. | O arquivo não é um banco de dados\n")),
             qPrintable(s.erros));
    // Nothing was imported, so the JSON line carries status null rather than a number.
    QCOMPARE(s.status(), QStringLiteral("null"));
    // The empty file must survive as it was; its size staying 0 shows that nothing was copied over
    // it.
    QCOMPARE(QFileInfo(vazio).size(), qint64(0));   // not replaced by the template behind the user's back
}

// The line a script reads parses as JSON under the users' locale (the suite
// runs under pt_BR.UTF-8, whose decimal separator is a comma).
void TstBancada::linhaJsonIndependeDoLocale_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QStringList>("chaves");
    QTest::newRow("import") << QStringLiteral("import")
                            << QStringList{QStringLiteral("lidos"), QStringLiteral("status"),
                                           QStringLiteral("segundos"), QStringLiteral("pico_kb")};
    QTest::newRow("validate") << QStringLiteral("validate")
                              << QStringList{QStringLiteral("mensagem"), QStringLiteral("debitos"),
                                             QStringLiteral("segundos"), QStringLiteral("pico_kb")};
}

void TstBancada::linhaJsonIndependeDoLocale()
{
    QFETCH(QString, comando);
    QFETCH(QStringList, chaves);
    // The type-1 import gives validate something to work on; the import row then adds a type-3
    // import after it.
    QCOMPARE(importar(1, QDir(m_fontes).filePath(QStringLiteral("tipo1.txt"))).codigo, 0);
    QStringList args{comando,
                     QStringLiteral("--data"),
                     m_dados,
                     QStringLiteral("--in"),
                     QStringLiteral("86"),
                     QStringLiteral("--cnpj"),
                     Cnpj,
                     QStringLiteral("--inicio"),
                     QStringLiteral("01/01/2005"),
                     QStringLiteral("--fim"),
                     QStringLiteral("31/12/2005")};
    if (comando == QLatin1String("import"))
        args << QStringLiteral("--tipo") << QStringLiteral("3") << QDir(m_fontes).filePath(QStringLiteral("tipo3.txt"));
    const Saida s = executar(args);
    QVERIFY2(s.normal, "the driver crashed");
    QJsonParseError erro;
    // The whole trimmed stdout must parse; a number printed with a comma decimal separator, as
    // pt_BR uses, would make this fail.
    const QJsonDocument doc = QJsonDocument::fromJson(s.json.toUtf8(), &erro);
    QVERIFY2(erro.error == QJsonParseError::NoError, qPrintable(s.json));
    QVERIFY(doc.isObject());
    for (const QString& c : chaves)
        QVERIFY2(doc.object().contains(c), qPrintable(c));
    // "segundos" is the key most likely to print a fraction, so it must be a JSON number and not a
    // string.
    QVERIFY(doc.object().value(QStringLiteral("segundos")).isDouble());
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstBancada)
#include "tst_bancada.moc"
