// The import's reading of a source file, against a CR LF splitter of its own:
// the pre-check (first line and size against the record length), the
// reading loop every record test runs (lines, the record length stop, a last
// line without CR LF, code 49 for a lone CR or LF, the counters, the limit of
// 100 bad records, the stops of a test and of Cancelar, the accepted copy
// written while reading and its digest), and the line reader alone with
// small blocks, so that lines cross block ends.
//
// Input: byte 0 the record length (1 to 12), byte 1 the loop's options and
// what stands before the bytes in the small-block reading, byte 2 where the
// first block ends in it; the rest is the source file. A line's first byte
// drives the test of the record: 'x' makes it bad, 'F' stops the run with a
// failure, 'K' presses Cancelar.
#include "Fuzz.h"

#include "import/PreChecagem.h"
#include "import/motor/Contexto.h"
#include "import/motor/Leitura.h"
#include "platform/Banco.h"
#include "platform/Dialogos.h"
#include "platform/Digesto.h"
#include "shell/Geral.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <utility>

namespace {

// Counts the messages shown; answers OK.
class Mensagens : public dlg::Dialogos {
public:
    QStringList textos;
    int mensagem(const dlg::Mensagem& m) override
    {
        textos << m.texto;
        return dlg::RespOk;
    }
    bool dialogoImpressora(QPrinter&) override { return false; }
};

struct Ambiente {
    // TMPDIR=/dev/shm makes the files of a long run cheaper.
    QTemporaryDir pasta{QDir::tempPath() + QStringLiteral("/fuzz_leitura-XXXXXX")};
    Mensagens mensagens;
    QString origem, copia, origemBlocos, copiaBlocos;
};

Ambiente* amb = nullptr;

QByteArray hex(QByteArrayView b)
{
    return b.toByteArray().toHex();
}

QByteArray lerTudo(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        fuzz::falhar(__FILE__, __LINE__, "abrir", QFile::encodeName(caminho));
    return f.readAll();
}

void gravar(const QString& caminho, QByteArrayView bytes)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes.data(), bytes.size()) != bytes.size())
        fuzz::falhar(__FILE__, __LINE__, "gravar", QFile::encodeName(caminho));
}

// ---- the model ----

// Lines end at CR LF only; what follows the last CR LF is a line when it is
// not empty.
QList<QByteArray> dividir(QByteArrayView b)
{
    QList<QByteArray> linhas;
    qsizetype ini = 0;
    for (qsizetype i = 0; i + 1 < b.size();) {
        if (b[i] == '\r' && b[i + 1] == '\n') {
            linhas << b.sliced(ini, i - ini).toByteArray();
            ini = i = i + 2;
        } else {
            ++i;
        }
    }
    if (ini < b.size())
        linhas << b.sliced(ini).toByteArray();
    return linhas;
}

bool temCrOuLf(QByteArrayView l)
{
    return l.contains('\r') || l.contains('\n');
}

using Codigos = QList<std::pair<qint64, int>>;

struct Esperado {
    bool resultado = true;
    motor::Contexto::Fim fim = motor::Contexto::Fim::Normal;
    qint64 lidos = 0, corretos = 0, erros = 0;
    Codigos codigos;
    bool mensagemTamanho = false;
    QString msg;
};

