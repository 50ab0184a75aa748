// The reasons the database and the system give reach the user in
// Portuguese, with the error numbers callers test unchanged.
#include "OutraConexao.h"

#include "delivery/motor/Pasta.h"
#include "platform/ArquivoDuravel.h"
#include "platform/Banco.h"

#include <QFile>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sqlite3.h>

// Each test checks the Portuguese description and the error number that db, duravel and entrega
// give for errors from SQLite, from the system or from QFile.
class TstTextosDoSistema : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void codigoDoBanco_data();
    void codigoDoBanco();
    void bancoTravadoPorOutraConexao();
    void arquivoQueNaoEBanco();
    void motivoDoSistema_data();
    void motivoDoSistema();
    void reparoComLinkPendente();
};

// numero is a double because it is compared with db::Erro::numero. Extended SQLite codes, such as
// SQLITE_BUSY_SNAPSHOT or SQLITE_IOERR_WRITE, map as their primary code.
void TstTextosDoSistema::codigoDoBanco_data()
{
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("textoBanco");
    QTest::addColumn<double>("numero");
    QTest::addColumn<QString>("descricao");
    const QString emUso = QStringLiteral("Banco de dados em uso por outro acesso");
    QTest::newRow("busy") << SQLITE_BUSY << "database is locked" << db::ErroEmUso << emUso;
    QTest::newRow("busy, código estendido") << SQLITE_BUSY_SNAPSHOT << "database is locked" << db::ErroEmUso << emUso;
    QTest::newRow("locked") << SQLITE_LOCKED << "database table is locked" << db::ErroEmUso
                            << "Tabela do banco de dados bloqueada por outro acesso";
    // When SQLite's text has more than its generic sentence, the text is added in parentheses
    // after the Portuguese description.
    QTest::newRow("locked, com a tabela") << SQLITE_LOCKED << "database table is locked: tbImportados"
                                          << db::ErroEmUso
                                          << "Tabela do banco de dados bloqueada por outro acesso "
                                             "(database table is locked: tbImportados)";
    QTest::newRow("perm") << SQLITE_PERM << "access permission denied" << db::ErroEmUso
                          << "Permissão de acesso ao banco de dados negada";
    QTest::newRow("readonly") << SQLITE_READONLY << "attempt to write a readonly database" << db::ErroEmUso
                              << "Banco de dados somente para leitura";
    QTest::newRow("ioerr") << SQLITE_IOERR << "disk I/O error" << db::ErroGeral
                           << "Erro de leitura ou gravação no disco";
    QTest::newRow("ioerr, código estendido") << SQLITE_IOERR_WRITE << "disk I/O error" << db::ErroGeral
                                             << "Erro de leitura ou gravação no disco";
    QTest::newRow("full") << SQLITE_FULL << "database or disk is full" << db::ErroGeral
                          << "Banco de dados ou disco cheio";
    QTest::newRow("cantopen") << SQLITE_CANTOPEN << "unable to open database file" << db::ErroBanco
                              << "Não foi possível abrir o arquivo do banco de dados";
    QTest::newRow("corrupt") << SQLITE_CORRUPT << "database disk image is malformed" << db::ErroBanco
                             << "Arquivo do banco de dados danificado";
    QTest::newRow("corrupt, com o esquema") << SQLITE_CORRUPT << "malformed database schema (tbImportados_Chave)"
                                            << db::ErroBanco
                                            << "Arquivo do banco de dados danificado "
                                               "(malformed database schema (tbImportados_Chave))";
    QTest::newRow("notadb") << SQLITE_NOTADB << "file is not a database" << db::ErroBanco
                            << "O arquivo não é um banco de dados";
    // SQLite's text is the whole reason here: kept as it is.
    QTest::newRow("unique") << SQLITE_CONSTRAINT_UNIQUE << "UNIQUE constraint failed: tbImportados.Tipo"
                            << db::ErroBanco << "UNIQUE constraint failed: tbImportados.Tipo";
    // "no such table" comes as the generic SQLITE_ERROR but gets its own number, ErroSemTabela,
    // keeping SQLite's text.
    QTest::newRow("no such table") << SQLITE_ERROR << "no such table: tbNada" << db::ErroSemTabela
                                   << "no such table: tbNada";
}

void TstTextosDoSistema::codigoDoBanco()
{
    QFETCH(int, codigo);
    QFETCH(QString, textoBanco);
    QFETCH(double, numero);
    QFETCH(QString, descricao);
    // The database text goes in QSqlError's databaseText, and the SQLite code goes as a decimal
    // string in its native error code. mapearErro gets both from there.
    const db::Erro e = db::mapearErro(
        QSqlError(QStringLiteral("Unable to execute statement"), textoBanco, QSqlError::StatementError,
                  QString::number(codigo)));
    QCOMPARE(e.numero, numero);
    QCOMPARE(e.descricao, descricao);
}

