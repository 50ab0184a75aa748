/*
 * Tests the platform layer one behaviour per slot: locale number and date settings, money held as
 * integer units, the Windows-1252 table, database errors, transactions and grid filling, the form
 * registry, the single-instance lock, path joining, and durable folder creation and file
 * placement. Ambiente objects supply the data folders that the database, form and lock slots work
 * in. The durable slots install a duravel::Observando callback that records each step as "kind
 * path" and can fail a chosen step with an errno. They also compare sorted listings of the sandbox
 * taken before and after. The lock slot forks a child and talks to it over a pipe.
 */
#include "Ambiente.h"
#include "Filho.h"

#include "platform/ArquivoDuravel.h"
#include "platform/Banco.h"
#include "platform/Cp1252.h"
#include "platform/Formularios.h"
#include "platform/InstanciaUnica.h"
#include "platform/Moeda.h"
#include "platform/Pastas.h"
#include "platform/ValoresLocale.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class TstPlatform : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valoresLocale_data();
    void valoresLocale();
    void dataLonga_data();
    void dataLonga();
    void moedaTexto_data();
    void moedaTexto();
    void moedaEstouro();
    void cp1252IdaEVolta();
    void errosDoBanco();
    void abrirNaoCriaArquivo();
    void modeloDeGradeFalhaNaLeitura();
    void fechaFormulariosMantemOsDoisPrimeiros();
    void instanciaUnica();
    void caminhos();
    void criarPasta_data();
    void criarPasta();
    void colocarNoLugarRecusaAlheio_data();
    void colocarNoLugarRecusaAlheio();
};

// `agrupamento` uses the "size;0" form, with "0;0" for no grouping in C; `curta` is compared
// uppercased, and only the first two characters of the long date are checked.
void TstPlatform::valoresLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("milhar");
    QTest::addColumn<QString>("agrupamento");
    QTest::addColumn<QString>("digitos");
    QTest::addColumn<QString>("curta");
    QTest::addColumn<QString>("separador");
    QTest::addColumn<QString>("longa2");
    QTest::newRow("pt_BR") << "pt_BR" << "," << "." << "3;0" << "2" << "DD/MM/YYYY" << "/" << "d'";
    QTest::newRow("en_US") << "en_US" << "." << "," << "3;0" << "2" << "M/D/YY" << "/" << "MM";
    QTest::newRow("C") << "C" << "." << "," << "0;0" << "2" << "D MMM YYYY" << " " << "d ";
}

void TstPlatform::valoresLocale()
{
    QFETCH(QString, locale);
    const ValoresLocale v = lerValoresLocale(QLocale(locale));
    QTEST(v.separadorDecimal, "decimal");
    QTEST(v.separadorMilhar, "milhar");
    QTEST(v.agrupamento, "agrupamento");
    QTEST(v.digitosDecimais, "digitos");
    QTEST(v.dataCurta.toUpper(), "curta");
    QTEST(v.separadorData, "separador");
    QTEST(v.dataLonga.left(2), "longa2");
}

void TstPlatform::dataLonga_data()
{
    QTest::addColumn<QString>("qt");
    QTest::addColumn<QString>("esperado");
    // A leading weekday and its comma are dropped, and Qt's quoted literals come back with the
    // quotes moved to span the text between fields: 'de' becomes ' de '.
    QTest::newRow("pt_BR") << "dddd, d 'de' MMMM 'de' yyyy" << "d' de 'MMMM' de 'yyyy";
    QTest::newRow("sem dia") << "d 'de' MMMM 'de' yyyy" << "d' de 'MMMM' de 'yyyy";
    QTest::newRow("en_US") << "dddd, MMMM d, yyyy" << "MMMM d, yyyy";
}

void TstPlatform::dataLonga()
{
    QFETCH(QString, qt);
    QTEST(dataLongaSemDiaSemana(qt), "esperado");
}

