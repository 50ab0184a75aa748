/*
 * Pre-checks a source file against the working layout kept in TbleiauteDIG for the current
 * declaration and gTipoArquivo. verificar runs the steps in a fixed order: the file must exist and
 * be non-empty, Tamanho_Registro sets gTamanhoARQ from the layout, valorDosLancamentos checks the
 * Valor field, and then the first line and the file size are measured against gTamanhoARQ. Each
 * database step first goes through conectado, and every failure is reported in gMsg.
 */
#include "PreChecagem.h"

#include "motor/Arquivos.h"
#include "platform/CursorEspera.h"
#include "shell/Geral.h"
#include "shell/Servicos.h"

#include <QFile>
#include <QFileInfo>

namespace prechecagem {

namespace {

// Parameters follow the order of FiltroLeiaute's placeholders: the declaration filter first, then
// the trailing TipoArquivo = ?.
QVariantList chaveTipo()
{
    return chaveDeclaracao(PeriodoComo::Ddmmaaaa) << geral().gTipoArquivo;
}

const QString FiltroLeiaute =
    QStringLiteral(" FROM TbleiauteDIG") + filtroDeclaracao() + QStringLiteral(" AND TipoArquivo = ?");

bool conectado(db::Erro& e)
{
    const Geral& g = geral();
    if (g.gConn && g.gConn->aberta())
        return true;
    // No database call was made, so the error is built here and reported in the same way as a
    // query failure.
    e = db::Erro{db::ErroBanco, db::TextoNaoAberto};
    return false;
}

} // namespace

bool Tamanho_Registro()
{
    Geral& g = geral();
    const QString proc = QStringLiteral("ERRO_Tamanho_Registro");
    db::Erro e;
    QVariant soma;
    // When not connected, e already holds the error and soma stays null, so the test below catches
    // it first.
    if (conectado(e))
        soma = g.gConn->escalar(QStringLiteral("SELECT sum(tamanho) AS TamanhoARQ") + FiltroLeiaute, chaveTipo(), &e);
    if (!e.ok()) {
        g.gMsg = textoErro(e, proc);
        return false;
    }
    // A null sum means the layout has no rows for this declaration and type.
    if (soma.isNull()) {
        g.gMsg = textoErro(94, QStringLiteral("Uso inválido de Null"), proc);
        return false;
    }
    const qint64 total = soma.toLongLong();
    // The range 1 to 32767 is what makes the cast to qint16 below exact.
    if (total <= 0 || total > 32767) {
        g.gMsg = textoErro(6, QStringLiteral("Estouro"), proc);
        return false;
    }
    g.gTamanhoARQ = qint16(total);
    return true;
}

bool valorDosLancamentos()
{
    Geral& g = geral();
    // Only type 6 has a Valor field to check; every other type passes.
    if (g.gTipoArquivo != 6)
        return true;
    db::Erro e;
    if (conectado(e)) {
        db::Consulta q(*g.gConn);
        // The name as the layout description keeps it: 15 characters, trimmed.
        if (q.preparar(QStringLiteral("SELECT Tamanho, Decimais") + FiltroLeiaute
                           + QStringLiteral(" AND trim(substr(NomeReduzido, 1, 15)) = 'Valor' ORDER BY codsequ LIMIT 1"),
                       &e)
            && q.executar(chaveTipo(), &e)) {
            if (q.proximo()) {
                const int largura = q.valor(0).toInt();
                const int decimais = q.valor(1).toInt();
                // Width 17 with 2 decimals passes; width 2 with 2 decimals, or any width with 0
                // decimals, fails.
                if (motor::valorEmDuasPartes(largura, decimais))
                    return true;
                g.gMsg = motor::textoValorSemDuasPartes(QStringLiteral("do leiaute"), largura, decimais);
                return false;
            }
            // Without the field there is no amount to split.
            if (!q.falhou())
                return true;
            e = q.erro();
        }
    }
    g.gMsg = textoErro(e);
    return false;
}

bool Posicao_inicial(qint16& posicao, qint16& tamanho)
{
    CursorEspera espera;
    Geral& g = geral();
    db::Erro e;
    if (conectado(e)) {
        db::Consulta q(*g.gConn);
        if (q.preparar(QStringLiteral("SELECT posicaoinicial, Tamanho") + FiltroLeiaute
                           + QStringLiteral(" AND codsequ = 2"),
                       &e)
            && q.executar(chaveTipo(), &e)) {
            if (q.proximo()) {
                posicao = qint16(q.valor(0).toInt());
                tamanho = qint16(q.valor(1).toInt());
                return true;
            }
            // A query that ran but returned no row is reported as error 3021 with this text.
            e = q.falhou() ? q.erro() : db::Erro{3021, QStringLiteral("BOF ou EOF é verdadeiro, ou o registro atual foi excluído. "
                                              "A operação solicitada requer um registro atual.")};
        }
    }
    // The cursor is restored before gMsg is set, on every failure path that reaches here.
    espera.restaurar();
    g.gMsg = textoErro(e);
    return false;
}

bool Tamanho_RegistroTexto(const QString& arquivo, qint64 limite, QByteArray& linha)
{
    Geral& g = geral();
    linha.clear();
    // Under gIN 68 field 2 must exist; its position and size are not used further here.
    if (g.gIN == 68) {
        qint16 posicao = 0, tamanho = 0;
        if (!Posicao_inicial(posicao, tamanho))
            return false;
    }
    CursorEspera espera;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        espera.restaurar();
        g.gMsg = f.exists() ? textoErro(75, QStringLiteral("Erro de acesso ao caminho/arquivo"))
                            : textoErro(53, QStringLiteral("Arquivo não encontrado"));
        return false;
    }
    // Enough bytes to tell a line of `limite` from a longer one.
    const qint64 quero = qMax<qint64>(0, limite) + 2;
    QByteArray bytes;
    // read may return fewer bytes than asked for, so it loops until the count is reached or the
    // file ends.
    while (bytes.size() < quero) {
        const QByteArray parte = f.read(quero - bytes.size());
        if (parte.isEmpty())
            break;
        bytes += parte;
    }
    if (f.error() != QFileDevice::NoError) {
        espera.restaurar();
        g.gMsg = textoErro(62, QStringLiteral("Entrada após o final do arquivo"));
        return false;
    }
    // A line ends only at CR LF; a lone CR or LF belongs to the line.
    const qsizetype fim = bytes.indexOf("\r\n");
    // With no CR LF in range, everything read counts as the line, so a line that is too long is
    // longer than limite.
    linha = fim >= 0 ? bytes.left(fim) : bytes;
    return true;
}

Resultado verificar(const QString& arquivo)
{
    Geral& g = geral();
    const QFileInfo info(arquivo);
    // This catches a missing path, a directory, or a file that cannot be read.
    if (!info.exists() || !info.isFile() || !info.isReadable())
        return Resultado::Inacessivel;
    const qint64 tamanho = info.size();
    if (tamanho == 0)
        return Resultado::Vazio;
    // The layout steps run first because they set gTamanhoARQ, which is used below.
    if (!Tamanho_Registro() || !valorDosLancamentos())
        return Resultado::ErroLeiaute;
    QByteArray linha;
    if (!Tamanho_RegistroTexto(arquivo, g.gTamanhoARQ, linha))
        return Resultado::ErroLeitura;
    if (linha.size() != g.gTamanhoARQ)
        return Resultado::TamanhoInvalido;
    // Every record, the last one included, must be gTamanhoARQ bytes plus CR LF: with 100-byte
    // records, 1020 bytes passes and 1021 fails.
    if (tamanho % (qint64(g.gTamanhoARQ) + 2) != 0)
        return Resultado::TamanhoInvalido;
    return Resultado::Aceito;
}

} // namespace prechecagem