// A record is its bytes and a CR LF: the last line, when the file does not
// end in CR LF, is of the wrong length whatever its own.
Esperado simular(const QList<QByteArray>& linhas, bool ultimaSemCrLf, int tamanho, const motor::OpcoesLeitura& op)
{
    using Fim = motor::Contexto::Fim;
    Esperado e;
    for (const QByteArray& l : linhas) {
        ++e.lidos;
        const bool semCrLf = ultimaSemCrLf && e.lidos == linhas.size();
        bool ruim = false;
        const bool crlf = op.testarCrLf && temCrOuLf(l);
        if (crlf && op.crLfAntesDoTamanho) {
            e.codigos << std::pair{e.lidos, 49};
            ruim = true;
        }
        if (l.size() != tamanho || semCrLf) {
            e.resultado = false;
            e.fim = Fim::TamanhoErrado;
            e.mensagemTamanho = true;
            return e;
        }
        if (crlf && !op.crLfAntesDoTamanho) {
            e.codigos << std::pair{e.lidos, 49};
            ruim = true;
        }
        const char c = l[0];
        if (c == 'F') {
            e.resultado = false;
            e.fim = Fim::Falha;
            e.msg = QStringLiteral("parada");
            return e;
        }
        if (c == 'x')
            ruim = true;
        if (ruim) {
            if (++e.erros >= motor::LimiteErros) {
                e.fim = Fim::Limite;
                return e;
            }
        } else {
            ++e.corretos;
        }
        if (c == 'K') {
            e.resultado = false;
            e.fim = Fim::Cancelado;
            return e;
        }
    }
    return e;
}

// The pre-check: the first line (up to its CR LF) has the record length and
// the file is whole records of the length plus CR LF.
prechecagem::Resultado preChecagemModelo(QByteArrayView b, const QList<QByteArray>& linhas, int tamanho)
{
    if (b.isEmpty())
        return prechecagem::Resultado::Vazio;
    if (linhas.first().size() == tamanho && b.size() % (tamanho + 2) == 0)
        return prechecagem::Resultado::Aceito;
    return prechecagem::Resultado::TamanhoInvalido;
}

// ---- the runs ----

Codigos codigosGravados()
{
    Codigos r;
    QSqlQuery q(geral().gConn->banco());
    q.exec(QStringLiteral("SELECT NroRegistro, CodigoErro FROM tbDetalheErros ORDER BY rowid"));
    while (q.next())
        r << std::pair{q.value(0).toLongLong(), q.value(1).toInt()};
    return r;
}

// Count per code, as the error summary keeps it.
QMap<int, int> contagens(const Codigos& c)
{
    QMap<int, int> m;
    for (const auto& [nro, codigo] : c)
        ++m[codigo];
    return m;
}

QMap<int, int> contagensGravadas()
{
    QMap<int, int> m;
    QSqlQuery q(geral().gConn->banco());
    q.exec(QStringLiteral("SELECT CodigoErro, QuantidadeReg FROM TbErrosImportacao"));
    while (q.next())
        m[q.value(0).toInt()] += q.value(1).toInt();
    return m;
}

QByteArray descrever(const Codigos& c)
{
    QByteArray s;
    for (const auto& [nro, codigo] : c)
        s += QByteArray::number(nro) + ":" + QByteArray::number(codigo) + " ";
    return s;
}

void provarPreChecagem(QByteArrayView fonte, const QList<QByteArray>& linhas, int tamanho)
{
    Geral& g = geral();
    if (!g.gConn->executar(QStringLiteral("UPDATE TbleiauteDIG SET Tamanho = ?"), {tamanho}))
        fuzz::falhar(__FILE__, __LINE__, "UPDATE TbleiauteDIG", {});
    g.gMsg.clear();
    const prechecagem::Resultado r = prechecagem::verificar(amb->origem);
    const prechecagem::Resultado esperado = preChecagemModelo(fonte, linhas, tamanho);
    FUZZ_EXIGIR(r == esperado, "obtido " + QByteArray::number(int(r)) + " esperado " + QByteArray::number(int(esperado))
                                   + " " + g.gMsg.toUtf8());
    if (!fonte.isEmpty())
        FUZZ_EXIGIR(g.gTamanhoARQ == tamanho, QByteArray::number(g.gTamanhoARQ));
}

