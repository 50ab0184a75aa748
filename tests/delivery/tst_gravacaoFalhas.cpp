// Failures of the recording over an earlier one: each step of the swap of
// the sets says what failed (a full disk keeps the device's text) and puts
// the earlier set back; a withdrawn identifier whose folder sync fails
// leaves a folder the next repair handles; the database's quick check waits
// out a short lock, and a database it could not check records nothing; a
// refusal on the way to the recording ends as every other one does.
#include "Ambiente.h"
#include "Conferir.h"
#include "FixtureEntrega.h"
#include "OutraConexao.h"

#include "delivery/motor/Gravacao.h"
#include "delivery/motor/Pasta.h"
#include "platform/ArquivoDuravel.h"

#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

using namespace fixture;

namespace {

const QString Identificador = QStringLiteral("11222333000181-TOBRI-86-00-2025010120251231.txt");

// The types 1, 6 and 8 recorded into `destino`, then imported and
// validated again with other entries, as before a second recording; the
// folder's files in `anterior`.
void gravadaEDeNovoValidada(const Ambiente& amb, QString& destino, QMap<QString, QByteArray>& anterior)
{
    QVERIFY(criarDeclaracao(86, Cnpj, Inicio, Fim, Nome));
    for (int t : {1, 6, 8})
        QVERIFY(importado(t, 0, centavos(3)));
    destino = amb.caminhoDados(QStringLiteral("destino"));
    QVERIFY(QDir().mkpath(destino));
    geral().gDestino = destino;
    QVERIFY2(entrega::gravarConjunto(Nome), qPrintable(geral().gMsg));
    QVERIFY(importado(6, 0, centavos(5)));
    QVERIFY(importado(8, 0, centavos(4)));
    QVERIFY(geral().gConn->executar(QStringLiteral("UPDATE tbImportados SET Situacao = 0, ArquivoGerado = ' '")));
    anterior = conteudo(destino);
    QCOMPARE(anterior.size(), 7);
}

void nadaMarcado()
{
    for (int t : {1, 6, 8}) {
        QCOMPARE(situacao(t).toInt(), 0);
        QCOMPARE(arquivoGerado(t), QStringLiteral(" "));
    }
}

// The steps of the swap by what they do: a rename by its names, a folder
// sync by the step before it ("pasta:" and that step's kind).
class Passos {
public:
    explicit Passos(const QString& id) : m_id(id) {}

    QString tipo(const duravel::Passo& p)
    {
        QString t;
        if (p.tipo == QLatin1String("renomear")) {
            if (p.caminho == m_id && p.destino == m_id + entrega::SufixoAnterior)
                t = QStringLiteral("idAnterior");
            else if (p.destino.endsWith(entrega::SufixoAnterior))
                t = QStringLiteral("anterior");
            else if (p.caminho == m_id + entrega::SufixoGravando && p.destino == m_id + entrega::SufixoPronto)
                t = QStringLiteral("pronto");
            else if (p.caminho.endsWith(entrega::SufixoGravando))
                t = QStringLiteral("novo");
            else if (p.caminho == m_id + entrega::SufixoPronto && p.destino == m_id)
                t = QStringLiteral("identificador");
            else if (p.caminho == m_id && p.destino == m_id + entrega::SufixoPronto)
                t = QStringLiteral("retirada");
        } else if (p.tipo == QLatin1String("arquivo") && p.caminho.endsWith(entrega::SufixoGravando)) {
            t = QStringLiteral("temporario");
        } else if (p.tipo == QLatin1String("pasta")) {
            t = QStringLiteral("pasta:") + m_anterior;
        }
        m_anterior = t.isEmpty() ? p.tipo : t;
        return t;
    }

private:
    QString m_id;
    QString m_anterior;
};

// Records while another connection, from a thread, holds an exclusive lock
// on the declaration's database for `duracao`. False when that lock could not
// be taken.
bool gravarComBancoTravado(std::chrono::milliseconds duracao, bool& gravou)
{
    const QString banco = geral().gConn->caminho();
    std::promise<bool> travado;
    std::thread outra([banco, duracao, &travado] {
        const OutraConexao escritor(banco, OutraConexao::Trava::Exclusiva);
        travado.set_value(escritor.ativa());
        std::this_thread::sleep_for(duracao);
    });
    const bool ativa = travado.get_future().get();
    gravou = ativa && entrega::gravarConjunto(Nome);
    outra.join();
    return ativa;
}

} // namespace