// A database another connection holds with BEGIN EXCLUSIVE: a file in use,
// in Portuguese, when opening it and when reading it.
void TstTextosDoSistema::bancoTravadoPorOutraConexao()
{
    QTemporaryDir tmp;
    const QString banco = tmp.filePath(QStringLiteral("banco.mdb"));
    {
        // This scope closes the creating connection before the lock is taken.
        db::Conexao c;
        QVERIFY(c.criar(banco));
        QVERIFY(c.executar(QStringLiteral("CREATE TABLE t (x INTEGER)")));
    }
    // aberta opens before the exclusive lock, so the test covers both opening during the lock and
    // reading with a connection opened earlier.
    db::Conexao aberta;
    QVERIFY(aberta.abrir(banco));
    OutraConexao outra(banco, OutraConexao::Trava::Exclusiva);
    QVERIFY(outra.ativa());

    db::Erro e;
    db::Conexao c;
    QVERIFY(!c.abrir(banco, &e));
    QCOMPARE(e.numero, db::ErroEmUso);
    QCOMPARE(e.descricao, QStringLiteral("Banco de dados em uso por outro acesso"));

    // e is reset so that the check below sees only the read's error.
    e = {};
    QVERIFY(!aberta.escalar(QStringLiteral("SELECT count(*) FROM t"), {}, &e).isValid());
    QCOMPARE(e.numero, db::ErroEmUso);
    QCOMPARE(e.descricao, QStringLiteral("Banco de dados em uso por outro acesso"));
}

void TstTextosDoSistema::arquivoQueNaoEBanco()
{
    QTemporaryDir tmp;
    const QString banco = tmp.filePath(QStringLiteral("texto.mdb"));
    QFile f(banco);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file has 4096 bytes that are not a SQLite header, so SQLite itself refuses it with
    // SQLITE_NOTADB.
    f.write(QByteArray(4096, 'x'));
    f.close();
    db::Erro e;
    db::Conexao c;
    QVERIFY(!c.abrir(banco, &e));
    QCOMPARE(e.numero, db::ErroBanco);
    QCOMPARE(e.descricao, QStringLiteral("O arquivo não é um banco de dados"));

    // An empty file is refused before SQLite sees it, with the same text.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.close();
    e = {};
    QVERIFY(!c.abrir(banco, &e));
    QCOMPARE(e.numero, db::ErroBanco);
    QCOMPARE(e.descricao, QStringLiteral("O arquivo não é um banco de dados"));
}

// The system's reasons under the user's locale (the tests run under
// pt_BR.UTF-8), and QFile's English texts taken back to them.
void TstTextosDoSistema::motivoDoSistema_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("arquivo ausente") << "ausente" << "Arquivo ou diretório inexistente";
    QTest::newRow("pasta ausente") << "pasta ausente" << "Arquivo ou diretório inexistente";
    // Writes to /dev/full fail with ENOSPC.
    QTest::newRow("disco cheio") << "cheio" << "Não há espaço disponível no dispositivo";
    // A device that kept no reason: Qt's default text ("Unknown error") is
    // never handed on.
    QTest::newRow("nenhum motivo guardado") << "nenhum" << "o sistema não informou o motivo";
}

void TstTextosDoSistema::motivoDoSistema()
{
    QFETCH(QString, caso);
    QFETCH(QString, motivo);
    QTemporaryDir tmp;
    // In the "nenhum" case, f is never opened, so it carries no error from the system.
    QFile f;
    if (caso == QLatin1String("ausente")) {
        f.setFileName(tmp.filePath(QStringLiteral("nada.txt")));
        QVERIFY(!f.open(QIODevice::ReadOnly));
    } else if (caso == QLatin1String("pasta ausente")) {
        f.setFileName(tmp.filePath(QStringLiteral("nada/novo.txt")));
        QVERIFY(!f.open(QIODevice::WriteOnly));
    } else if (caso == QLatin1String("cheio")) {
        f.setFileName(QStringLiteral("/dev/full"));
        // Unbuffered makes the write reach the device at once, so it fails here and not at a later
        // flush.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        QCOMPARE(f.write("x", 1), qint64(-1));
    }
    QCOMPARE(duravel::motivoArquivo(f), motivo);
    // For a missing file, textoErrno(ENOENT) gives the same text as motivoArquivo().
    if (caso == QLatin1String("ausente"))
        QCOMPARE(duravel::textoErrno(ENOENT), motivo);
}

// The delivery folder's repair meets a dangling link where the earlier
// identifier was put aside: refused with the system's reason in Portuguese.
void TstTextosDoSistema::reparoComLinkPendente()
{
    QTemporaryDir tmp;
    entrega::NomesNaPasta nomes;
    nomes.pasta = tmp.path();
    nomes.identificador = tmp.filePath(QStringLiteral("IDENTIFICADOR.txt"));
    // QFile::link makes a symbolic link to "sumido", which does not exist, under the name of the
    // earlier identifier. Reading through the link fails with ENOENT.
    QVERIFY(QFile::link(tmp.filePath(QStringLiteral("sumido")), nomes.identificador + entrega::SufixoAnterior));
    QString motivo;
    QVERIFY(!entrega::recuperarPasta(nomes, &motivo));
    // The message names the file by its name only, not by its full path.
    QCOMPARE(motivo, QStringLiteral("o arquivo IDENTIFICADOR.txt.anterior não pôde ser lido "
                                    "(Arquivo ou diretório inexistente)"));
}

QTEST_GUILESS_MAIN(TstTextosDoSistema)
#include "tst_textosDoSistema.moc"
