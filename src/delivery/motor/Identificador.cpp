/*
 * Builds the identifier file of a delivery set and the names of the set's files in a destination
 * folder, from the company and period held in geral(). Value totals are summed from staging tables
 * through gConn after semConexao confirms the connection is open; any failure leaves the message
 * in gMsg and returns false. textoIdentificador writes a "00" header, one "01" record per file
 * with its record count and rounded total, and a "99" trailer with the record count and the
 * version text.
 */
#include "Identificador.h"

#include "import/motor/Tabelas.h"
#include "platform/Cp1252.h"
#include "platform/CursorEspera.h"
#include "shell/Geral.h"
#include "shell/Servicos.h"

namespace entrega {

namespace {

// Both period dates as yyyyMMdd, joined with no separator: 16 characters shared by nomeFormato and
// nomeIdentificador.
QString periodoNome()
{
    const Geral& g = geral();
    return g.gPeriodoInicial.toString(QStringLiteral("yyyyMMdd")) + g.gPeriodoFinal.toString(QStringLiteral("yyyyMMdd"));
}

// Sum of a money column of a staging table; null (empty table) is 0.
bool lerSoma(Moeda& total, const QString& coluna, const QString& base, const QString& proc)
{
    Geral& g = geral();
    if (semConexao(proc))
        return false;
    CursorEspera espera;
    db::Erro e;
    const QVariant v = g.gConn->escalar(
        QStringLiteral("SELECT sum(%1) AS TotalValor FROM %2").arg(coluna, motor::nomeTabela(base)), {}, &e);
    if (!e.ok()) {
        cursorPadrao();
        // Fun_Ler_Saldos gets its own message, built from the error number and description; every
        // other caller gets the textoErro form.
        g.gMsg = proc == QLatin1String("Fun_Ler_Saldos")
                     ? QStringLiteral("Cód.erro ") + QString::number(e.numero, 'f', 0) + QStringLiteral("\r\nMsg. Erro: ")
                           + e.descricao + QStringLiteral(" (") + proc + u')'
                     : textoErro(e, proc);
        return false;
    }
    // The sum is taken as whole Moeda units; a null result, as from an empty table, becomes 0.
    total = Moeda::deUnidades(v.isNull() ? 0 : v.toLongLong());
    return true;
}

} // namespace

bool semConexao(const QString& proc)
{
    Geral& g = geral();
    if (g.gConn && g.gConn->aberta())
        return false;
    g.gMsg = textoErro(db::ErroBanco, TextoErroAbertura, proc);
    return true;
}

QByteArray identificadorTipo(qint16 tipo, qint16 in)
{
    switch (tipo) {
    case 1: return "PLCOG";
    case 2: return "PLCOA";
    // Only type 3 depends on the instruction: 68 gives one identifier, any other value the second.
    case 3: return in == 68 ? "CENTC" : "CENCD";
    case 4: return "CENTD";
    case 5: return "HISTP";
    case 6: return "LANCG";
    case 7: return "LANCA";
    case 8: return "SALMG";
    case 9: return "SALMA";
    // An unknown type still fills the five positions, with blanks, so the record keeps its width.
    default: return QByteArray(5, ' ');
    }
}

// Rounded from the quotient and remainder: adding half a cent first would
// overflow within half a cent of either end of the range.
int64_t centavosArredondados(Moeda total)
{
    const int64_t u = total.unidades();
    const int64_t q = u / 100;
    const int64_t r = u % 100;
    // Division truncates toward zero, so r carries the sign of u: 12350 gives q 123, r 50, result
    // 124; -12350 gives -124; 12349 gives 123.
    return r >= 50 ? q + 1 : r <= -50 ? q - 1 : q;
}

QByteArray centavos20(Moeda total)
{
    const int64_t c = centavosArredondados(total);
    // The sign takes one of the 20 positions: -1234 cents gives "-" followed by
    // 0000000000000001234.
    if (c < 0)
        return "-" + QByteArray::number(-c).rightJustified(19, '0', true);
    return QByteArray::number(c).rightJustified(20, '0', true);
}

QString versaoIdentificador()
{
    // Major zero-padded to two digits, then minor and revision written back to back, so 1.0.8
    // gives "01.08".
    return QStringLiteral("%1").arg(TOBRI_VERSAO_MAIOR, 2, 10, QLatin1Char('0')) + u'.'
        + QString::number(TOBRI_VERSAO_MENOR) + QString::number(TOBRI_VERSAO_REVISAO);
}

QString nomeFormato(const QString& abreviacao)
{
    const Geral& g = geral();
    return g.gCNPJNumeros + QStringLiteral("-TOBRI-") + QString::number(g.gIN) + u'-' + abreviacao + u'-'
        + periodoNome() + QStringLiteral(".fmt");
}

QString nomeEntrega(const QString& abreviacao)
{
    QString n = nomeFormato(abreviacao);
    // Drops ".fmt", so the delivered file differs from its format file only in the extension.
    n.chop(4);
    return n + QStringLiteral(".txt");
}

QString nomeIdentificador()
{
    const Geral& g = geral();
    // "00" takes the place of the abbreviation used in nomeFormato.
    return g.gCNPJNumeros + QStringLiteral("-TOBRI-") + QString::number(g.gIN) + QStringLiteral("-00-")
        + periodoNome() + QStringLiteral(".txt");
}

bool Fun_Ler_Lancamentos(Moeda& total, qint16 tipo)
{
    // Type 6 sums the general table; any other type sums the auxiliary one.
    return lerSoma(total, QStringLiteral("Valor"), tipo == 6 ? motor::TabLancGeral : motor::TabLancAux,
                   QStringLiteral("Fun_Ler_Lancamentos"));
}

bool Fun_Ler_Saldos(Moeda& total, qint16 tipo)
{
    return lerSoma(total, QStringLiteral("ValorDebitos"), tipo == 8 ? motor::TabSaldosGeral : motor::TabSaldosAux,
                   QStringLiteral("Fun_Ler_Saldos"));
}

QByteArray textoIdentificador(const QString& nomeEmpresarial, const QList<ArquivoDoConjunto>& arquivos)
{
    const Geral& g = geral();
    QByteArray r = "00";
    r += cp1252::codificar(g.gCNPJNumeros).leftJustified(14, ' ', true);
    // The name is cut to 60 characters before encoding, then padded or cut to exactly 60 bytes.
    r += cp1252::codificar(nomeEmpresarial.left(60)).leftJustified(60, ' ', true);
    r += cp1252::codificar(dataDdmmaaaa(g.gPeriodoInicial));
    r += cp1252::codificar(dataDdmmaaaa(g.gPeriodoFinal));
    r += "\r\n";
    for (const ArquivoDoConjunto& a : arquivos) {
        // gIN is written with no padding, followed by the five-byte type identifier.
        r += "01" + QByteArray::number(g.gIN) + identificadorTipo(a.tipo, g.gIN);
        r += QByteArray::number(a.regLidos).rightJustified(8, '0');
        // Only types 6 and above carry a total; the others get twenty zeros in its place.
        r += a.tipo >= 6 ? centavos20(a.total) : QByteArray(20, '0');
        r += "\r\n";
    }
    // The count adds the header and the trailer: three files give 00000005.
    r += "99" + QByteArray::number(arquivos.size() + 2).rightJustified(8, '0');
    r += cp1252::codificar(versaoIdentificador()) + "\r\n";
    return r;
}

} // namespace entrega