motor::Contexto::Fim provarLeitura(QByteArrayView fonte, const QList<QByteArray>& linhas, int tamanho,
                                   const motor::OpcoesLeitura& op)
{
    using Fim = motor::Contexto::Fim;
    Geral& g = geral();
    g.gArquivoOrigem = amb->origem;
    g.gTamanhoARQ = static_cast<qint16>(tamanho);
    g.gMsg.clear();
    amb->mensagens.textos.clear();
    QFile::remove(amb->copia);

    const Esperado e = simular(linhas, !fonte.endsWith("\r\n"), tamanho, op);
    motor::Painel painel;
    bool resultado = false;
    Fim fim = Fim::Nenhum;
    QString digestoCopia, erroCopia;
    qint64 valorBarra = 0;
    const qint64 maximo = motor::maximoBarra(fonte.size(), tamanho);
    {
        motor::Contexto ctx(painel);
        ctx.copiaTemporaria = amb->copia;
        ctx.maximoBarra = maximo;
        motor::TesteArquivo teste;
        teste.testar = [&linhas](motor::Contexto& c, motor::Registro& r) {
            const auto n = static_cast<qsizetype>(c.g.gRegLidos);
            FUZZ_EXIGIR(n >= 1 && n <= linhas.size(), QByteArray::number(n));
            const QByteArray& l = linhas[n - 1];
            FUZZ_EXIGIR(r.linha() == l && r.tamanho == l.size() && r.guardado == l.size(),
                        "registro " + QByteArray::number(n) + ": " + hex(r.linha()) + " esperado " + hex(l));
            FUZZ_EXIGIR(r.temCrLf == temCrOuLf(l), "registro " + QByteArray::number(n));
            switch (l[0]) {
            case 'F':
                return c.falhar(QStringLiteral("parada"));
            case 'x':   // bad without a code of its own (recording one is not the loop's work)
                r.bom = false;
                break;
            case 'K':
                c.painel.cancelar = true;
                break;
            default:
                break;
            }
            return true;
        };
        resultado = motor::lerArquivo(ctx, op, teste);
        fim = ctx.fim;
        digestoCopia = ctx.digestoCopia;
        erroCopia = ctx.erroCopia;
        valorBarra = ctx.valorBarra;
    }

    const QByteArray caso = "fim " + QByteArray::number(int(fim)) + " esperado " + QByteArray::number(int(e.fim));
    FUZZ_EXIGIR(resultado == e.resultado && fim == e.fim, caso);
    FUZZ_EXIGIR(static_cast<qint64>(g.gRegLidos) == e.lidos, caso + " lidos " + QByteArray::number(g.gRegLidos));
    FUZZ_EXIGIR(static_cast<qint64>(g.gRegCorretos) == e.corretos,
                caso + " corretos " + QByteArray::number(g.gRegCorretos));
    FUZZ_EXIGIR(static_cast<qint64>(g.gRegErros) == e.erros, caso + " erros " + QByteArray::number(g.gRegErros));
    FUZZ_EXIGIR(valorBarra == std::min(e.lidos, maximo), QByteArray::number(valorBarra));
    FUZZ_EXIGIR(g.gMsg == e.msg, g.gMsg.toUtf8());
    const QStringList mensagens = e.mensagemTamanho ? QStringList{motor::TextoTamanhoErrado} : QStringList{};
    FUZZ_EXIGIR(amb->mensagens.textos == mensagens, amb->mensagens.textos.join(u'|').toUtf8());

    const Codigos gravados = codigosGravados();
    FUZZ_EXIGIR(gravados == e.codigos, descrever(gravados) + "esperado " + descrever(e.codigos));
    FUZZ_EXIGIR(contagensGravadas() == contagens(e.codigos), descrever(e.codigos));
    if (!g.gConn->executarScript(QStringLiteral("DELETE FROM tbDetalheErros; DELETE FROM TbErrosImportacao;")))
        fuzz::falhar(__FILE__, __LINE__, "DELETE", {});

    // The copy holds the bytes read so far, its digest theirs; read to the
    // end (the only end that can leave the file accepted) it is the source.
    FUZZ_EXIGIR(erroCopia.isEmpty(), erroCopia.toUtf8());
    if (op.gravarCopia) {
        const QByteArray copia = lerTudo(amb->copia);
        FUZZ_EXIGIR(fonte.startsWith(copia), hex(copia));
        FUZZ_EXIGIR(digestoCopia == digesto::de(copia), digestoCopia.toLatin1());
        if (fim == Fim::Normal) {
            FUZZ_EXIGIR(copia == fonte, hex(copia));
            FUZZ_EXIGIR(digestoCopia == digesto::de(fonte), digestoCopia.toLatin1());
        }
    } else {
        FUZZ_EXIGIR(!QFile::exists(amb->copia), "copia sem pedido");
        FUZZ_EXIGIR(digestoCopia.isEmpty(), digestoCopia.toLatin1());
    }
    return fim;
}