class TstGravacaoFalhas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void falhaNaTroca_data();
    void falhaNaTroca();
    void retiradaSemSincronizar();
    void bancoTravadoPorUmInstante();
    void bancoNaoVerificado();
    void recusaNoCaminho_data();
    void recusaNoCaminho();
};

// Each step of the swap (and the flush and sync of the temporaries before
// it) failing with an error of the medium, with a full disk, or meeting a
// folder planted at the name it renames to. The
// expected text uses {de} and {para} (the step's names), {id}, {pasta} and
// {razao} (the system's text of the error).
void TstGravacaoFalhas::falhaNaTroca_data()
{
    QTest::addColumn<QString>("passo");
    QTest::addColumn<int>("erro");
    QTest::addColumn<QString>("plantada");   // a folder at the identifier's name with this suffix
    QTest::addColumn<QString>("mensagem");
    const QString de = QStringLiteral("{de}");
    const QString para = QStringLiteral("{para}");
    const QString pasta = QStringLiteral("{pasta}");
    const QString razao = QStringLiteral("{razao}");
    const QString id = QStringLiteral("{id}");
    using namespace entrega;
    // Before the swap, the temporaries: written and flushed, then the folder synced.
    QTest::newRow("temporário gravado em disco")
        << "temporario" << EIO << "" << MsgTemporarioNaoGravado.arg(de, pasta, razao);
    QTest::newRow("pasta sincronizada depois dos temporários")
        << "pasta:temporario" << EIO << "" << MsgPastaTemporarios.arg(pasta, razao);
    QTest::newRow("identificador anterior posto de lado")
        << "idAnterior" << EIO << "" << MsgIdentificadorAnteriorNaoAfastado.arg(de, para, pasta, razao);
    QTest::newRow("pasta sincronizada depois do identificador anterior")
        << "pasta:idAnterior" << EIO << ""
        << MsgPastaIdentificadorAnteriorAfastado.arg(pasta, id + SufixoAnterior, razao);
    QTest::newRow("arquivo anterior posto de lado")
        << "anterior" << EIO << "" << MsgAnteriorNaoAfastado.arg(de, para, pasta, razao);
    QTest::newRow("pasta sincronizada depois dos arquivos anteriores")
        << "pasta:anterior" << EIO << "" << MsgPastaAnterioresAfastados.arg(pasta, razao);
    QTest::newRow("novo identificador marcado pronto")
        << "pronto" << EIO << "" << MsgIdentificadorNaoPronto.arg(de, para, pasta, razao);
    QTest::newRow("pasta sincronizada depois do identificador pronto")
        << "pasta:pronto" << EIO << "" << MsgPastaIdentificadorPronto.arg(pasta, id + SufixoPronto, razao);
    QTest::newRow("novo arquivo em seu nome")
        << "novo" << EIO << "" << MsgNovoNaoColocado.arg(de, para, pasta, razao);
    QTest::newRow("pasta sincronizada depois dos novos arquivos")
        << "pasta:novo" << EIO << "" << MsgPastaNovosColocados.arg(pasta, razao);
    QTest::newRow("novo identificador em seu nome")
        << "identificador" << EIO << "" << MsgIdentificadorNaoColocado.arg(de, para, pasta, razao);
    QTest::newRow("última sincronização da pasta")
        << "pasta:identificador" << EIO << "" << MsgPastaIdentificadorColocado.arg(pasta, id, razao);
    const QString cheio =
        QStringLiteral("Erros ocorridos durante a gravação no dispositivo {PASTA} - Gravação não efetuada.");
    QTest::newRow("disco cheio ao gravar um temporário") << "temporario" << ENOSPC << "" << cheio;
    QTest::newRow("disco cheio ao pôr um novo arquivo em seu nome") << "novo" << ENOSPC << "" << cheio;
    QTest::newRow("cota excedida na última sincronização") << "pasta:identificador" << EDQUOT << "" << cheio;
    QTest::newRow("pasta no nome .anterior do identificador")
        << "idAnterior" << 0 << ".anterior"
        << MsgIdentificadorAnteriorNaoAfastado.arg(de, para, pasta, razao) + u' ' + MsgNomeOcupado;
    QTest::newRow("pasta no nome .pronto do identificador")
        << "pronto" << 0 << ".pronto" << MsgIdentificadorNaoPronto.arg(de, para, pasta, razao) + u' ' + MsgNomeOcupado;
}