// Amounts are held in ten-thousandths: "1234,56" is 12345600 units. Both text forms round to two
// decimals, and a result that rounds to zero loses its sign, as "-0,0049" (-49 units) giving
// "0,00".
void TstPlatform::moedaTexto_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valido");
    QTest::addColumn<qint64>("unidades");
    QTest::addColumn<QString>("agrupado");
    QTest::addColumn<QString>("reais");   // as the printed reports show it
    QTest::newRow("simples") << "1234,56" << true << qint64(12345600) << "1.234,56" << "R$ 1.234,56";
    // Thousands separators are accepted and one decimal is padded: -12345678000 units show as
    // "-1.234.567,80".
    QTest::newRow("grupos") << "-1.234.567,8" << true << qint64(-12345678000) << "-1.234.567,80"
                            << "-R$ 1.234.567,80";
    QTest::newRow("negativo grande") << "-90.000.000,00" << true << qint64(-900000000000) << "-90.000.000,00"
                                     << "-R$ 90.000.000,00";
    QTest::newRow("negativo abaixo de meio centavo") << "-0,0049" << true << qint64(-49) << "0,00" << "R$ 0,00";
    QTest::newRow("inteiro") << "7" << true << qint64(70000) << "7,00" << "R$ 7,00";
    QTest::newRow("zero") << "0,00" << true << qint64(0) << "0,00" << "R$ 0,00";
    QTest::newRow("letra") << "12a" << false << qint64(0) << "" << "";
    QTest::newRow("vazio") << "" << false << qint64(0) << "" << "";
    QTest::newRow("so sinal") << "-" << false << qint64(0) << "" << "";
    // Exact: a fifth decimal other than zero is refused, not dropped; the
    // whole range is read, its most negative value included.
    QTest::newRow("quinta decimal") << "0,00009" << false << qint64(0) << "" << "";
    QTest::newRow("quinta decimal negativa") << "-1,23456" << false << qint64(0) << "" << "";
    // A trailing zero past the fourth decimal is dropped: 12345 units, shown as 1,23.
    QTest::newRow("quinta decimal zero") << "1,234500" << true << qint64(12345) << "1,23" << "R$ 1,23";
    QTest::newRow("mínimo") << "-922.337.203.685.477,5808" << true << qint64(INT64_MIN) << "-922.337.203.685.477,58"
                            << "-R$ 922.337.203.685.477,58";
    // Grouping is optional: the greatest value is read without separators.
    QTest::newRow("máximo") << "922337203685477,5807" << true << qint64(INT64_MAX) << "922.337.203.685.477,58"
                            << "R$ 922.337.203.685.477,58";
    QTest::newRow("abaixo do mínimo") << "-922.337.203.685.477,5809" << false << qint64(0) << "" << "";
    QTest::newRow("acima do máximo") << "922.337.203.685.477,5808" << false << qint64(0) << "" << "";
    // Only ASCII digits count: an Arabic-Indic digit makes the text invalid.
    QTest::newRow("dígito de outra escrita") << QStringLiteral("1\u0663") << false << qint64(0) << "" << "";
}

void TstPlatform::moedaTexto()
{
    QFETCH(QString, texto);
    QFETCH(bool, valido);
    const auto m = Moeda::deTexto(texto);
    QCOMPARE(m.has_value(), valido);
    if (valido) {
        QTEST(qint64(m->unidades()), "unidades");
        QTEST(m->textoAgrupado(), "agrupado");
        QTEST(m->textoReais(), "reais");
    }
}

