// The flushes the durable layer reports are made for real: this program's
// own fsync and fdatasync stand in front of the C library's (the executable
// is searched first), count each call on the file or folder of the step the
// layer has just announced, and pass the call on. A recording and an import
// must make one real flush for every "arquivo" and "pasta" step observed.
#include "Ambiente.h"
#include "Conferir.h"
#include "Declaracoes.h"
#include "FixtureEntrega.h"

#include "delivery/motor/Gravacao.h"
#include "import/motor/Motor.h"
#include "platform/ArquivoDuravel.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <utility>
#include <unistd.h>

namespace {

struct Contagem {
    std::string anunciado;   // the path of the step announced and not yet flushed
    int passos = 0;          // "arquivo" and "pasta" steps observed
    int reais = 0;           // real flushes of the announced path
    QStringList semFlush;    // steps no real flush followed
};
Contagem* contagem = nullptr;

// The next definition of `nome` after this program's (the C library's, or
// a sanitizer's in front of it).
using Chamada = int (*)(int);
Chamada seguinte(const char* nome)
{
    void* p = ::dlsym(RTLD_NEXT, nome);
    Chamada f = nullptr;
    static_assert(sizeof p == sizeof f);
    std::memcpy(&f, &p, sizeof f);
    return f;
}

// A real flush of `fd`: counted when it is on the path just announced.
void anotar(int fd)
{
    if (!contagem || contagem->anunciado.empty())
        return;
    char caminho[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), caminho, sizeof caminho);
    if (n > 0 && std::string(caminho, static_cast<size_t>(n)) == contagem->anunciado)
        ++contagem->reais;
    else
        contagem->semFlush << QString::fromStdString(contagem->anunciado);
    contagem->anunciado.clear();
}

// Counts the steps announced; a step whose flush never came is listed.
class Contando {
public:
    Contando()
        : m_observando([this](const duravel::Passo& p) {
              if (p.tipo != QLatin1String("arquivo") && p.tipo != QLatin1String("pasta"))
                  return 0;
              if (!m_c.anunciado.empty())
                  m_c.semFlush << QString::fromStdString(m_c.anunciado);
              ++m_c.passos;
              m_c.anunciado = QFile::encodeName(QFileInfo(p.caminho).canonicalFilePath()).toStdString();
              return 0;
          })
    {
        contagem = &m_c;
    }
    ~Contando() { contagem = nullptr; }
    Contando(const Contando&) = delete;
    Contando& operator=(const Contando&) = delete;

    const Contagem& resultado()
    {
        if (!m_c.anunciado.empty())
            m_c.semFlush << QString::fromStdString(std::exchange(m_c.anunciado, std::string()));
        return m_c;
    }

private:
    Contagem m_c;
    duravel::Observando m_observando;
};

} // namespace

extern "C" int fsync(int fd)
{
    static const Chamada real = seguinte("fsync");
    anotar(fd);
    return real(fd);
}

extern "C" int fdatasync(int fd)
{
    static const Chamada real = seguinte("fdatasync");
    anotar(fd);
    return real(fd);
}

class TstSincronizacaoReal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void flushReais_data();
    void flushReais();
};

void TstSincronizacaoReal::flushReais_data()
{
    QTest::addColumn<QString>("trabalho");
    QTest::addColumn<int>("minimo");   // flushes the work makes by design, at least
    // The accepted copy and its .lay, each with its folder.
    QTest::newRow("importação") << "importacao" << 4;
    // Each delivery file and the identifier, and the destination folder.
    QTest::newRow("gravação") << "gravacao" << 4;
}

void TstSincronizacaoReal::flushReais()
{
    QFETCH(QString, trabalho);
    QFETCH(int, minimo);
    Ambiente amb;
    Geral& g = geral();
    Contagem c;
    if (trabalho == QLatin1String("importacao")) {
        QVERIFY(criarDeclaracao(86, fixture::Cnpj, fixture::Inicio, fixture::Fim));
        CONFERE(tabelaImportada(1, {{"1", "S"}, {"1.1", "S"}, {"1.1.0001", "A"}}));
        const QMap<int, QByteArray> saldo{{1, "01032025"},      {2, "1.1.0001"},      {3, valor17("10000")},
                                          {4, "D"},             {5, valor17("5000")}, {6, valor17("2000")},
                                          {7, valor17("13000")}, {8, "D"}};
        CONFERE(prepararArquivo(amb, 8, saldo, {Campos{}}, QStringLiteral("saldos.txt")));
        Contando contando;
        motor::Painel painel;
        QCOMPARE(motor::executarImportacao(painel), motor::FimImportacao::Concluida);
        c = contando.resultado();
        QCOMPARE(situacao(8).toInt(), 90);
    } else {
        QVERIFY(criarDeclaracao(86, fixture::Cnpj, fixture::Inicio, fixture::Fim, fixture::Nome));
        for (int t : {1, 6, 8})
            QVERIFY(fixture::importado(t, 0, fixture::centavos(5)));
        const QString destino = amb.caminhoDocumentos(QStringLiteral("entrega"));
        QVERIFY(QDir().mkpath(destino));
        g.gDestino = destino;
        Contando contando;
        QVERIFY2(entrega::gravarEntrega(), qPrintable(g.gMsg));
        c = contando.resultado();
        QCOMPARE(fixture::situacao(8).toInt(), 100);
    }
    QVERIFY2(c.passos >= minimo, qPrintable(QString::number(c.passos)));
    QVERIFY2(c.semFlush.isEmpty(), qPrintable(c.semFlush.join(u' ')));
    QCOMPARE(c.reais, c.passos);
}

QTEST_MAIN(TstSincronizacaoReal)
#include "tst_sincronizacaoReal.moc"