void TstGravacaoFalhas::falhaNaTroca()
{
    QFETCH(QString, passo);
    QFETCH(int, erro);
    QFETCH(QString, plantada);
    QFETCH(QString, mensagem);
    Ambiente amb;
    QString destino;
    QMap<QString, QByteArray> anterior;
    CONFERE(gravadaEDeNovoValidada(amb, destino, anterior));
    const QString id = caminhoEm(destino, Identificador);
    if (!plantada.isEmpty())
        QVERIFY(QDir().mkpath(caminhoEm(id + plantada, QStringLiteral("do usuário"))));

    Passos passos(id);
    std::optional<duravel::Passo> falhou;
    {
        duravel::Observando o([&](const duravel::Passo& p) {
            if (passos.tipo(p) != passo || falhou)
                return 0;
            falhou = p;
            return erro;
        });
        QVERIFY(!entrega::gravarConjunto(Nome));
    }

    QVERIFY2(falhou, qPrintable(geral().gMsg));
    mensagem.replace(QStringLiteral("{de}"), QFileInfo(falhou->caminho).fileName())
        .replace(QStringLiteral("{para}"), QFileInfo(falhou->destino).fileName())
        .replace(QStringLiteral("{id}"), Identificador)
        .replace(QStringLiteral("{pasta}"), destino)
        .replace(QStringLiteral("{PASTA}"), destino.toUpper())
        .replace(QStringLiteral("{razao}"), duravel::textoErrno(erro ? erro : EISDIR));
    QCOMPARE(geral().gMsg, entrega::comNaoEfetuada(mensagem));
    QCOMPARE(conteudo(destino), anterior);
    nadaMarcado();
    if (!plantada.isEmpty())
        QVERIFY(QFileInfo::exists(caminhoEm(id + plantada, QStringLiteral("do usuário"))));
}

// The statuses' commit fails (another program reads the database), so the
// new identifier is withdrawn to ".pronto"; the folder sync after that fails
// too. The message says both, the files are kept (no identifier under its
// name, whose files a repair would remove), and the next repair gives the
// earlier set; the next recording then works.
void TstGravacaoFalhas::retiradaSemSincronizar()
{
    Ambiente amb;
    QString destino;
    QMap<QString, QByteArray> anterior;
    CONFERE(gravadaEDeNovoValidada(amb, destino, anterior));
    const QString id = caminhoEm(destino, Identificador);
    QVERIFY(geral().gConn->executar(QStringLiteral("PRAGMA busy_timeout = 0")));
    {
        const OutraConexao leitor(geral().gConn->caminho(), OutraConexao::Trava::Leitura);
        QVERIFY(leitor.ativa());
        Passos passos(id);
        bool falhou = false;
        duravel::Observando o([&](const duravel::Passo& p) {
            if (passos.tipo(p) != QLatin1String("pasta:retirada") || falhou)
                return 0;
            falhou = true;
            return EIO;
        });
        QVERIFY(!entrega::gravarConjunto(Nome));
        QVERIFY(falhou);
    }

    const QString& msg = geral().gMsg;
    const QString sincronia =
        QStringLiteral("a pasta %1 não pôde ser gravada em disco (%2)").arg(destino, duravel::textoErrno(EIO));
    QVERIFY2(msg.contains(QStringLiteral(" (fun_GravaImportados)\r\n")) && msg.contains(sincronia)
                 && msg.endsWith(QStringLiteral("\r\n") + entrega::MsgNaoEfetuada),
             qPrintable(msg));
    nadaMarcado();
    QVERIFY(!QFileInfo::exists(id));
    QVERIFY(QFileInfo::exists(id + entrega::SufixoPronto));
    QVERIFY(QFileInfo::exists(id + entrega::SufixoAnterior));

    entrega::NomesNaPasta nomes;
    QVERIFY(entrega::nomesNaPasta(destino, nomes));
    QString motivo;
    QVERIFY2(entrega::recuperarPasta(nomes, &motivo), qPrintable(motivo));
    QCOMPARE(conteudo(destino), anterior);
    QVERIFY(geral().gConn->executar(QStringLiteral("PRAGMA busy_timeout = 2000")));
    QVERIFY2(entrega::gravarConjunto(Nome), qPrintable(geral().gMsg));
    QCOMPARE(situacao(6).toInt(), 100);
    QCOMPARE(lerArquivo(caminhoEm(destino, QStringLiteral("11222333000181-TOBRI-86-LANCG-2025010120251231.txt"))),
             dadosDoTipo(6, centavos(5)));
}

