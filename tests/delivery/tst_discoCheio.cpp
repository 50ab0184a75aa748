// A disk that fills in the middle of a write: this program's own write()
// stands in front of the C library's (the executable is searched first; QFile
// writes through write()) and gives the file under test the room of a nearly
// full disk: a write past it stores the part that fits, the next one fails
// with ENOSPC. The user reads the system's reason in Portuguese (the recording
// its full-disk text), never Qt's default text; nothing cut is put in place
// or claimed by a status row, and no temporary file is left.
#include "Ambiente.h"
#include "Conferir.h"
#include "Declaracoes.h"
#include "FixtureEntrega.h"

#include "delivery/motor/Gravacao.h"
#include "delivery/motor/Pasta.h"
#include "import/motor/Motor.h"
#include "platform/ArquivoDuravel.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file under test and the room it has.
struct Disco {
    std::string pasta;   // its folder (canonical)
    std::string nome;    // its name, or empty to take the first name ending in `fim`
    std::string fim;
    off_t espaco = 0;    // bytes a file there can hold
    // The disk stays full for every file at the name; else only the first
    // one met is cut, and the files made after it have room.
    bool continuaCheio = true;
    int primeiro = -1;   // a descriptor kept on the first file (its inode is not reused)
    int cortes = 0;      // writes that stored only part of their bytes
    int recusadas = 0;   // writes that failed with ENOSPC

    bool sobTeste(int fd)
    {
        char caminho[PATH_MAX];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t n = ::readlink(link.c_str(), caminho, sizeof caminho);
        if (n <= 0)
            return false;
        const std::string c(caminho, static_cast<size_t>(n));
        const size_t barra = c.rfind('/');
        if (barra == std::string::npos || c.compare(0, barra, pasta) != 0 || barra != pasta.size())
            return false;
        const std::string base = c.substr(barra + 1);
        if (nome.empty() ? !(base.size() >= fim.size() && base.compare(base.size() - fim.size(), fim.size(), fim) == 0)
                         : base != nome)
            return false;
        if (continuaCheio)
            return true;
        if (primeiro < 0) {
            primeiro = ::dup(fd);
            return true;
        }
        struct stat a, b;
        return ::fstat(fd, &a) == 0 && ::fstat(primeiro, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    }
};
Disco* disco = nullptr;

// Sets the disk for its lifetime.
class Enchendo {
public:
    explicit Enchendo(Disco& d) { disco = &d; }
    ~Enchendo()
    {
        if (disco->primeiro >= 0)
            ::close(disco->primeiro);
        disco = nullptr;
    }
    Enchendo(const Enchendo&) = delete;
    Enchendo& operator=(const Enchendo&) = delete;
};

std::string canonica(const QString& pasta)
{
    return QFile::encodeName(QFileInfo(pasta).canonicalFilePath()).toStdString();
}

// The disk for the file at `caminho` (its folder exists).
Disco discoDe(const QString& caminho, off_t espaco, bool continuaCheio)
{
    Disco d;
    d.pasta = canonica(QFileInfo(caminho).absolutePath());
    d.nome = QFile::encodeName(QFileInfo(caminho).fileName()).toStdString();
    d.espaco = espaco;
    d.continuaCheio = continuaCheio;
    return d;
}

using Escrita = ssize_t (*)(int, const void*, size_t);
Escrita seguinte()
{
    void* p = ::dlsym(RTLD_NEXT, "write");
    Escrita f = nullptr;
    static_assert(sizeof p == sizeof f);
    std::memcpy(&f, &p, sizeof f);
    return f;
}

const QString Cnpj = QStringLiteral("11.222.333/0001-81");
const QDate Inicio(2005, 1, 1);
const QDate Fim(2005, 12, 31);

// An IN 86 declaration with its charts and cost centres imported, and a
// file of general journal entries in hand; its bytes.
QByteArray lancamentosEmMaos(Ambiente& amb)
{
    if (!criarDeclaracao(86, Cnpj, Inicio, Fim))
        return {};
    tabelaImportada(1, {{"1", "S"}, {"1.1", "S"}, {"1.1.01", "A"}, {"1.1.02", "A"}});
    tabelaImportada(2, {{"A.01", "A"}});
    tabelaImportada(3, {{"CC01", ""}});
    const QMap<int, QByteArray> bom{{1, "15062005"}, {2, "1.1.01"}, {5, valor17("10000")}, {6, "D"},
                                    {7, "000000000001"}, {9, "Pagamento de fornecedor"}};
    prepararArquivo(amb, 6, bom, {Campos{}, Campos{{2, "1.1.02"}}, Campos{{6, "C"}}}, QStringLiteral("lanc.txt"));
    return fixture::lerArquivo(geral().gArquivoOrigem);
}

} // namespace

extern "C" ssize_t write(int fd, const void* dados, size_t n)
{
    static const Escrita real = seguinte();
    if (disco && n > 0 && disco->sobTeste(fd)) {
        const off_t pos = ::lseek(fd, 0, SEEK_CUR);
        if (pos >= disco->espaco) {
            ++disco->recusadas;
            errno = ENOSPC;
            return -1;
        }
        if (static_cast<off_t>(n) > disco->espaco - pos) {
            ++disco->cortes;
            n = static_cast<size_t>(disco->espaco - pos);
        }
    }
    return real(fd, dados, n);
}

class TstDiscoCheio : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void escritaCortada_data();
    void escritaCortada();
};

