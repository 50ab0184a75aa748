/*
 * Reloads the general daily entries table from the copy of the entries file that the import kept,
 * and writes the schema text that describes that copy's fixed-width columns. Both file names come
 * from the CNPJ digits and the period held in the global state. Fun_Criar_arquivo_ini reads the
 * copy's .lay, hands it to textoSchemaIni and writes the result. Fun_ImportarLancamento checks the
 * .lay and the copy against the digests and record count stored in tbImportados, then empties the
 * table and inserts every record inside one transaction, optionally summing into a
 * ResumoLancamentos. Each failure resets the cursor, puts its message in gMsg and returns false.
 */
#include "Recarga.h"

#include "Insercao.h"
#include "Painel.h"

#include "import/motor/Arquivos.h"
#include "import/motor/Contexto.h"
#include "import/motor/Tabelas.h"
#include "platform/ArquivoDuravel.h"
#include "platform/Cp1252.h"
#include "platform/CursorEspera.h"
#include "platform/Digesto.h"
#include "platform/Pastas.h"
#include "platform/TextoFixo.h"
#include "shell/Geral.h"
#include "shell/Servicos.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

#include <string>

namespace validacao {

namespace {

// Procedure names attached to error messages.
const QString ProcIni = QStringLiteral("Fun_Criar_arquivo_ini");
const QString ProcImportar = QStringLiteral("Fun_ImportarLancamento");

// The CNPJ digits, the fixed -TOBRI-06- part, then the period's start and end as yyyyMMdd, with no
// separator between the two dates.
QString nomeBase()
{
    const Geral& g = geral();
    return g.gCNPJNumeros + QStringLiteral("-TOBRI-06-") + g.gPeriodoInicial.toString(QStringLiteral("yyyyMMdd"))
        + g.gPeriodoFinal.toString(QStringLiteral("yyyyMMdd"));
}

// Cuts a field at a 1-based position, clipped at the line's end. Example: on a 30-byte line,
// trecho(l, 26, 8) gives the last 5 bytes and trecho(l, 31, 3) gives an empty view.
QByteArrayView trecho(QByteArrayView linha, int posicao, int tamanho)
{
    if (posicao - 1 >= linha.size())
        return {};
    return linha.sliced(posicao - 1, std::min<qsizetype>(tamanho, linha.size() - (posicao - 1)));
}

QByteArray aparado(QByteArrayView v)
{
    return v.toByteArray().trimmed();
}

// A number written with digits only (as the .lay's columns are).
bool natural(const QByteArray& t, int& n)
{
    // Empty text, any non-digit, or a number too large for int fails, and n is then 0. Example:
    // "0029" gives 29, while "2 9" fails.
    bool ok = !t.isEmpty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    n = ok ? t.toInt(&ok) : 0;
    return ok;
}

// The record length without CR LF that the .lay gives (0 when it gives
// none) and the digest of the bytes read.
int tamanhoDoLay(const QString& caminho, QString& digestoLido)
{
    // If the file can't be opened, 0 is returned and digestoLido keeps its earlier value.
    QFile f(caminho);
    motor::DescricaoLay lay;
    QString erro;
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = f.readAll();
    digestoLido = digesto::de(bytes);
    // tamanhoRegistro counts the CR LF, so a .lay giving 52 yields 50. A .lay that doesn't parse
    // gives 0.
    return motor::lerLay(bytes, lay, erro) ? lay.tamanhoRegistro - 2 : 0;
}

} // namespace

QString nomeCopiaLancamentos()
{
    return nomeBase() + QStringLiteral(".txt");
}

QString nomeLayLancamentos()
{
    return nomeBase() + QStringLiteral(".lay");
}

bool textoSchemaIni(const QByteArray& lay, const QString& nomeTxt, qint16 in, QByteArray& schema, QString& erro)
{
    // Any IN other than 68 takes the five-field list. IN 68 has no cost or counterpart columns, so
    // its value and indicator take lower Col numbers.
    const bool in68 = in == 68;
    // The standard fields the columns describe, in record order: the text
    // driver cuts the columns one after another from the date's 8 bytes on,
    // so each must start where the one before it ends.
    static const QList<QByteArray> Campos86{"CodConta", "CodCustoDesp", "Contrapartida", "Valor", "IndDC"};
    static const QList<QByteArray> Campos68{"CodConta", "Valor", "IndDC"};
    const QList<QByteArray>& campos = in68 ? Campos68 : Campos86;
    struct Campo {
        QByteArray posicao, largura, decimais;
    };
    // The first line of each name is the standard field: fields appended by
    // the user come after every standard one, whatever they are named.
    QHash<QByteArray, Campo> achados;
    // Each .lay line holds the name in bytes 1-15, the position in 26-28, the width in 29-32 and
    // the decimals in 33-34, all trimmed. A line too short for these gives empty fields, which
    // natural later rejects.
    for (QByteArray l : lay.split('\n')) {
        if (l.endsWith('\r'))
            l.chop(1);
        const QByteArray nome = aparado(trecho(l, 1, 15));
        if (campos.contains(nome) && !achados.contains(nome))
            achados.insert(nome, Campo{aparado(trecho(l, 26, 3)), aparado(trecho(l, 29, 4)), aparado(trecho(l, 33, 2))});
    }
    // Example: a text file X.txt gives X.lay in the messages.
    const QString nomeLay = QFileInfo(nomeTxt).completeBaseName() + QStringLiteral(".lay");
    auto recusa = [&](const QString& texto) {
        erro = erroJunto(75, texto, ProcIni);
        return false;
    };

    QByteArray s;
    auto linha = [&s](const QByteArray& l) { s += l + "\r\n"; };
    auto coluna = [&linha](const char* prefixo, const char* nome, int largura) {
        linha(QByteArray(prefixo) + '"' + nome + '"' + " Char Width " + QByteArray::number(largura));
    };
    // The section header is the copy's bare name, encoded in CP1252.
    linha('[' + cp1252::codificar(nomeTxt) + ']');
    linha("ColNameHeader = False");
    linha("Format = FixedLength");
    linha("Col1 =  \"DiaDataLanc\"  Char Width 2");
    linha("Col2 =  \"DataLanc\" Char Width 6");
    // Col1 and Col2 take bytes 1-8 (2 + 6), so the first described field must start at byte 9.
    int inicio = 9;
    for (const QByteArray& nome : campos) {
        const auto it = achados.constFind(nome);
        if (it == achados.cend())
            return recusa(QStringLiteral("A descrição %1 não tem o campo %2.").arg(nomeLay, QString::fromLatin1(nome)));
        int posicao = 0, largura = 0;
        // A position or width that isn't all digits is reported as error 13, not through recusa.
        if (!natural(it->posicao, posicao) || !natural(it->largura, largura)) {
            erro = erroJunto(13, QStringLiteral("Tipos incompatíveis"), ProcIni);
            return false;
        }
        // Example for IN 86: CodConta at 9 with width 20 moves inicio to 29, so CodCustoDesp must
        // start at 29. A .lay that gives 30 is refused, because the columns are cut back to back.
        if (posicao != inicio)
            return recusa(QStringLiteral("O campo %1 da descrição %2 começa na posição %3; a leitura dos lançamentos "
                                         "o espera na posição %4.")
                              .arg(QString::fromLatin1(nome), nomeLay)
                              .arg(posicao)
                              .arg(inicio));
        if (largura < 1)
            return recusa(QStringLiteral("O campo %1 da descrição %2 tem largura 0.").arg(QString::fromLatin1(nome), nomeLay));
        if (nome == "CodConta") {
            coluna("Col3 =  ", "CodConta", largura);
        } else if (nome == "CodCustoDesp") {
            coluna("Col4 =  ", "CodCusto", largura);
        } else if (nome == "Contrapartida") {
            coluna("Col5 =  ", "Contrapartida", largura);
        } else if (nome == "Valor") {
            int decimais = 0;
            if (!natural(it->decimais, decimais)) {
                erro = erroJunto(13, QStringLiteral("Tipos incompatíveis"), ProcIni);
                return false;
            }
            // Both parts of the value are columns of at least one byte.
            if (!motor::valorEmDuasPartes(largura, decimais))
                return recusa(motor::textoValorSemDuasPartes(QStringLiteral("da descrição %1").arg(nomeLay), largura,
                                                             decimais));
            // A width of 17 with 2 decimals gives ValorInt 15 and ValorDec 2; the reload joins the
            // two again.
            coluna(in68 ? "Col4=  " : "Col6=  ", "ValorInt", largura - decimais);
            coluna(in68 ? "Col5=  " : "Col7=  ", "ValorDec", decimais);
        } else {
            // IndDC, the last field in both lists, is written as IndDc, the name the reload looks
            // up.
            coluna(in68 ? "Col6=  " : "Col8=  ", "IndDc", largura);
        }
        inicio += largura;
    }
    // schema is set only on success; on a refusal erro holds the message.
    schema = s;
    return true;
}

bool Fun_Criar_arquivo_ini()
{
    Geral& g = geral();
    const QString pasta = pastas().dados;
    const QString txt = caminhoEm(pasta, nomeCopiaLancamentos());
    const QString lay = caminhoEm(pasta, nomeLayLancamentos());
    // A missing copy or .lay is reported with the not-imported text.
    if (!QFileInfo::exists(txt) || !QFileInfo::exists(lay)) {
        cursorPadrao();
        g.gMsg = TextoLancamentosNaoImportados;
        return false;
    }
    QFile fLay(lay);
    if (!fLay.open(QIODevice::ReadOnly)) {
        cursorPadrao();
        g.gMsg = erroJunto(75, duravel::motivoArquivo(fLay), ProcIni);
        return false;
    }
    QByteArray schema;
    QString erro;
    // g.gIN picks the field list, and the header gets the copy's name without its folder.
    if (!textoSchemaIni(fLay.readAll(), nomeCopiaLancamentos(), g.gIN, schema, erro)) {
        cursorPadrao();
        g.gMsg = erro;
        return false;
    }
    const QString destino = caminhoEm(pasta, NomeSchemaIni);
    QString motivo;
    // Written through the NomeSchemaIniNovo file in the same folder; the reason it returns goes
    // into the message after the path.
    if (!duravel::gravarNoLugar(schema, caminhoEm(pasta, NomeSchemaIniNovo), destino, &motivo)) {
        cursorPadrao();
        // The file named, and a blank before the procedure: the reason may
        // end in a sentence of its own.
        g.gMsg = textoErro(75, MsgNaoGravado.arg(destino, motivo), ProcIni);
        return false;
    }
    return true;
}

bool Fun_ImportarLancamento(Painel* painel, ResumoLancamentos* resumo)
{
    Geral& g = geral();
    // Every failure passes through here: a missing table or a missing import gives the
    // not-imported text, and anything else gives the numbered error tagged with ProcImportar.
    auto falha = [&](const db::Erro& e) {
        cursorPadrao();
        g.gMsg = e.numero == db::ErroSemTabela ? TextoLancamentosNaoImportados
                                               : erroJunto(e.numero, e.descricao, ProcImportar);
        return false;
    };
    auto falhaTexto = [&](double numero, const QString& texto) { return falha(db::Erro{numero, texto}); };

    const QString pasta = pastas().dados;
    if (!QFileInfo::exists(caminhoEm(pasta, nomeCopiaLancamentos())))
        return falhaTexto(db::ErroSemTabela, QString());
    if (!g.gConn || !g.gConn->aberta())
        return falhaTexto(db::ErroBanco, db::TextoNaoAberto);
    const QString tabela = motor::nomeTabela(motor::TabLancGeral);
    bool existe = false;
    db::Erro e;
    if (!g.gConn->tabelaExiste(tabela, existe, &e))
        return falha(e);
    if (!existe)
        return falhaTexto(db::ErroSemTabela, QString());

    // What the copy must be: records of the .lay's length, each ending in
    // CR LF, as many as the import read.
    QString digestoLay;
    // The record length comes from the same bytes whose digest is compared below.
    const int tamanho = tamanhoDoLay(caminhoEm(pasta, nomeLayLancamentos()), digestoLay);
    if (tamanho <= 0)
        return falhaTexto(75, QStringLiteral("A descrição %1 não informa o tamanho do registro.").arg(nomeLayLancamentos()));
    qint64 esperados = 0;
    QString digestoImportado;
    QString digestoLayImportado;
    {
        db::Consulta q(*g.gConn);
        // One row for this declaration with Tipo 6 holds the record count and the two digests
        // stored at import. No row counts as not imported, while a failed step reports the
        // database error.
        if (!q.preparar(QStringLiteral("SELECT RegLidos, DigestoCopia, DigestoLay FROM tbImportados") + filtroDeclaracao()
                            + QStringLiteral(" AND Tipo = 6"),
                        &e)
            || !q.executar(chaveDeclaracao(), &e))
            return falha(e);
        if (!q.proximo())
            return q.falhou() ? falha(q.erro()) : falhaTexto(db::ErroSemTabela, QString());
        esperados = q.valor(0).toLongLong();
        digestoImportado = q.valor(1).toString();
        digestoLayImportado = q.valor(2).toString();
    }
    // The copy and its .lay (which says how the copy is read) must be, byte
    // for byte, the ones the import wrote.
    if (digestoImportado.isEmpty() || digestoLayImportado.isEmpty())
        return falhaTexto(75, QStringLiteral("A cópia %1 foi importada por uma versão anterior e não pode ser "
                                             "conferida. Importe o arquivo de lançamentos novamente.")
                                  .arg(nomeCopiaLancamentos()));
    // Checked before the copy is read, since a changed .lay could cut the copy differently from
    // the import.
    if (digestoLay != digestoLayImportado)
        return falhaTexto(75, QStringLiteral("A descrição %1 não é a que foi importada: foi alterada depois da "
                                             "importação. Importe o arquivo de lançamentos novamente.")
                                  .arg(nomeLayLancamentos()));

    digesto::Fluxo lido;
    textofixo::Leitor leitor;
    // Lines are limited to tamanho bytes, and the bytes read feed lido, so the copy's digest is
    // computed in the same pass as the inserts.
    leitor.limitarLinha(tamanho);
    leitor.digerir(&lido);
    if (!leitor.abrir(pasta, nomeCopiaLancamentos()))
        return falhaTexto(75, leitor.erro());
    const textofixo::Esquema& esq = leitor.esquema();
    const int cData = esq.indice(QStringLiteral("DataLanc"));
    const int cConta = esq.indice(QStringLiteral("CodConta"));
    const int cInt = esq.indice(QStringLiteral("ValorInt"));
    const int cDec = esq.indice(QStringLiteral("ValorDec"));
    const int cInd = esq.indice(QStringLiteral("IndDc"));
    // All five columns must be named in the schema; a missing one fails before the table is
    // touched.
    if (cData < 0 || cConta < 0 || cInt < 0 || cDec < 0 || cInd < 0)
        return falhaTexto(-2147217904, QStringLiteral("Parâmetros insuficientes. Eram esperados 1."));

    // Nothing is confirmed until t.confirmar, after the count and digest checks, so any return
    // before it leaves the delete and the inserts unconfirmed.
    db::Transacao t(*g.gConn, &e);
    if (!t.ativa())
        return falha(e);
    if (!g.gConn->executar(QStringLiteral("DELETE FROM %1").arg(tabela), {}, &e))
        return falha(e);
    // The table's indexes are built again after the load: filling them row by
    // row in key order costs several times the load itself.
    QStringList indices;
    {
        db::Consulta q(*g.gConn);
        // Only indexes with SQL text are dropped and rebuilt; the indexes SQLite creates itself
        // have a null sql and are left in place.
        if (!q.preparar(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                                       "AND sql IS NOT NULL"),
                        &e)
            || !q.executar({tabela}, &e))
            return falha(e);
        QStringList nomes;
        while (q.proximo()) {
            nomes << q.valor(0).toString();
            indices << q.valor(1).toString();
        }
        if (q.falhou())
            return falha(q.erro());
        // Names are collected first and dropped only after the query has finished stepping.
        for (const QString& n : std::as_const(nomes))
            if (!g.gConn->executar(QStringLiteral("DROP INDEX \"%1\"").arg(n), {}, &e))
                return falha(e);
    }

