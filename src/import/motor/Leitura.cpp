/*
 * Reads the source file through LeitorLinhas and splits it at CR LF. LeitorLinhas keeps one buffer
 * of a block plus a maximum line, and refills it by moving the unread bytes to the front.
 * lerArquivo drives each line through the test's antecipar, testar and gravar callbacks, counting
 * good and bad records. It stops at the end, on cancel, on a wrong length, on a failed test or at
 * LimiteErros. Every exit goes through Saida, which commits the batch, closes the copy, takes its
 * digest and error, and closes the reader.
 */
#include "Leitura.h"

#include "Arquivos.h"

#include "platform/ArquivoDuravel.h"
#include "platform/Dialogos.h"
#include "platform/Digesto.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <cmath>
#include <cstring>

namespace motor {

namespace {
// Zero bytes give false without calling memchr.
bool temCrOuLf(const char* p, qsizetype n)
{
    return n > 0 && (std::memchr(p, '\r', n) || std::memchr(p, '\n', n));
}
} // namespace

// A negative maximum counts as 0, and a block is never under 4096 bytes.
LeitorLinhas::LeitorLinhas(qsizetype maxLinha, qsizetype bloco)
    : m_maxLinha(std::max<qsizetype>(maxLinha, 0))
    , m_bloco(std::max<qsizetype>(bloco, 4096))
{
}

LeitorLinhas::~LeitorLinhas()
{
    fechar();
}

void LeitorLinhas::definirCopia(QFile* copia)
{
    m_copia = copia;
    m_digesto = copia ? std::make_unique<digesto::Fluxo>() : nullptr;
}

QString LeitorLinhas::digestoCopia() const
{
    return m_digesto ? m_digesto->hex() : QString();
}

bool LeitorLinhas::abrir(const QString& caminho, QString& erro)
{
    fechar();
    m_arquivo.setFileName(caminho);
    if (!m_arquivo.open(QIODevice::ReadOnly)) {
        erro = duravel::motivoArquivo(m_arquivo);
        return false;
    }
    // With up to maxLinha + 1 unread bytes kept (a full line and its CR), each read still has room
    // for more than one block.
    m_buf.resize(m_bloco + m_maxLinha + 2);
    m_ini = m_fim = 0;
    m_eof = false;
    m_erro.clear();
    m_erroCopia.clear();
    // A fresh digest per open, so it covers only this file's copy.
    if (m_copia)
        m_digesto = std::make_unique<digesto::Fluxo>();
    return true;
}

void LeitorLinhas::fechar()
{
    if (m_arquivo.isOpen())
        m_arquivo.close();
    m_buf.clear();
    m_longa.clear();
    m_ini = m_fim = 0;
}

// Moves the unread bytes to the front and reads more after them.
bool LeitorLinhas::encher()
{
    if (m_eof)
        return false;
    char* b = m_buf.data();
    const qsizetype pendente = m_fim - m_ini;
    // The regions may overlap, hence memmove.
    if (m_ini > 0 && pendente > 0)
        std::memmove(b, b + m_ini, pendente);
    m_ini = 0;
    m_fim = pendente;
    const qint64 n = m_arquivo.read(b + m_fim, m_buf.size() - m_fim);
    // A read error also sets m_eof, so later calls return false without reading; proxima tells an
    // error from the end by m_erro.
    if (n < 0) {
        m_erro = duravel::motivoArquivo(m_arquivo);
        m_eof = true;
        return false;
    }
    if (n == 0) {
        m_eof = true;
        return false;
    }
    // After the first failed copy write neither the copy nor the digest is fed again, so the
    // digest covers exactly the bytes written.
    if (m_copia && m_erroCopia.isEmpty()) {
        if (duravel::escrever(*m_copia, b + m_fim, n, &m_erroCopia))
            m_digesto->alimentar(b + m_fim, n);
    }
    m_fim += n;
    return true;
}

bool LeitorLinhas::proxima(Registro& r)
{
    bool longa = false;        // the head went to m_longa, the rest is being skipped
    qint64 descartados = 0;    // bytes of this line already passed over
    bool crlf = false;
    // Where the search for LF resumes; the bytes before it held no LF that closes the line.
    qsizetype busca = m_ini;
    for (;;) {
        char* b = m_buf.data();
        // The first CR LF from the start of the line ends it.
        qsizetype fimLinha = -1;
        while (busca < m_fim) {
            const void* p = std::memchr(b + busca, '\n', m_fim - busca);
            if (!p)
                break;
            const qsizetype i = static_cast<const char*>(p) - b;
            // An LF at the line's first byte has no CR of this line before it, so it stays inside.
            // Example: "AB\nC\r\n" gives the line "AB\nC" with temCrLf true.
            if (i > m_ini && b[i - 1] == '\r') {
                fimLinha = i - 1;
                break;
            }
            busca = i + 1;
        }
        // At the end of the file the bytes left form a last line without CR LF; terminouEmCrLf is
        // then false.
        const bool fimArquivo = fimLinha < 0 && m_eof;
        if (fimLinha >= 0 || fimArquivo) {
            const qsizetype ate = fimLinha >= 0 ? fimLinha : m_fim;
            // Nothing left to return.
            if (fimArquivo && !longa && ate == m_ini)
                return false;
            const qsizetype n = ate - m_ini;
            if (!longa) {
                r.dados = b + m_ini;
                r.tamanho = n;
                r.guardado = n;
                r.temCrLf = temCrOuLf(b + m_ini, n);
            } else {
                r.dados = m_longa.data();
                // descartados counts the head too, so tamanho is the whole length; only the first
                // maxLinha + 1 bytes (guardado) are readable.
                r.tamanho = descartados + n;
                r.guardado = m_longa.size();
                r.temCrLf = crlf || temCrOuLf(b + m_ini, n);
            }
            // Steps past the CR LF; a last line without one leaves m_ini at m_fim.
            m_ini = fimLinha >= 0 ? fimLinha + 2 : m_fim;
            m_terminouEmCrLf = fimLinha >= 0;
            return true;
        }
        // The line goes on past the bytes in hand.
        const qsizetype pendente = m_fim - m_ini;
        // More than maxLinha + 1 bytes without a closing CR LF can no longer be a line of the
        // layout's length plus its CR.
        if (!longa && pendente > m_maxLinha + 1) {
            // Too long for any layout: keep its head, skip the rest while
            // noting a CR or LF in it. The last byte stays (it may be the CR of
            // the line's end).
            longa = true;
            m_longa = QByteArray(b + m_ini, m_maxLinha + 1);
        }
        if (longa && pendente > 1) {
            crlf = crlf || temCrOuLf(b + m_ini, pendente - 1);
            descartados += pendente - 1;
            // Example: with pendente 4,000, 3,999 bytes are counted as skipped and one byte stays
            // at m_ini; if it is a CR and the next read starts with LF, the pair is found.
            m_ini = m_fim - 1;
        }
        const qsizetype jaVisto = m_fim - m_ini;
        // A false return without an error means the end was reached; the next turn returns what is
        // left as the last line.
        if (!encher()) {
            if (!m_erro.isEmpty())
                return false;
        }
        // encher moved the bytes to the front, so the search is rebased on the new m_ini and
        // rescans only the last byte seen.
        busca = m_ini + std::max<qsizetype>(jaVisto - 1, 0);
    }
}

qint64 tamanhoArquivo(const QString& caminho)
{
    return QFileInfo(caminho).size();
}

QByteArrayView linhaAdiante(QByteArrayView adiante, const Registro& r, int k)
{
    // Each line takes its record length plus CR LF. Example: tamanho 80 and k = 2 start at 164 and
    // need 246 bytes in adiante.
    const qsizetype passo = r.tamanho + 2;
    const qsizetype ini = passo * k;
    if (r.tamanho <= 0 || ini + passo > adiante.size())
        return {};
    return adiante.sliced(ini, r.tamanho);
}

qint64 maximoBarra(qint64 tamanho, int tamanhoRegistro)
{
    // The 2 is the CR LF. Example: 10,200 bytes with 100-byte records give 100.
    const double d = static_cast<double>(tamanhoRegistro) + 2.0;
    return static_cast<qint64>(std::llround(static_cast<double>(tamanho) / d));
}

namespace {

// Ends the loop: commits the batch, closes the copy, shows the last progress.
class Saida {
public:
    Saida(Contexto& c, LeitorLinhas& l, QFile& copia) : m_c(c), m_l(l), m_copia(copia) {}
    bool operator()(bool resultado, Contexto::Fim fim)
    {
        // A failed commit turns any ending into Falha with a false result.
        m_c.fim = fim;
        if (!m_c.confirmarLote()) {
            resultado = false;
            m_c.fim = Contexto::Fim::Falha;
        }
        if (m_copia.isOpen()) {
            QString motivo;
            // The first copy error is kept: a close failure only when nothing was noted before.
            if (!duravel::fechar(m_copia, &motivo) && m_c.erroCopia.isEmpty())
                m_c.erroCopia = motivo;
            m_c.digestoCopia = m_l.digestoCopia();
        }
        if (m_c.erroCopia.isEmpty())
            m_c.erroCopia = m_l.erroCopia();
        m_l.fechar();
        if (fim != Contexto::Fim::Cancelado)   // Cancelar has set the bar back to 0
            m_c.painel.valorBarra(m_c.valorBarra);
        return resultado;
    }

private:
    Contexto& m_c;
    LeitorLinhas& m_l;
    QFile& m_copia;
};

} // namespace

bool lerArquivo(Contexto& ctx, const OpcoesLeitura& op, const TesteArquivo& teste)
{
    using Fim = Contexto::Fim;
    Geral& g = ctx.g;
    if (op.zerarContadores)
        g.gRegLidos = g.gRegCorretos = g.gRegErros = 0;
    const qsizetype tamanhoRegistro = std::max<qsizetype>(g.gTamanhoARQ, 0);
    LeitorLinhas leitor(tamanhoRegistro);
    QFile copia;
    Saida sair(ctx, leitor, copia);
    QString erro;
    if (!leitor.abrir(g.gArquivoOrigem, erro)) {
        ctx.falhar(textoErro(53, erro));
        return sair(false, Fim::Falha);
    }
    if (op.gravarCopia && !ctx.copiaTemporaria.isEmpty()) {
        // What stands at the name and cannot be cleared (a folder) stops
        // the run: it is never taken for the copy.
        QString motivo;
        if (!duravel::criarTemporario(copia, ctx.copiaTemporaria, &motivo)) {
            ctx.falhar(textoErro(75, MsgNaoGravado.arg(caminhoCopiaAceita(), motivo),
                                 QStringLiteral("Importar_Texto")));
            return sair(false, Fim::Falha);
        }
        leitor.definirCopia(&copia);
    }
    QElapsedTimer relogio;
    relogio.start();
    Registro r;
    auto parouNoTeste = [&]() {
        return sair(false, ctx.janelaFechada() ? Fim::JanelaFechada : Fim::Falha);
    };
    while (leitor.proxima(r)) {
        g.gRegLidos += 1;
        // The bar's value never goes past maximoBarra, even when there are more lines than the
        // size predicted.
        if (ctx.valorBarra < ctx.maximoBarra)
            ++ctx.valorBarra;
        r.bom = true;
        // The panel is updated and yields at most once per 50 ms.
        if (relogio.elapsed() >= 50) {
            ctx.painel.valorBarra(ctx.valorBarra);
            if (op.mostrarContagem)
                ctx.painel.status(QString::number(static_cast<qint64>(g.gRegLidos)));
            ctx.painel.rende();
            relogio.restart();
        }
        ctx.painel.registroLido(static_cast<qint64>(g.gRegLidos));
        if (ctx.painel.cancelar) {
            ctx.painel.cancelar = false;
            return sair(false, Fim::Cancelado);
        }
        // Of this check and the one after the length test, crLfAntesDoTamanho lets only one run.
        if (op.testarCrLf && op.crLfAntesDoTamanho && r.temCrLf && !ctx.erro(r, 49))
            return parouNoTeste();
        // A record is its bytes and a CR LF: a file that lost its last CR LF
        // after the pre-check is not accepted as whole records.
        if (r.tamanho != tamanhoRegistro || !leitor.terminouEmCrLf()) {
            // The batch is committed and the reader closed before the message is shown; this
            // ending returns false with no gMsg set here.
            sair(false, Fim::TamanhoErrado);
            dlg::MsgBox(TextoTamanhoErrado);
            ctx.painel.cancelar = false;
            return false;
        }
        if (op.testarCrLf && !op.crLfAntesDoTamanho && r.temCrLf && !ctx.erro(r, 49))
            return parouNoTeste();
        // Runs before the test, so the loads it asks for overlap this record's test and write.
        if (teste.antecipar)
            teste.antecipar(ctx, r, leitor.adiante());
        if (teste.testar && !teste.testar(ctx, r))
            return parouNoTeste();
        // ctx.erro in the test clears r.bom; at the LimiteErros-th bad record the loop ends with
        // true and Fim::Limite.
        if (!r.bom) {
            g.gRegErros += 1;
            if (g.gRegErros >= LimiteErros)
                return sair(true, Fim::Limite);
        } else {
            g.gRegCorretos += 1;
            if (teste.gravar && !teste.gravar(ctx, r))
                return parouNoTeste();
        }
        if (ctx.painel.cancelar) {
            ctx.painel.cancelar = false;
            return sair(false, Fim::Cancelado);
        }
    }
    // proxima returns false both at the end and on a read error; only erro() tells them apart.
    if (!leitor.erro().isEmpty()) {
        ctx.falhar(textoErro(57, leitor.erro()));
        return sair(false, Fim::Falha);
    }
    return sair(true, Fim::Normal);
}

} // namespace motor
