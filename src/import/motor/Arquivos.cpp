/*
 * Names and writes the accepted files of an import in the data folder: the copy of the source
 * (.txt for type 6, .imp otherwise), its .lay layout description, and the row in tbImportados.
 * Importar_Texto puts the copy in place, Importar_leiaute writes the .lay from the layout and
 * gTamanhoARQ, and GravaImportados records the counters with the digests both took. lerLay and
 * DescricaoLay::campo read a .lay back using the same fixed columns textoLeiaute writes.
 */
#include "Arquivos.h"

#include "Tabelas.h"

#include "platform/ArquivoDuravel.h"
#include "platform/Cp1252.h"
#include "platform/Digesto.h"
#include "platform/Pastas.h"
#include "shell/Servicos.h"

#include <QFile>
#include <QFileInfo>

#include <climits>


namespace motor {

// CNPJ digits, "-TOBRI-", the type as two digits (6 gives "06"), "-", then both period dates as
// yyyyMMdd.
QString nomeBaseAceito(qint16 tipo)
{
    const Geral& g = geral();
    return g.gCNPJNumeros + QStringLiteral("-TOBRI-") + QStringLiteral("%1").arg(tipo, 2, 10, QLatin1Char('0'))
        + u'-' + g.gPeriodoInicial.toString(QStringLiteral("yyyyMMdd"))
        + g.gPeriodoFinal.toString(QStringLiteral("yyyyMMdd"));
}

QString nomeBaseAceito()
{
    return nomeBaseAceito(geral().gTipoArquivo);
}

QString caminhoCopiaAceita(qint16 tipo)
{
    const QString ext = tipo == 6 ? QStringLiteral(".txt") : QStringLiteral(".imp");
    return caminhoEm(pastas().dados, nomeBaseAceito(tipo) + ext);
}

QString caminhoLay(qint16 tipo)
{
    return caminhoEm(pastas().dados, nomeBaseAceito(tipo) + QStringLiteral(".lay"));
}

QString caminhoCopiaAceita()
{
    return caminhoCopiaAceita(geral().gTipoArquivo);
}

QString caminhoLay()
{
    return caminhoLay(geral().gTipoArquivo);
}

// Both branches of Importar_Texto move this same temporary onto the final name.
QString caminhoCopiaTemporaria()
{
    return caminhoEm(pastas().dados, nomeBaseAceito() + SufixoCopiaAceita);
}

namespace {
bool falhaTexto(const QString& detalhe)
{
    geral().gMsg = textoErro(75, detalhe, QStringLiteral("Importar_Texto"));
    return false;
}
} // namespace

bool Importar_Texto(QString& arquivo, Painel* painel, DigestosAceitos* digestos)
{
    Geral& g = geral();
    // arquivo receives the final path even when the copy fails.
    arquivo = caminhoCopiaAceita();
    if (painel) {
        painel->status(QStringLiteral("Finalizando procedimentos. Por favor aguarde..."));
        painel->rende();
    }
    const QString tmp = caminhoCopiaTemporaria();
    // Only the copy this run wrote while reading, its digest taken, is put
    // in place; whatever else stands at the name is cleared by the copy of
    // the source, or refused by name.
    bool ok = true;
    QString motivo;
    // Without a digest from the read, the source is copied now and its digest taken during the
    // copy. With one, the temporary written during the read is moved into place.
    if (!digestos || digestos->copia.isEmpty()) {
        // No copy was written while reading: copy the source now.
        digesto::Fluxo d;
        if (!QFileInfo::exists(g.gArquivoOrigem))
            ok = falhaTexto(QStringLiteral("Arquivo não encontrado: %1").arg(g.gArquivoOrigem));
        else if (!duravel::copiarParaOLugar(g.gArquivoOrigem, tmp, arquivo, &motivo, &d))
            ok = falhaTexto(MsgNaoGravado.arg(arquivo, motivo));
        else if (digestos)
            digestos->copia = d.hex();
    } else if (!duravel::colocarNoLugar(tmp, arquivo, &motivo)) {
        // The copy reaches the disk before its name does: a status row never
        // stands over an empty or cut copy.
        QFile::remove(tmp);
        ok = falhaTexto(MsgNaoGravado.arg(arquivo, motivo));
    }
    if (painel)
        painel->status(QString());
    return ok;
}

namespace {

// The columns of a .lay's field line: short name, type, position, width,
// decimals, then the date's picture.
constexpr qsizetype LarguraNome = 15;
constexpr qsizetype LarguraTipo = 10;
constexpr qsizetype LarguraPosicao = 3;
constexpr qsizetype LarguraTamanho = 4;
constexpr qsizetype LarguraDecimais = 2;
// Zero-based starts: position at 25, width at 28, decimals at 32; the picture follows at 34.
constexpr qsizetype InicioPosicao = LarguraNome + LarguraTipo;
constexpr qsizetype InicioTamanho = InicioPosicao + LarguraPosicao;
constexpr qsizetype InicioDecimais = InicioTamanho + LarguraTamanho;

// Left-aligned, padded with blanks, cut at the width.
QByteArray esquerda(const QByteArray& v, qsizetype largura)
{
    // "AB" at width 4 gives "AB  ".
    return v.left(largura).leftJustified(largura, ' ');
}

// Right-aligned when shorter than the width; else left-aligned and cut.
QByteArray direita(const QByteArray& v, qsizetype largura)
{
    // Trimmed first. Shorter values are padded on the left; a value at or over the width is cut,
    // so "1234" at width 3 gives "123".
    const QByteArray t = v.trimmed();
    if (t.size() < largura)
        return t.rightJustified(largura, ' ');
    return t.left(largura);
}

QByteArrayView coluna(QByteArrayView linha, qsizetype inicio, qsizetype largura)
{
    // A line that ends before the column gives an empty view, which numero rejects.
    if (inicio >= linha.size())
        return {};
    return linha.sliced(inicio, std::min(largura, linha.size() - inicio));
}

// A number as the writer puts it: decimal digits, blanks around. Read here
// because toInt() stops at a NUL and takes what stands before it.
bool numero(QByteArrayView texto, int& n)
{
    const QByteArrayView t = texto.trimmed();
    if (t.isEmpty())
        return false;
    int v = 0;
    for (const char c : t) {
        // Before each step, v * 10 + digit <= INT_MAX holds exactly when v <= (INT_MAX - digit) /
        // 10. Signs and any other non-digit fail.
        if (c < '0' || c > '9' || v > (INT_MAX - (c - '0')) / 10)
            return false;
        v = v * 10 + (c - '0');
    }
    n = v;
    return true;
}

CampoLay campoDaLinha(QByteArrayView linha, int tamanhoRegistro)
{
    CampoLay c;
    c.nome = coluna(linha, 0, LarguraNome).trimmed().toByteArray();
    const QByteArrayView dec = coluna(linha, InicioDecimais, LarguraDecimais).trimmed();
    // Blank decimals keep their initial value. The field must end within the record minus its CR
    // LF: with RECORD_LENGTH 102, position 91 and width 10 end at 100 and pass.
    c.legivel = numero(coluna(linha, InicioPosicao, LarguraPosicao), c.posicao)
        && numero(coluna(linha, InicioTamanho, LarguraTamanho), c.largura) && (dec.isEmpty() || numero(dec, c.decimais))
        && c.posicao >= 1 && c.largura >= 1 && c.decimais >= 0 && c.posicao - 1 + c.largura <= tamanhoRegistro - 2;
    return c;
}

} // namespace

QByteArray textoLeiaute(const Leiaute& l, int tamanhoRegistro)
{
    // RECORD_LENGTH counts the CR LF, so it is gTamanhoARQ + 2.
    QByteArray r = "RECORD_LENGTH " + QByteArray::number(tamanhoRegistro + 2) + " SKIP 0\r\n";
    // gLeiauteLay is cleared and refilled with each field line decoded: a side effect of every
    // call.
    QStringList& lay = geral().gLeiauteLay;
    lay.clear();
    for (const CampoLeiaute& c : l.todos) {
        QByteArray linha;
        // An empty short name is written as a single blank, then padded to the column.
        const QByteArray nome = c.nomeReduzido.isEmpty() ? QByteArray(" ") : cp1252::codificar(c.nomeReduzido);
        linha += esquerda(nome, LarguraNome);
        linha += esquerda(cp1252::codificar(c.tipo), LarguraTipo);
        linha += direita(QByteArray::number(c.posicao), LarguraPosicao);
        linha += direita(QByteArray::number(c.tamanho), LarguraTamanho);
        linha += c.tipo == QLatin1String("NUMERIC") ? direita(QByteArray::number(c.decimais), LarguraDecimais)
                                                    : QByteArray(LarguraDecimais, ' ');
        // Fields with codsequ other than 1 get 19 blanks, the width of the picture text, so every
        // line has the same length.
        linha += c.codsequ == 1 ? QByteArray(" PICTURE \"DDMMYYYY\"") : QByteArray(19, ' ');
        lay << cp1252::decodificar(linha);
        r += linha + "\r\n";
    }
    return r;
}

bool lerLay(QByteArrayView bytes, DescricaoLay& lay, QString& erro)
{
    // Reset first, so a failed read leaves an empty description.
    lay = DescricaoLay{};
    if (bytes.isEmpty()) {
        erro = QStringLiteral("o leiaute está vazio");
        return false;
    }
    bool primeira = true;
    while (!bytes.isEmpty()) {
        // Splits at LF and drops a trailing CR, so both CR LF and bare LF line ends are read.
        const qsizetype fim = bytes.indexOf('\n');
        QByteArrayView linha = fim < 0 ? bytes : bytes.first(fim);
        bytes = fim < 0 ? QByteArrayView() : bytes.sliced(fim + 1);
        if (linha.endsWith('\r'))
            linha.chop(1);
        if (!primeira) {
            // An unreadable field line is kept with legivel false instead of failing; it only
            // causes an error when campo looks it up.
            lay.campos << campoDaLinha(linha, lay.tamanhoRegistro);
            continue;
        }
        primeira = false;
        const QList<QByteArray> partes = linha.toByteArray().simplified().split(' ');
        int n = 0;
        // At least 3 are needed: one data byte plus CR LF.
        if (partes.size() < 2 || partes.at(0) != "RECORD_LENGTH" || !numero(partes.at(1), n) || n < 3) {
            erro = QStringLiteral("o leiaute não informa o tamanho do registro");
            return false;
        }
        lay.tamanhoRegistro = n;
    }
    return true;
}

bool valorEmDuasPartes(int largura, int decimais)
{
    return decimais >= 1 && decimais < largura;
}

QString textoValorSemDuasPartes(const QString& onde, int largura, int decimais)
{
    return QStringLiteral("O campo Valor %1 tem largura %2 e %3 decimais: a parte inteira e a decimal devem ter cada "
                          "uma ao menos uma posição.")
        .arg(onde)
        .arg(largura)
        .arg(decimais);
}

const CampoLay* DescricaoLay::campo(QByteArrayView nome, QString& erro) const
{
    // Only the first field with the name counts; a later one with the same name is never examined.
    for (const CampoLay& c : campos) {
        if (c.nome != nome)
            continue;
        if (c.legivel)
            return &c;
        erro = QStringLiteral("o campo %1 do leiaute está fora do registro").arg(QString::fromLatin1(nome));
        return nullptr;
    }
    erro = QStringLiteral("o leiaute não tem o campo %1").arg(QString::fromLatin1(nome));
    return nullptr;
}

bool Importar_leiaute(DigestosAceitos* digestos)
{
    Geral& g = geral();
    static const QString proc = QStringLiteral("Importar_leiaute");
    Leiaute l;
    QString msg;
    if (!lerLeiaute(l, msg)) {
        g.gMsg = msg + QStringLiteral(" (") + proc + u')';
        return false;
    }
    const QString destino = caminhoLay();
    const QByteArray bytes = textoLeiaute(l, g.gTamanhoARQ);
    QString motivo;
    // Written to a temporary, then put in place under the final name.
    if (!duravel::gravarNoLugar(bytes, destino + SufixoCopiaAceita, destino, &motivo)) {
        g.gMsg = textoErro(75, MsgNaoGravado.arg(destino, motivo), proc);
        return false;
    }
    // The digest is taken over exactly the bytes written.
    if (digestos)
        digestos->lay = digesto::de(bytes);
    return true;
}

bool GravaImportados(const QString& arquivo, const DigestosAceitos& digestos)
{
    Geral& g = geral();
    // The status depends only on whether any record had errors.
    const qint16 situacao = g.gRegErros == 0 ? 90 : 777;
    // An empty name is stored as a single blank.
    const QString nome = arquivo.isEmpty() ? QStringLiteral(" ") : arquivo;
    const qint64 lidos = static_cast<qint64>(g.gRegLidos);
    const qint64 corretos = static_cast<qint64>(g.gRegCorretos);
    const qint64 erros = static_cast<qint64>(g.gRegErros);
    const QVariantList chave = chaveDeclaracao() << g.gTipoArquivo;
    // An empty digest is stored as a null of string type.
    auto ouNulo = [](const QString& d) { return d.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(d); };
    const QVariantList valores{situacao, lidos, corretos, erros, nome, ouNulo(digestos.copia), ouNulo(digestos.lay)};
    db::Erro e;
    db::Transacao t(*g.gConn, &e);
    bool ok = t.ativa();
    if (ok) {
        ok = g.gConn->executar(
            QStringLiteral("INSERT INTO tbImportados (INarquivo, CNPJ, periodoinicial, periodofinal, Tipo, Situacao, "
                           "RegLidos, RegCorretos, RegErros, NomeArquivo, DigestoCopia, DigestoLay, ArquivoGerado) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ' ')"),
            chave + valores, &e);
    }
    // Commits only if the insert succeeded; otherwise the transaction is rolled back and the error
    // is reported in gMsg.
    ok = ok && t.confirmar(&e);
    if (!ok) {
        t.desfazer();
        g.gMsg = textoErro(e, QStringLiteral("GravaImportados"));
    }
    return ok;
}

} // namespace motor
