/*
 * Fills tbAcompanhamento with line-by-line listings of the delivered files and reads it back as
 * one sheet per file type. preencherAcompanhamento, in a single transaction, empties the table,
 * lists the current declaration's generated files with Situacao 100, and for each file still on
 * disk inserts through Gravador its .fmt layout lines and then its first and last records.
 * lerAcompanhamento groups the rows by tipo, and esvaziarAcompanhamento empties the table.
 * Failures leave their text in geral().gMsg, tagged with Proc.
 */
#include "Acompanhamento.h"

#include "Gravacao.h"
#include "LinhasEntregues.h"

#include "platform/Cp1252.h"
#include "platform/CursorEspera.h"
#include "shell/Geral.h"
#include "shell/Servicos.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace entrega {

namespace {

const QString Proc = QStringLiteral("Fun_GerarRelatorio");

// Inserts the lines of one file, the declaration key and the file's values
// repeated on each.
class Gravador {
public:
    // Holds the caller's error object by reference, so failed inserts are reported through the
    // caller's e.
    Gravador(db::Conexao& c, db::Erro& e) : m_q(c), m_e(e) {}
    bool preparar()
    {
        return m_q.preparar(QStringLiteral("INSERT INTO tbAcompanhamento (INarquivo, CNPJ, periodoinicial, "
                                           "periodofinal, tipo, NomeArquivo, QtdPaginas, RegistroDump, QtdVolumes, "
                                           "QtdRegistros, Tamanho) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                            &m_e);
    }
    // Must be called before linha for each file. Given the INSERT order, the key fills the first
    // four columns, index 7 is RegistroDump and QtdVolumes is always 0.
    void arquivo(int tipo, const QString& nome, qint32 paginas, qint32 registros, qint64 tamanho)
    {
        m_valores = chaveDeclaracao();
        m_valores << tipo << nome << paginas << QString() << 0 << registros << tamanho;
    }
    bool linha(const QString& texto)
    {
        // Only the dumped text changes between the rows of one file.
        m_valores[7] = texto;
        ++m_linhas;
        return m_q.executar(m_valores, &m_e);
    }
    qint64 linhas() const { return m_linhas; }

private:
    db::Consulta m_q;
    db::Erro& m_e;
    QVariantList m_valores;
    qint64 m_linhas = 0;
};

bool falhaLeitura(const QString& caminho, const QString& motivo)
{
    geral().gMsg = textoErro(75, motivo + QStringLiteral(": ") + caminho, Proc);
    return false;
}

// GravaLeiaute: the .fmt beside the delivered file, its first line replaced by the heading.
bool gravarLeiaute(Gravador& g, const QString& entregue, bool& erroBanco)
{
    // Swaps the last four characters, so "C:/x/ARQ.txt" becomes "C:/x/ARQ.fmt".
    const QString fmt = entregue.left(entregue.size() - 4) + QStringLiteral(".fmt");
    // A missing layout file is not an error; the dump simply has no layout section.
    if (!QFileInfo(fmt).isFile())
        return true;
    LinhasEntregues l(fmt);
    if (!l.abrir())
        return falhaLeitura(fmt, l.erro());
    QByteArray linha;
    bool primeira = true;
    while (l.proxima(linha)) {
        // The layout's own first line is replaced by CabecalhoLeiaute; the other lines are decoded
        // from CP1252.
        if (!g.linha(primeira ? CabecalhoLeiaute : cp1252::decodificar(linha))) {
            erroBanco = true;
            return false;
        }
        primeira = false;
    }
    // proxima returns false both at the end of the file and on failure, and only erro tells the
    // two apart.
    if (!l.erro().isEmpty())
        return falhaLeitura(fmt, l.erro());
    return true;
}

bool gravarArquivo(Gravador& g, int tipo, const QString& caminho, bool& erroBanco)
{
    LinhasEntregues l(caminho);
    if (!l.abrir())
        return falhaLeitura(caminho, l.erro());
    const qint64 tamanho = QFileInfo(caminho).size();
    QByteArray linha;
    // An empty file leaves linha empty without an error, so comprimento is 0.
    if (!l.proxima(linha) && !l.erro().isEmpty())
        return falhaLeitura(caminho, l.erro());
    const qint64 comprimento = linha.size();
    // Estimates the record count from fixed-length lines plus a two-byte line break. A size of
    // 8200 with 80-byte lines gives 8200/82 = 100 records, and an empty file gives 0.
    const qint64 registros = std::llround(static_cast<double>(tamanho) / static_cast<double>(comprimento + 2));
    // The first record of the trailing block, so the last 30 are shown without overlapping the
    // first 30. With 100 records this is 71; with 40 it is 31, so every record shows; with 20 it
    // is never reached and no TituloUltimos is written.
    const qint64 ultimos = std::max<qint64>(registros - 29, 31);
    // Pages are derived from the line length: 79 bytes give 1 and 80 give 2.
    g.arquivo(tipo, QFileInfo(caminho).fileName(), static_cast<qint32>(comprimento / 80 + 1),
              static_cast<qint32>(registros), tamanho);
    if (!gravarLeiaute(g, caminho, erroBanco))
        return false;
    auto inserir = [&](const QString& t) {
        if (g.linha(t))
            return true;
        erroBanco = true;
        return false;
    };
    if (!inserir(QStringLiteral(" ")) || !inserir(TituloPrimeiros))
        return false;
    for (qint64 i = 1; i <= registros; ++i) {
        if (i == ultimos && (!inserir(QStringLiteral(" ")) || !inserir(TituloUltimos)))
            return false;
        if ((i <= 30 || i >= ultimos) && !inserir(cp1252::decodificar(linha)))
            return false;
        // The next line is read only while records remain; a file shorter than estimated ends the
        // loop early without an error.
        if (i < registros && !l.proxima(linha)) {
            if (!l.erro().isEmpty())
                return falhaLeitura(caminho, l.erro());
            break;
        }
    }
    return true;
}

} // namespace

bool Verifica_ImportadosAcompanhamento(QString& mensagem)
{
    mensagem.clear();
    Marcas marcas{};
    if (!lerMarcas({100}, marcas))
        return false;
    // A false return only means the marks could not be read; otherwise any blocking condition is
    // returned in mensagem.
    mensagem = mensagemPrecondicao(marcas, MsgAcompanhamento, MsgAcompanhamento);
    return true;
}

bool preencherAcompanhamento(qint64& linhas)
{
    Geral& g = geral();
    linhas = 0;
    if (!g.gConn || !g.gConn->aberta()) {
        g.gMsg = textoErro(db::ErroBanco, TextoErroAbertura, Proc);
        return false;
    }
    CursorEspera espera;
    db::Erro e;
    db::Transacao t(*g.gConn, &e);
    // Clears the whole table, not just the current declaration's rows.
    bool erroBanco = !t.ativa() || !g.gConn->executar(QStringLiteral("DELETE FROM tbAcompanhamento"), {}, &e);
    // Traz_ArquivoGerado
    QList<QPair<int, QString>> gerados;
    if (!erroBanco) {
        db::Consulta q(*g.gConn);
        if (q.preparar(QStringLiteral("SELECT tipo, ArquivoGerado FROM tbImportados") + filtroDeclaracao()
                           + QStringLiteral(" AND Situacao = 100 ORDER BY tipo"),
                       &e)
            && q.executar(chaveDeclaracao(), &e)) {
            while (q.proximo())
                gerados << qMakePair(q.valor(0).toInt(), q.valor(1).toString().trimmed());
            if (q.falhou()) {
                e = q.erro();
                erroBanco = true;
            }
        } else {
            erroBanco = true;
        }
    }
    Gravador gravador(*g.gConn, e);
    if (!erroBanco && !gravador.preparar())
        erroBanco = true;
    bool ok = !erroBanco;
    // Stops at the first failure. erroBanco separates database failures from read failures, whose
    // message falhaLeitura has already written to gMsg.
    for (const auto& [tipo, caminho] : gerados) {
        if (!ok)
            break;
        // A delivered file removed since is left out.
        if (caminho.isEmpty() || !QFileInfo(caminho).isFile())
            continue;
        ok = gravarArquivo(gravador, tipo, caminho, erroBanco);
    }
    if (ok && !t.confirmar(&e)) {
        ok = false;
        erroBanco = true;
    }
    if (!ok) {
        t.desfazer();
        // Restores the cursor on the failure path before any message can be shown.
        cursorPadrao();
        // Only database failures overwrite gMsg here, so a read failure keeps its file-specific
        // text.
        if (erroBanco)
            g.gMsg = textoErro(e, Proc);
        return false;
    }
    // Reports the number of rows passed to the INSERT.
    linhas = gravador.linhas();
    return true;
}

bool lerAcompanhamento(const QString& nome, QList<FolhaAcompanhamento>& folhas)
{
    Geral& g = geral();
    folhas.clear();
    db::Erro e;
    db::Consulta q(*g.gConn);
    if (q.preparar(QStringLiteral("SELECT a.tipo, a.CNPJ, t.Descricao, a.NomeArquivo, a.QtdPaginas, a.QtdVolumes, "
                                  "a.QtdRegistros, a.Tamanho, a.RegistroDump FROM tbAcompanhamento AS a "
                                  "LEFT JOIN tbTipoArquivos AS t ON t.TipoArquivo = a.tipo "
                                  "ORDER BY a.tipo, a.codsequ"),
                   &e)
        && q.executar(&e)) {
        while (q.proximo()) {
            const qint16 tipo = static_cast<qint16>(q.valor(0).toInt());
            // A new sheet starts when tipo changes. Its header fields come from the first row of
            // that type, and every row adds its RegistroDump line.
            if (folhas.isEmpty() || folhas.last().tipo != tipo) {
                FolhaAcompanhamento f;
                f.tipo = tipo;
                f.cnpj = q.valor(1).toString();
                // The name comes from the caller, not from the table.
                f.nome = nome;
                f.descricao = q.valor(2).toString();
                f.nomeArquivo = q.valor(3).toString();
                f.qtdPaginas = q.valor(4).toInt();
                f.qtdVolumes = q.valor(5).toInt();
                f.qtdRegistros = q.valor(6).toInt();
                f.tamanho = q.valor(7).toLongLong();
                folhas << f;
            }
            folhas.last().linhas << q.valor(8).toString();
        }
        if (!q.falhou())
            return true;
        e = q.erro();
    }
    g.gMsg = textoErro(e, Proc);
    return false;
}

bool esvaziarAcompanhamento()
{
    Geral& g = geral();
    db::Erro e;
    db::Transacao t(*g.gConn, &e);
    // Empties the table in its own transaction and commits only if the delete succeeds.
    if (t.ativa() && g.gConn->executar(QStringLiteral("DELETE FROM tbAcompanhamento"), {}, &e) && t.confirmar(&e))
        return true;
    g.gMsg = textoErro(e, Proc);
    return false;
}

} // namespace entrega