// Another program writes to the declaration's database for a moment while
// the recording starts: the quick check waits for it, as the recording's
// own reads do, and the set is recorded.
void TstGravacaoFalhas::bancoTravadoPorUmInstante()
{
    Ambiente amb;
    QString destino;
    QMap<QString, QByteArray> anterior;
    CONFERE(gravadaEDeNovoValidada(amb, destino, anterior));
    bool ok = false;
    QVERIFY(gravarComBancoTravado(std::chrono::milliseconds(300), ok));
    QVERIFY2(ok, qPrintable(geral().gMsg));
    QCOMPARE(situacao(6).toInt(), 100);
}

// Another program holds the declaration's database longer than the quick
// check waits (the recording's own reads wait longer here): the database
// could not be checked, so nothing is recorded and nothing changes.
void TstGravacaoFalhas::bancoNaoVerificado()
{
    Ambiente amb;
    QString destino;
    QMap<QString, QByteArray> anterior;
    CONFERE(gravadaEDeNovoValidada(amb, destino, anterior));
    QVERIFY(geral().gConn->executar(QStringLiteral("PRAGMA busy_timeout = 20000")));
    bool ok = true;
    QVERIFY(gravarComBancoTravado(std::chrono::seconds(4), ok));
    QVERIFY(!ok);

    // The check's reason (the database's own text) between the two.
    const QString& msg = geral().gMsg;
    const QString inicio = entrega::MsgBancoNaoVerificado.arg(QString());
    const QString fim = QStringLiteral("\r\n") + entrega::MsgNaoEfetuada;
    QVERIFY2(msg.startsWith(inicio) && msg.endsWith(fim) && msg.size() > inicio.size() + fim.size()
                 && !msg.mid(inicio.size()).startsWith(u'\r'),
             qPrintable(msg));
    QCOMPARE(conteudo(destino), anterior);
    nadaMarcado();
}

void TstGravacaoFalhas::recusaNoCaminho_data()
{
    QTest::addColumn<bool>("registro");   // the register held, else the declaration's database
    QTest::addColumn<QString>("procedimento");
    QTest::newRow("banco da declaração") << false << "Verifica_Importados";
    QTest::newRow("registro das declarações") << true << "fun_Empresarial";
}

// After the destination is chosen, another program holds a database the
// recording reads first: the error of the reading procedure, and the
// recording's end of a refusal; nothing is written or marked.
void TstGravacaoFalhas::recusaNoCaminho()
{
    QFETCH(bool, registro);
    QFETCH(QString, procedimento);
    Ambiente amb;
    QString destino;
    QMap<QString, QByteArray> anterior;
    CONFERE(gravadaEDeNovoValidada(amb, destino, anterior));
    QVERIFY(geral().gConn->executar(QStringLiteral("PRAGMA busy_timeout = 0")));
    {
        const OutraConexao outra(registro ? caminhoRegistro() : geral().gConn->caminho(),
                                 OutraConexao::Trava::Exclusiva);
        QVERIFY(outra.ativa());
        QVERIFY(!entrega::gravarEntrega());
    }
    const QStringList linhas = geral().gMsg.split(QStringLiteral("\r\n"));
    QCOMPARE(linhas.size(), 3);
    QCOMPARE(linhas.at(0), QStringLiteral("cod.erro 70"));
    QVERIFY2(linhas.at(1).startsWith(QStringLiteral("msg. Erro: "))
                 && linhas.at(1).endsWith(QStringLiteral(" (") + procedimento + u')'),
             qPrintable(linhas.at(1)));
    QCOMPARE(linhas.at(2), entrega::MsgNaoEfetuada);
    QCOMPARE(conteudo(destino), anterior);
    nadaMarcado();
}

QTEST_MAIN(TstGravacaoFalhas)
#include "tst_gravacaoFalhas.moc"