// The message uses {arquivo} (the file it names) and {PASTA} (the
// destination folder in upper case); empty when the work completes.
void TstDiscoCheio::escritaCortada_data()
{
    QTest::addColumn<QString>("trabalho");
    QTest::addColumn<bool>("continuaCheio");
    QTest::addColumn<QString>("mensagem");
    // The copy written while the file is read is cut; copied anew from the
    // source at the end, it is cut again.
    QTest::newRow("cópia da importação, o disco continua cheio")
        << "importacao" << true
        << "cod.erro 75\r\nmsg. Erro: Não foi possível gravar {arquivo}: Não há espaço disponível no dispositivo "
           "(Importar_Texto)";
    // The same, but there is room when the copy is made anew: the copy
    // placed is the source's bytes, never the cut one.
    QTest::newRow("cópia da importação, depois há espaço") << "importacao" << false << "";
    QTest::newRow(".lay posto no lugar")
        << "leiaute" << true
        << "cod.erro 75\r\nmsg. Erro: Não foi possível gravar {arquivo}: Não há espaço disponível no dispositivo "
           "(Importar_leiaute)";
    QTest::newRow("modelo copiado para o banco da declaração")
        << "modelo" << true
        << "cod.erro -2147467259\r\nmsg. Erro: Erro na abertura do banco de dados do Tobri.\r\nNão foi possível "
           "gravar {arquivo}: Não há espaço disponível no dispositivo";
    QTest::newRow("arquivo de dados da gravação")
        << "gravacao" << true << "Erros ocorridos durante a gravação no dispositivo {PASTA} - Gravação não efetuada.";
}

void TstDiscoCheio::escritaCortada()
{
    QFETCH(QString, trabalho);
    QFETCH(bool, continuaCheio);
    QFETCH(QString, mensagem);
    Ambiente amb;
    Geral& g = geral();
    Disco d;
    QString arquivo;           // the file the work puts in place
    QStringList temporarios;   // names the work must not leave
    QString lida;              // the message the user reads
    if (trabalho == QLatin1String("modelo")) {
        definirDeclaracao(86, Cnpj, Inicio, Fim);
        arquivo = caminhoBancoDeclaracao();
        temporarios << arquivo + SufixoCopiaModelo;
        d = discoDe(temporarios.first(), 4096, continuaCheio);
        Enchendo e(d);
        QVERIFY(!criarDeclaracao(86, Cnpj, Inicio, Fim));
        lida = g.gMsg;
        QVERIFY(!QFileInfo::exists(arquivo));
    } else if (trabalho == QLatin1String("gravacao")) {
        QVERIFY(criarDeclaracao(86, Cnpj, Inicio, Fim, fixture::Nome));
        for (int t : {1, 6, 8})
            QVERIFY(fixture::importado(t, 0, fixture::centavos(5)));
        const QString destino = amb.caminhoDocumentos(QStringLiteral("entrega"));
        QVERIFY(QDir().mkpath(destino));
        g.gDestino = destino;
        d.pasta = canonica(destino);
        d.fim = (QStringLiteral(".txt") + entrega::SufixoGravando).toStdString();
        d.espaco = 50;
        d.continuaCheio = continuaCheio;
        {
            Enchendo e(d);
            QVERIFY(!entrega::gravarEntrega());
        }
        lida = g.gMsg;
        mensagem.replace(QStringLiteral("{PASTA}"), destino.toUpper());
        QCOMPARE(fixture::arquivosEm(destino), QStringList());
        for (int t : {1, 6, 8})
            QCOMPARE(fixture::situacao(t).toInt(), 0);
    } else {
        const QByteArray fonte = lancamentosEmMaos(amb);
        QVERIFY(!fonte.isEmpty());
        const bool lay = trabalho == QLatin1String("leiaute");
        arquivo = lay ? motor::caminhoLay() : motor::caminhoCopiaAceita();
        temporarios << motor::caminhoCopiaTemporaria() << motor::caminhoLay() + SufixoCopiaAceita;
        d = discoDe(lay ? temporarios.last() : temporarios.first(), 100, continuaCheio);
        motor::FimImportacao fim;
        {
            Enchendo e(d);
            motor::Painel painel;
            fim = motor::executarImportacao(painel);
        }
        lida = amb.dialogos.ultimo();
        if (mensagem.isEmpty()) {
            QCOMPARE(fim, motor::FimImportacao::Concluida);
            QCOMPARE(fixture::lerArquivo(arquivo), fonte);
            QCOMPARE(situacao(6).toInt(), 90);
            QCOMPARE(g.gConn->escalar(QStringLiteral("SELECT DigestoCopia FROM tbImportados WHERE Tipo = 6")).toString(),
                     digesto::de(fonte));
        } else {
            QCOMPARE(fim, motor::FimImportacao::Parada);
            QVERIFY(!QFileInfo::exists(arquivo));
            QVERIFY(situacao(6).isNull());
        }
    }
    mensagem.replace(QStringLiteral("{arquivo}"), arquivo);
    QCOMPARE(lida, mensagem);
    for (const QString& t : std::as_const(temporarios))
        QVERIFY2(!QFileInfo::exists(t), qPrintable(t));
    // The file under test was written through write(), cut, and refused.
    QVERIFY2(d.cortes > 0 && d.recusadas > 0, qPrintable(QStringLiteral("%1 %2").arg(d.cortes).arg(d.recusadas)));
}

QTEST_MAIN(TstDiscoCheio)
#include "tst_discoCheio.moc"