void TstPlatform::moedaEstouro()
{
    // Twenty nines exceed the range and are refused.
    QVERIFY(!Moeda::deTexto(QStringLiteral("99999999999999999999")).has_value());
    Moeda a = Moeda::deUnidades(INT64_MAX - 1);
    // An addition that would overflow reports false and leaves the value as it was.
    QVERIFY(!a.somar(Moeda::deUnidades(10)));
    QCOMPARE(a.unidades(), INT64_MAX - 1);
    // 12345 units are 1,2345, shown as R$ 1,23.
    QCOMPARE(Moeda::deUnidades(12345).textoReais(), QStringLiteral("R$ 1,23"));
    // -5 units round to zero and are shown without a minus sign.
    QCOMPARE(Moeda::deUnidades(-5).textoDecimal(), QStringLiteral("0,00"));
    // The most negative value has no positive counterpart: its magnitude is
    // the greatest value, still a difference of 1,00 or more.
    QCOMPARE(Moeda::deUnidades(INT64_MIN).abs(), Moeda::deUnidades(INT64_MAX));
    QCOMPARE(Moeda::deUnidades(INT64_MIN + 1).abs(), Moeda::deUnidades(INT64_MAX));
    QCOMPARE(Moeda::deUnidades(-10000).abs(), Moeda::deUnidades(10000));
    QCOMPARE(Moeda::deUnidades(INT64_MIN).textoReais(), QStringLiteral("-R$ 922.337.203.685.477,58"));
}

void TstPlatform::cp1252IdaEVolta()
{
    QByteArray todos;
    for (int i = 0; i < 256; ++i)
        todos.append(char(i));
    const QString s = cp1252::decodificar(todos);
    // Each byte decodes to one character and encoding gives back all 256 bytes, so each byte maps
    // to a character of its own, including those Windows-1252 leaves undefined.
    QCOMPARE(s.size(), 256);
    QCOMPARE(s.at(0x80), QChar(0x20AC));
    QCOMPARE(s.at(0xE7), QChar(u'ç'));
    QCOMPARE(cp1252::codificar(s), todos);
    // Encoding maps ç to 0xE7 and € to 0x80.
    QCOMPARE(cp1252::codificar(QStringLiteral("Lançamento €")), QByteArray("Lan\xe7" "amento \x80"));
}