    Insercao ins(*g.gConn);
    if (!ins.preparar(QStringLiteral("INSERT INTO %1 (DataLanc, CodConta, Valor, IndDc) VALUES (?, ?, ?, ?)")
                          .arg(tabela),
                      e))
        return falha(e);
    if (resumo)
        resumo->limpar();
    bool somando = resumo != nullptr;
    QByteArray utf8, indicador;
    char indicador1 = 0;
    char digitos[64];
    while (leitor.proxima()) {
        // Each record must be exactly tamanho bytes and end in CR LF. Example with tamanho 50: a
        // 48-byte line reports 48 bytes; a line over the limit reports more than 50; a line
        // missing its CR LF adds sem CR LF.
        if (leitor.linhaAtual().size() != tamanho || !leitor.terminouEmCrLf())
            return falhaTexto(75, QStringLiteral("Registro com tamanho errado na linha %1 de %2: %3 bytes%4; o "
                                                 "registro tem %5 bytes e termina em CR LF.")
                                      .arg(leitor.linha())
                                      .arg(nomeCopiaLancamentos())
                                      .arg(leitor.longa() ? QStringLiteral("mais de %1").arg(tamanho)
                                                          : QString::number(leitor.linhaAtual().size()))
                                      .arg(leitor.longa() || leitor.terminouEmCrLf() ? QString()
                                                                                     : QStringLiteral(" sem CR LF"))
                                      .arg(tamanho));
        const QByteArrayView data = leitor.valor(cData);
        // Codes keep their leading blanks, as the charts and balances do.
        const QByteArrayView conta = leitor.valorSemBrancosFinais(cConta);
        const QByteArrayView vInt = leitor.valor(cInt);
        const QByteArrayView vDec = leitor.valor(cDec);
        const QByteArrayView vInd = leitor.valor(cInd);
        // Value = integer part "," decimal part, converted exactly.
        std::optional<Moeda> valor;
        // The two parts are joined in the 64-byte buffer with the decimal count as the scale.
        // ValorInt 000000000001234 and ValorDec 56 give 00000000000123456 at scale 2, which is
        // 1234,56. If both parts are empty or they hold more than 64 digits together, valor stays
        // empty.
        if (vInt.size() + vDec.size() <= qsizetype(sizeof digitos) && (vInt.size() + vDec.size()) > 0) {
            std::memcpy(digitos, vInt.data(), static_cast<size_t>(vInt.size()));
            std::memcpy(digitos + vInt.size(), vDec.data(), static_cast<size_t>(vDec.size()));
            valor = motor::valorMoeda(QByteArrayView(digitos, vInt.size() + vDec.size()), static_cast<int>(vDec.size()));
        }
        if (!valor)
            return falhaTexto(13, QStringLiteral("Tipos incompatíveis: valor \"%1,%2\" na linha %3 de %4")
                                      .arg(QString::fromLatin1(vInt), QString::fromLatin1(vDec))
                                      .arg(leitor.linha())
                                      .arg(nomeCopiaLancamentos()));
        ins.texto(1, data);
        // A code in pure ASCII is stored as read. A single byte of 0x80 or above makes the whole
        // code go from CP1252 to UTF-8, and the summary gets the same text that was stored.
        bool ascii = true;
        for (char c : conta)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (ascii) {
            ins.texto(2, conta);
        } else {
            utf8 = cp1252::decodificar(conta).toUtf8();
            ins.texto(2, utf8);
        }
        ins.valor(3, valor->unidades());
        // The indicator is kept upper-cased, so "d" and "D" count together.
        if (vInd.size() == 1) {
            // One-byte indicators go through indicador1 and longer ones through indicador; the
            // debit test below reads whichever was used and matches only D.
            indicador1 = motor::maiuscula(vInd[0]);
            ins.texto(4, QByteArrayView(&indicador1, 1));
        } else {
            indicador = vInd.toByteArray().toUpper();
            ins.texto(4, indicador);
        }
        if (!ins.executar(e))
            return falha(e);
        // A sum that overflows leaves the summing to the checks, which report it.
        if (somando)
            somando = resumo->somar(ascii ? conta : QByteArrayView(utf8), data,
                                    vInd.size() == 1 ? indicador1 == 'D' : indicador == "D", *valor);
        // (leitor.linha() & 0xFFF) == 0 is true on every 4096th line (4096, 8192, ...), where the
        // panel's rende is called.
        if (painel && (leitor.linha() & 0xFFF) == 0)
            painel->rende();
    }
    if (!leitor.erro().isEmpty())
        return falhaTexto(75, leitor.erro());
    // Once the last record is read, a reader error, a count different from RegLidos or a digest
    // different from the import's each fail without confirming.
    if (leitor.linha() != esperados)
        return falhaTexto(75, QStringLiteral("A cópia %1 tem %2 registros; a importação leu %3.")
                                  .arg(nomeCopiaLancamentos())
                                  .arg(leitor.linha())
                                  .arg(esperados));
    if (lido.hex() != digestoImportado)
        return falhaTexto(75, QStringLiteral("A cópia %1 não é a que foi importada: foi alterada depois da "
                                             "importação. Importe o arquivo de lançamentos novamente.")
                                  .arg(nomeCopiaLancamentos()));
    // The indexes are rebuilt from their saved SQL only after every check has passed, inside the
    // same transaction.
    for (const QString& def : std::as_const(indices))
        if (!g.gConn->executar(def, {}, &e))
            return falha(e);
    if (!t.confirmar(&e))
        return falha(e);
    // A summary whose summing stopped is emptied, so a successful reload leaves the summary either
    // concluded or empty.
    if (somando)
        resumo->concluir();
    else if (resumo)
        resumo->limpar();
    return true;
}

} // namespace validacao