// The line reader alone with its smallest block, after `antes`, so that the
// lines of the input cross the ends of blocks.
void provarBlocos(QByteArrayView fonte, int tamanho, int modo, int deslocamento)
{
    const int bloco = 4096;
    const qsizetype n = bloco - 200 + deslocamento;
    QByteArray antes;
    switch (modo) {
    case 1:   // one line running into the input
        antes = QByteArray(n, 'a');
        break;
    case 2:   // one line longer than two blocks
        antes = QByteArray(2 * bloco + n, 'b');
        break;
    default:  // a few lines, the last one cut
        while (antes.size() < n)
            antes += QByteArray(250, 'r') + "\r\n";
        antes.truncate(n);
        break;
    }
    const QByteArray bytes = antes + fonte.toByteArray();
    const QList<QByteArray> linhas = dividir(bytes);
    gravar(amb->origemBlocos, bytes);

    QFile copia(amb->copiaBlocos);
    if (!copia.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fuzz::falhar(__FILE__, __LINE__, "copia", {});
    motor::LeitorLinhas leitor(tamanho, bloco);
    leitor.definirCopia(&copia);
    QString erro;
    FUZZ_EXIGIR(leitor.abrir(amb->origemBlocos, erro), erro.toUtf8());
    motor::Registro r;
    qsizetype i = 0;
    while (leitor.proxima(r)) {
        FUZZ_EXIGIR(i < linhas.size(), QByteArray::number(i));
        const QByteArray& l = linhas[i];
        const QByteArray id = "linha " + QByteArray::number(i + 1) + " de " + QByteArray::number(l.size());
        FUZZ_EXIGIR(r.tamanho == l.size(), id + " lida com " + QByteArray::number(r.tamanho));
        FUZZ_EXIGIR(r.temCrLf == temCrOuLf(l), id);
        // A line up to one byte past the record length is held whole; a
        // longer one keeps at least that much of its head.
        if (l.size() <= tamanho + 1)
            FUZZ_EXIGIR(r.guardado == l.size(), id + " guardados " + QByteArray::number(r.guardado));
        else
            FUZZ_EXIGIR(r.guardado >= tamanho + 1 && r.guardado <= l.size(),
                        id + " guardados " + QByteArray::number(r.guardado));
        FUZZ_EXIGIR(l.startsWith(r.linha()), id + ": " + hex(r.linha()));
        FUZZ_EXIGIR(leitor.terminouEmCrLf() == (i + 1 < linhas.size() || bytes.endsWith("\r\n")), id);
        ++i;
    }
    FUZZ_EXIGIR(leitor.erro().isEmpty(), leitor.erro().toUtf8());
    FUZZ_EXIGIR(i == linhas.size(), QByteArray::number(i) + " de " + QByteArray::number(linhas.size()));
    const QString digesto = leitor.digestoCopia();
    leitor.fechar();
    copia.close();
    FUZZ_EXIGIR(leitor.erroCopia().isEmpty(), leitor.erroCopia().toUtf8());
    FUZZ_EXIGIR(lerTudo(amb->copiaBlocos) == bytes, "copia");
    FUZZ_EXIGIR(digesto == digesto::de(bytes), digesto.toLatin1());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: Qt's statics may go first at exit.
    static QApplication* app = new QApplication(*argc, *argv);
    (void)app;
    amb = new Ambiente;
    if (!amb->pasta.isValid())
        fuzz::falhar(__FILE__, __LINE__, "pasta temporaria", {});
    dlg::definirDialogos(&amb->mensagens);
    const QDir d(amb->pasta.path());
    amb->origem = d.filePath(QStringLiteral("origem.txt"));
    amb->copia = d.filePath(QStringLiteral("copia.tmp"));
    amb->origemBlocos = d.filePath(QStringLiteral("blocos.txt"));
    amb->copiaBlocos = d.filePath(QStringLiteral("blocos.tmp"));

    // The declaration in hand: its layout (one field, whose size is the
    // record length) and the error lists the loop writes to.
    Geral& g = geral();
    g.gIN = 86;
    g.gTipoArquivo = 8;
    g.gCNPJ = QStringLiteral("11.222.333/0001-81");
    g.gPeriodoInicial = QDate(2008, 1, 1);
    g.gPeriodoFinal = QDate(2008, 12, 31);
    g.gConn = std::make_unique<db::Conexao>();
    db::Erro e;
    if (!g.gConn->criar(d.filePath(QStringLiteral("declaracao.mdb")), &e)
        || !g.gConn->executarScript(
            QStringLiteral("PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY; PRAGMA locking_mode = EXCLUSIVE;"
                           "CREATE TABLE TbleiauteDIG (codsequ INTEGER, INarquivo INTEGER, CNPJ TEXT,"
                           " periodoinicial TEXT, periodofinal TEXT, TipoArquivo INTEGER, NomeCampo TEXT,"
                           " NomeReduzido TEXT, PosicaoInicial INTEGER, Tamanho INTEGER, Decimais INTEGER, tipo TEXT);"
                           "INSERT INTO TbleiauteDIG VALUES (1, 86, '11.222.333/0001-81', '01012008', '31122008', 8,"
                           " 'Registro', 'Registro', 1, 1, 0, 'ASCII');"
                           "CREATE TABLE TbErrosImportacao (CNPJ TEXT, periodoinicial TEXT, periodofinal TEXT,"
                           " TipoArquivo INTEGER, CodigoErro INTEGER, QuantidadeReg INTEGER);"
                           "CREATE TABLE tbDetalheErros (Quebra INTEGER, INarquivo INTEGER, TipoArquivo INTEGER,"
                           " CNPJ TEXT, periodoinicial TEXT, periodofinal TEXT, NroRegistro INTEGER,"
                           " CodigoErro INTEGER, ativo INTEGER DEFAULT 0);"),
            &e))
        fuzz::falhar(__FILE__, __LINE__, "banco", e.descricao.toUtf8());
    // The connection closes before Qt's own statics go, then the folder.
    std::atexit([] {
        reiniciaGeral();
        dlg::definirDialogos(nullptr);
        delete amb;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    fuzz::Bytes in(dados, tamanho);
    const int registro = 1 + in.u8() % 12;
    const uint8_t opcoes = in.u8();
    const int deslocamento = in.u8();
    const QByteArray fonte = in.resto();

    motor::OpcoesLeitura op;
    op.testarCrLf = opcoes & 1;
    op.crLfAntesDoTamanho = opcoes & 2;
    op.gravarCopia = opcoes & 4;
    op.mostrarContagem = opcoes & 8;

    gravar(amb->origem, fonte);
    const QList<QByteArray> linhas = dividir(fonte);
    provarPreChecagem(fonte, linhas, registro);
    // A file the loop read to its end is whole records, each with its CR LF,
    // as the pre-check requires: a file changed after it is no exception.
    if (provarLeitura(fonte, linhas, registro, op) == motor::Contexto::Fim::Normal)
        FUZZ_EXIGIR(fonte.size() == linhas.size() * (registro + 2), QByteArray::number(linhas.size()));
    provarBlocos(fonte, registro, (opcoes >> 4) % 3, deslocamento);
    return 0;
}