void TstPlatform::errosDoBanco()
{
    Ambiente amb;
    db::Conexao c;
    QVERIFY(c.criar(amb.caminhoDados(QStringLiteral("t.db"))));
    QVERIFY(c.executar(QStringLiteral("CREATE TABLE t (a INTEGER, b TEXT)")));
    QVERIFY(c.executar(QStringLiteral("CREATE UNIQUE INDEX t_chave ON t (a)")));
    QVERIFY(c.executar(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {1, QStringLiteral("it's")}));
    db::Erro e;
    // The unique index turns a second row with a = 1 into a failure reported as ErroBanco.
    QVERIFY(!c.executar(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {1, QStringLiteral("x")}, &e));
    QCOMPARE(e.numero, db::ErroBanco);
    QVERIFY(!c.executar(QStringLiteral("SELECT * FROM nada"), {}, &e));
    // A missing table has its own code, ErroSemTabela.
    QCOMPARE(e.numero, db::ErroSemTabela);
    // The value bound earlier comes back with its apostrophe intact.
    QCOMPARE(c.escalar(QStringLiteral("SELECT b FROM t WHERE a = ?"), {1}).toString(), QStringLiteral("it's"));
    {
        db::Transacao t(c);
        QVERIFY(c.executar(QStringLiteral("INSERT INTO t VALUES (2, 'y')")));
    } // not committed: rolled back
    QCOMPARE(c.escalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
}

void TstPlatform::abrirNaoCriaArquivo()
{
    Ambiente amb;
    db::Conexao c;
    db::Erro e;
    const QString faltando = amb.caminhoDados(QStringLiteral("faltando.mdb"));
    // abrir fails on a missing file and leaves it uncreated.
    QVERIFY(!c.abrir(faltando, &e));
    QCOMPARE(e.numero, db::ErroBanco);
    QVERIFY(!QFile::exists(faltando));
    // A file of 4096 'x' bytes exists but is not a database; opening it fails with the same code.
    const QString lixo = amb.escreverArquivo(QStringLiteral("lixo.mdb"), QByteArray(4096, 'x'));
    QVERIFY(!c.abrir(lixo, &e));
    QCOMPARE(e.numero, db::ErroBanco);
}

// A statement that fails on its fourth row (an overflow raised while
// stepping) must not fill a grid with three rows as if they were all.
void TstPlatform::modeloDeGradeFalhaNaLeitura()
{
    Ambiente amb;
    db::Conexao c;
    QVERIFY(c.criar(amb.caminhoDados(QStringLiteral("grade.mdb"))));
    QVERIFY(c.executarScript(QStringLiteral(
        "CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1), (2), (3), (4), (5);")));
    auto consulta = [&](const QString& sql) {
        QSqlQuery q(c.banco());
        q.prepare(sql);
        return q;
    };
    QSqlQueryModel m;
    db::Erro e;
    // Binding 3 leaves four of the five rows, and all four are read.
    QVERIFY(db::preencherModelo(m, consulta(QStringLiteral("SELECT x FROM t WHERE x <> ?")), {3}, {"x"}, &e));
    QCOMPARE(m.rowCount(), 4);
    // abs of the most negative integer overflows in SQLite, so the row with x = 4 fails while
    // stepping; preencherModelo must report that instead of keeping the rows before it.
    QVERIFY(!db::preencherModelo(
        m, consulta(QStringLiteral("SELECT CASE WHEN x = ? THEN abs(-9223372036854775807 - 1) ELSE x END FROM t")), {4},
        {"x"}, &e));
    QVERIFY(!e.ok());
}

// An empty form type, used to check that loading it twice returns the same instance.
class JanelaA : public Formulario {
    Q_OBJECT
};
// Counts Form_Unload calls in `descarregada`.
class JanelaB : public Formulario {
    Q_OBJECT
public:
    int descarregada = 0;
    void Form_Unload() override { ++descarregada; }
};

void TstPlatform::fechaFormulariosMantemOsDoisPrimeiros()
{
    Ambiente amb;
    QWidget splash, principal;
    // The first two widgets added are the ones fechaFormularios keeps.
    Formularios::adicionar(&splash);
    Formularios::adicionar(&principal);
    Formularios::registrar(QStringLiteral("JanelaA"), [] { return new JanelaA; });
    Formularios::registrar(QStringLiteral("JanelaB"), [] { return new JanelaB; });
    auto* a = Formularios::carregar<JanelaA>();
    QVERIFY(a);
    QCOMPARE(Formularios::carregar<JanelaA>(), a); // one default instance
    auto* b = Formularios::carregar<JanelaB>();
    // Four forms: the two plain widgets, `a` and `b`.
    QCOMPARE(Formularios::quantidade(), 4);
    int descargas = 0;
    // Counts the destruction of `b`, which happens through deferred deletion.
    QObject::connect(b, &QObject::destroyed, [&] { ++descargas; });
    Formularios::fechaFormularios();
    QCOMPARE(Formularios::carregados(), (QList<QWidget*>{&splash, &principal}));
    QVERIFY(!Formularios::carregar(QStringLiteral("Inexistente")));
    // The closed forms are deleted only when deferred-delete events are delivered, so the count is
    // taken after them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(descargas, 1);
    // The registry is reached through static calls and so outlives this slot; it is reset so later
    // slots start empty.
    Formularios::reiniciar();
}

void TstPlatform::instanciaUnica()
{
    Ambiente amb;
    InstanciaUnica primeira(amb.dados());
    QVERIFY(primeira.adquirir());
    InstanciaUnica segunda(amb.dados());
    // A second holder for the same folder is refused while the first is alive.
    QVERIFY(!segunda.adquirir());
    // A lock left by a process that no longer runs is taken over.
    Ambiente outro;
    QFile trava(caminhoEm(outro.dados(), QStringLiteral("tobri.lock")));
    QVERIFY(trava.open(QIODevice::WriteOnly));
    // The lines give a process id, the program name and this machine's host name, so the lock
    // looks as if a process on this machine left it.
    trava.write("999999\ntobri\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    trava.close();
    InstanciaUnica terceira(outro.dados());
    QVERIFY(terceira.adquirir());

    // A copy killed while it holds the lock leaves nothing that blocks.
    Ambiente morto;
    int canal[2];
    QVERIFY(::pipe(canal) == 0);
    const pid_t pid = ::fork();
    // The child takes the lock, reports the outcome over the pipe as '1' or '0', then waits in
    // pause() until a signal ends it; _exit skips the cleanup it inherited from the parent.
    if (pid == 0) {
        ::close(canal[0]);
        InstanciaUnica dele(morto.dados());
        const char ok = dele.adquirir() ? '1' : '0';
        [[maybe_unused]] const ssize_t n = ::write(canal[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    // Ended by the guard when a check below fails before the kill.
    FilhoGuardado filho(pid);
    ::close(canal[1]);
    QVERIFY(pid > 0);
    char resposta = 0;
    // The parent has closed its write end, so if the child dies without writing, read returns 0
    // instead of blocking.
    const ssize_t lidos = ::read(canal[0], &resposta, 1);
    ::close(canal[0]);
    QCOMPARE(lidos, ssize_t(1));
    QCOMPARE(resposta, '1');
    InstanciaUnica enquantoVive(morto.dados());
    // While the child lives, acquiring fails and emUso reports the lock as held.
    QVERIFY(!enquantoVive.adquirir());
    QVERIFY(enquantoVive.emUso());
    // encerrar ends the child and returns its pid; once it is gone the lock can be taken straight
    // away.
    QCOMPARE(filho.encerrar(), pid);
    QVERIFY(enquantoVive.adquirir());
}

void TstPlatform::caminhos()
{
    // A slash is added only when the folder does not already end in one, so the root gives
    // "/a.mdb".
    QCOMPARE(caminhoEm(QStringLiteral("/"), QStringLiteral("a.mdb")), QStringLiteral("/a.mdb"));
    QCOMPARE(caminhoEm(QStringLiteral("/x/"), QStringLiteral("a.mdb")), QStringLiteral("/x/a.mdb"));
    QCOMPARE(caminhoEm(QStringLiteral("/x"), QStringLiteral("a.mdb")), QStringLiteral("/x/a.mdb"));
}

namespace {

// Every item under `raiz` (relative path, kind, bytes or link target), for
// telling that nothing there changed.
QStringList arvore(const QString& raiz)
{
    QStringList r;
    // Hidden and system entries are included; without FollowSymlinks a link is listed once with
    // its target, not entered.
    QDirIterator it(raiz, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        QString linha = QDir(raiz).relativeFilePath(fi.filePath());
        // Links are checked first, since isFile and isDir look through a link to its target.
        if (fi.isSymLink()) {
            linha += QStringLiteral(" -> ") + fi.symLinkTarget();
        } else if (fi.isFile()) {
            QFile f(fi.filePath());
            // File contents go into the line as Latin-1, so any change of bytes shows; "?" marks a
            // file that cannot be read.
            linha += QStringLiteral(" = ") + QString::fromLatin1(f.open(QIODevice::ReadOnly) ? f.readAll() : "?");
        } else if (!fi.isDir()) {
            // Anything that is neither link, file nor folder, such as a FIFO, is marked by its
            // kind alone.
            linha += QStringLiteral(" (especial)");
        }
        r << linha;
    }
    // Sorted, so the comparison does not depend on iteration order.
    r.sort();
    return r;
}

} // namespace

void TstPlatform::criarPasta_data()
{
    QTest::addColumn<QString>("alvo");      // relative to a fresh folder
    QTest::addColumn<QString>("arquivo");   // a file planted first, or none
    QTest::addColumn<QString>("falha");     // "kind path" of the step the observer fails
    QTest::addColumn<int>("erro");
    QTest::addColumn<QString>("item");      // empty: created
    QTest::addColumn<QString>("razao");
    QTest::addColumn<QStringList>("passos");
    QTest::addColumn<QStringList>("pastas");   // folders there at the end

    // Two levels: each folder made is followed by a sync of its parent, "." being the fresh folder
    // itself.
    const QStringList criadas{"criarPasta a", "pasta .", "criarPasta a/b", "pasta a"};
    QTest::newRow("dois níveis, cada nome sincronizado na pasta acima")
        << "a/b" << "" << "" << 0 << "" << "" << criadas << QStringList{"a", "a/b"};
    QTest::newRow("pasta existente: nada a fazer") << "." << "" << "" << 0 << "" << "" << QStringList{} << QStringList{};
    // Through the file f: making f/a fails with "not a directory", no sync follows, and the error
    // names f/a.
    QTest::newRow("caminho através de um arquivo")
        << "f/a/b" << "f" << "" << 0 << "f/a" << "Não é um diretório" << QStringList{"criarPasta f/a"}
        << QStringList{};
    // When the target itself is a file, no step is tried and the file is named.
    QTest::newRow("um arquivo no nome") << "f" << "f" << "" << 0 << "f" << "Não é um diretório" << QStringList{}
                                        << QStringList{};
    // The observer fails the first creation with ENOSPC: nothing more is tried and no folder
    // remains.
    QTest::newRow("disco cheio na primeira")
        << "a/b" << "" << "criarPasta a" << ENOSPC << "a" << "Não há espaço disponível no dispositivo"
        << QStringList{"criarPasta a"} << QStringList{};
    // Failing the second creation keeps `a`, already made and synced.
    QTest::newRow("somente leitura na segunda")
        << "a/b" << "" << "criarPasta a/b" << EROFS << "a/b" << "Sistema de arquivos somente para leitura"
        << QStringList{"criarPasta a", "pasta .", "criarPasta a/b"} << QStringList{"a"};
    // A failed parent sync stops before a/b and names the parent; `a` stays in place.
    QTest::newRow("sincronização da pasta acima falha")
        << "a/b" << "" << "pasta ." << EIO << "." << "Erro de entrada/saída" << QStringList{"criarPasta a", "pasta ."}
        << QStringList{"a"};
}

// A folder and its missing parents are made one by one, outermost first,
// each new name synced in its parent; the first that cannot be made (or the
// parent that cannot be synced) is named with the system's reason, and
// nothing below it is made.
void TstPlatform::criarPasta()
{
    QFETCH(QString, alvo);
    QFETCH(QString, arquivo);
    QFETCH(QString, falha);
    QFETCH(int, erro);
    QFETCH(QString, item);
    QFETCH(QString, razao);
    QFETCH(QStringList, passos);
    QFETCH(QStringList, pastas);
    QTemporaryDir tmp;
    const QDir raiz(tmp.path());
    if (!arquivo.isEmpty()) {
        QFile f(raiz.filePath(arquivo));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("x") == 1);
    }
    QStringList feitos;
    bool ok = false;
    // Both outputs start with a sentinel, so success is seen to leave `qual` untouched.
    QString qual = QStringLiteral("não alterado");
    QString motivo = QStringLiteral("não alterado");
    {
        // The callback sees each durable step, records it as "kind path", and returns the row's
        // errno to fail that step or 0 to let it proceed.
        duravel::Observando o([&](const duravel::Passo& p) {
            const QString relativo = raiz.relativeFilePath(p.caminho);
            // The sandbox itself has an empty relative path, written as ".".
            const QString passo = p.tipo + u' ' + (relativo.isEmpty() ? QStringLiteral(".") : relativo);
            feitos << passo;
            return passo == falha ? erro : 0;
        });
        // Called inside the block, so the observer is in force for this call alone.
        ok = duravel::criarPasta(raiz.filePath(alvo), &qual, &motivo);
    }
    QCOMPARE(feitos, passos);
    QCOMPARE(ok, item.isEmpty());
    if (ok) {
        QCOMPARE(qual, QStringLiteral("não alterado"));
        QVERIFY(QFileInfo(raiz.filePath(alvo)).isDir());
    } else {
        // cleanPath turns raiz/. into raiz for the row that names the sandbox itself.
        QCOMPARE(qual, QDir::cleanPath(raiz.filePath(item)));
        QCOMPARE(motivo, razao);
    }
    QStringList existentes;
    // Every folder left in the sandbox, so nothing below the failure may exist.
    QDirIterator it(tmp.path(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        existentes << raiz.relativeFilePath(it.next());
    existentes.sort();
    QCOMPARE(existentes, pastas);
}

void TstPlatform::colocarNoLugarRecusaAlheio_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("razao");
    QTest::newRow("pasta") << "pasta" << "É um diretório";
    QTest::newRow("link para um arquivo") << "link" << "É um link simbólico";
    // A dangling link is refused as a link too.
    QTest::newRow("link para um nome livre") << "linkAusente" << "É um link simbólico";
    QTest::newRow("link para uma pasta") << "linkPasta" << "É um link simbólico";
    QTest::newRow("FIFO") << "fifo" << "É um pipe nomeado";
}

// Only a file is put in place: anything else at the temporary name is
// refused by what it is, with the hint to clear the name; it, what it points
// to and the destination stay as they were, and nothing is synced or renamed.
void TstPlatform::colocarNoLugarRecusaAlheio()
{
    QFETCH(QString, item);
    QFETCH(QString, razao);
    QTemporaryDir tmp;
    const QDir raiz(tmp.path());
    const QString destino = raiz.filePath(QStringLiteral("destino.txt"));
    // The temporary name is the destination plus ".novo", where each row plants something other
    // than a file.
    const QString temporario = destino + QStringLiteral(".novo");
    {
        // The destination, a link target and a folder holding a file are made first, so the
        // snapshot shows none of them change.
        QFile f(destino);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("anterior") == 8);
        QFile g(raiz.filePath(QStringLiteral("alvo.txt")));
        QVERIFY(g.open(QIODevice::WriteOnly) && g.write("alvo") == 4);
        QVERIFY(raiz.mkpath(QStringLiteral("outra")));
        QFile h(raiz.filePath(QStringLiteral("outra/guardado.txt")));
        QVERIFY(h.open(QIODevice::WriteOnly) && h.write("guardado") == 8);
    }
    if (item == QLatin1String("pasta")) {
        // A folder with content inside, so removing or replacing it would show in the tree.
        QVERIFY(raiz.mkpath(QFileInfo(temporario).fileName() + QStringLiteral("/dentro")));
        QFile f(caminhoEm(temporario, QStringLiteral("dentro/guardado.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("guardado") == 8);
    } else if (item == QLatin1String("link")) {
        QVERIFY(QFile::link(raiz.filePath(QStringLiteral("alvo.txt")), temporario));
    } else if (item == QLatin1String("linkAusente")) {
        QVERIFY(QFile::link(raiz.filePath(QStringLiteral("livre.txt")), temporario));
    } else if (item == QLatin1String("linkPasta")) {
        QVERIFY(QFile::link(raiz.filePath(QStringLiteral("outra")), temporario));
    } else {
        // A named pipe, readable and writable by its owner only; its creation must succeed before
        // the refusal is tested.
        QCOMPARE(::mkfifo(QFile::encodeName(temporario).constData(), 0600), 0);
    }
    const QStringList antes = arvore(tmp.path());
    QStringList passos;
    QString motivo;
    {
        // Records every durable step without failing any; the list must stay empty because the
        // refusal comes before any step.
        duravel::Observando o([&passos](const duravel::Passo& p) {
            passos << p.tipo;
            return 0;
        });
        QVERIFY(!duravel::colocarNoLugar(temporario, destino, &motivo));
    }
    QCOMPARE(motivo, temporario + QStringLiteral(": ") + razao
                         + QStringLiteral(". Há na pasta um item com esse nome: remova-o ou renomeie-o e tente "
                                          "novamente."));
    QCOMPARE(passos, QStringList());
    QCOMPARE(arvore(tmp.path()), antes);
    // The dangling link's target was not created through it.
    QVERIFY(!QFileInfo::exists(raiz.filePath(QStringLiteral("livre.txt"))));
}

QTEST_MAIN(TstPlatform)
#include "tst_platform.moc"
