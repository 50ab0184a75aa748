// The column description of the reload, both ways. Its reader (lerEsquema)
// on a Schema.ini made of the input, against a model of what the section
// holds; and the writer (textoSchemaIni) on a .lay made of the input,
// against a model of the standard fields: its columns, read back, are
// numbered 1..N once each, lie one after another from the first byte, and
// each is the first .lay field of its standard name, where the .lay puts it.
//
// The first byte chooses: 'E' the rest is a Schema.ini; 'L' / 'l' the rest
// is a .lay under instruction 86 / 68; any other byte, a Schema.ini (even)
// or a .lay (odd) built from the rest.
#include "Fuzz.h"

#include "platform/TextoFixo.h"
#include "validation/motor/Recarga.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// The data file name that the writer gets its section for and that the reader is then asked to
// read back.
const QString NomeTxt = QStringLiteral("11222333000181-TOBRI-06-2005010120050331.txt");

// One column as both sides see it; the defaulted == compares number, name and width, so two lists
// match only in the same order.
struct Col {
    int numero;
    std::string nome;
    int largura;
    bool operator==(const Col&) const = default;
};

// Copies the reader's columns in the order the Esquema holds them, so a model in ColN order also
// checks that the reader sorted them.
std::vector<Col> lidas(const textofixo::Esquema& e)
{
    std::vector<Col> r;
    for (const textofixo::Coluna& c : e.colunas)
        r.push_back({c.numero, c.nome.toStdString(), c.largura});
    return r;
}

// Text for failure messages only, e.g. {1, "N0", 5} gives "Col1 N0 5; ".
QByteArray descrever(const std::vector<Col>& v)
{
    QByteArray r;
    for (const Col& c : v)
        r += "Col" + QByteArray::number(c.numero) + " " + QByteArray::fromStdString(c.nome) + " "
            + QByteArray::number(c.largura) + "; ";
    return r;
}

// ---- The reader --------------------------------------------------------

// What a section line means to the model.
struct LinhaIni {
    // Secao is the section asked for, a.txt; OutraSecao is any other heading; Outra is a line the
    // model ignores.
    enum Tipo { Secao, OutraSecao, Cabecalho, Formato, Coluna, ColunaRuim, Outra } tipo = Outra;
    bool sim = false;   // header True / FixedLength
    Col col{};
    QByteArray texto;
};

// Schema.ini lines of known meaning, from the input.
std::vector<LinhaIni> linhasGeradas(fuzz::Bytes& in)
{
    std::vector<LinhaIni> r;
    // At most 40 lines. Each line takes one byte to choose its kind, and some kinds take more from
    // the input.
    while (!in.vazio() && r.size() < 40) {
        const uint8_t b = in.u8();
        LinhaIni l;
        // The low three bits choose the meaning. Bits 8 and 16 choose a spelling, so the reader
        // must give the same result for different case and spacing; "[A.TXT]" and "[a.txt]" both
        // open the section.
        switch (b % 8) {
        case 0:
            l.tipo = LinhaIni::Secao;
            l.texto = (b & 8) ? "[A.TXT]" : "[a.txt]";
            break;
        case 1:
            l.tipo = LinhaIni::OutraSecao;
            l.texto = (b & 8) ? "[b.txt]" : "[a.txt.bak]";
            break;
        case 2:
            l.tipo = LinhaIni::Cabecalho;
            l.sim = b & 8;
            l.texto = l.sim ? "ColNameHeader = True" : "colnameheader=False";
            break;
        case 3:
            l.tipo = LinhaIni::Formato;
            l.sim = !(b & 8);
            l.texto = l.sim ? "Format = FixedLength" : "Format = Delimited";
            break;
        case 4:
        case 5: {
            l.tipo = LinhaIni::Coluna;
            // A small column number, so repeated numbers and gaps are common across the generated
            // lines.
            l.col.numero = 1 + in.ate(7);
            // The name carries the line index, so each column line has its own name and a repeated
            // number cannot pass unnoticed behind equal names.
            l.col.nome = "N" + std::to_string(r.size());
            // A width either near INT_MAX, which must be read without overflow and accepted, or a
            // short one.
            l.col.largura = (b & 8) ? INT_MAX - in.ate(3) : 1 + in.ate(40);
            const QByteArray n = QByteArray::number(l.col.numero), w = QByteArray::number(l.col.largura);
            // Two spellings of one column: quoted name with Char, or lower-case col with no
            // spaces, Text and the width after "00". The model expects both, leading zeros
            // included, to give the same column.
            l.texto = (b & 16) ? "Col" + n + " =  \"" + QByteArray::fromStdString(l.col.nome) + "\"  Char Width " + w
                               : "col" + n + "=" + QByteArray::fromStdString(l.col.nome) + " Text  Width   00" + w;
            break;
        }
        case 6: {
            // Each of these lines must make the reader refuse the whole section. That covers
            // widths that are zero, negative, signed, non-numeric, missing or beyond int, and bad
            // or oversized column numbers. They count only inside a.txt.
            l.tipo = LinhaIni::ColunaRuim;
            static const char* const Ruins[] = {
                "Col1 = \"X\" Char Width 0",     "Col2 = \"X\" Char Width -4",  "Col1 = \"X\" Char Width 4x",
                "Col1 = \"X\" Char Width",       "Col1 = \"X\" Char",            "Col3 = X Char Width 2147483648",
                "Col0 = \"X\" Char Width 3",     "Colx = \"X\" Char Width 3",    "Col1 = \"X\" Char Width +3",
                "Col99999999999 = X Char Width 1", "Col2 = X Char Width 3 4",
            };
            l.texto = Ruins[in.ate(int(std::size(Ruins)) - 1)];
            break;
        }
        default: {
            // Lines that change nothing in the model: a blank line, other keys and a comment.
            static const char* const Outras[] = {"", "CharacterSet = ANSI", "; comentário", "MaxScanRows=0",
                                                 "DateTimeFormat=ddmmyyyy"};
            l.texto = Outras[in.ate(int(std::size(Outras)) - 1)];
            break;
        }
        }
        r.push_back(l);
    }
    return r;
}

// The section "a.txt" of those lines: its columns in ColN order, or nothing
// when it must be refused.
std::optional<std::vector<Col>> modeloDoIni(const std::vector<LinhaIni>& linhas, bool& cabecalho)
{
    // A later Format or ColNameHeader line in the section overrides an earlier one. A second a.txt
    // heading resumes the same section, so its columns add to those already taken.
    bool naSecao = false, achou = false, fixa = false;
    cabecalho = false;
    std::vector<Col> cols;
    for (const LinhaIni& l : linhas) {
        if (l.tipo == LinhaIni::Secao || l.tipo == LinhaIni::OutraSecao) {
            // Lines before any heading, or under another heading, are skipped.
            naSecao = l.tipo == LinhaIni::Secao;
            achou = achou || naSecao;
            continue;
        }
        if (!naSecao)
            continue;
        switch (l.tipo) {
        case LinhaIni::Cabecalho: cabecalho = l.sim; break;
        case LinhaIni::Formato: fixa = l.sim; break;
        case LinhaIni::Coluna: cols.push_back(l.col); break;
        case LinhaIni::ColunaRuim: return std::nullopt;
        default: break;
        }
    }
    // Without an a.txt section, or without a Format = FixedLength line as the last Format seen,
    // the section is refused. A section with no columns at all is accepted as an empty list.
    if (!achou || !fixa)
        return std::nullopt;
    // Slots indexed by number minus one. numero 0 marks an empty slot, since valid numbers start
    // at 1. With columns numbered 1 and 3, 3 > 2 refuses a gap; a second Col1 finds its slot
    // taken.
    std::vector<Col> ordem(size_t(cols.size()), Col{});
    for (const Col& c : cols) {
        if (c.numero > int(cols.size()) || ordem[size_t(c.numero - 1)].numero != 0)
            return std::nullopt;   // a gap or a repeated number
        ordem[size_t(c.numero - 1)] = c;
    }
    return ordem;
}

void leitorGerado(fuzz::Bytes& in)
{
    // Writes the generated lines, each ended by CR LF, to Schema.ini in the work folder. The
    // reader is then asked for a.txt, while the model reads the same lines.
    const std::vector<LinhaIni> linhas = linhasGeradas(in);
    QByteArray ini;
    for (const LinhaIni& l : linhas)
        ini += l.texto + "\r\n";
    fuzz::gravar(QStringLiteral("Schema.ini"), ini);
    bool cabecalho = false;
    // cabecalho comes back as the last header line seen in the section, false when there is none.
    const auto esperado = modeloDoIni(linhas, cabecalho);
    textofixo::Esquema e;
    QString motivo;
    const bool ok = textofixo::lerEsquema(fuzz::pastaDeTrabalho().path(), QStringLiteral("a.txt"), e, &motivo);
    FUZZ_EXIGIR(ok == esperado.has_value(), ini + "\n" + motivo.toUtf8());
    // A refusal must always come with a reason.
    if (!ok) {
        FUZZ_EXIGIR(!motivo.isEmpty(), ini);
        return;
    }
    FUZZ_EXIGIR(lidas(e) == *esperado, descrever(lidas(e)) + "\n" + descrever(*esperado));
    FUZZ_EXIGIR(e.cabecalho == cabecalho && e.larguraFixa, ini);
}

// Any text: what the reader takes holds exactly Col1..ColN with widths of
// at least one byte.
void leitorLivre(const QByteArray& ini)
{
    // Arbitrary bytes as Schema.ini: no model, only properties of what the reader accepts.
    fuzz::gravar(QStringLiteral("Schema.ini"), ini);
    textofixo::Esquema e;
    QString motivo;
    if (!textofixo::lerEsquema(fuzz::pastaDeTrabalho().path(), QStringLiteral("a.txt"), e, &motivo)) {
        FUZZ_EXIGIR(!motivo.isEmpty(), ini);
        return;
    }
    FUZZ_EXIGIR(e.larguraFixa, ini);
    for (int i = 0; i < e.colunas.size(); ++i)
        FUZZ_EXIGIR(e.colunas.at(i).numero == i + 1 && e.colunas.at(i).largura >= 1, descrever(lidas(e)));
}

// ---- The writer --------------------------------------------------------

std::string aparar(std::string s)
{
    // The six characters that isspace takes in the C locale.
    auto branco = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    while (!s.empty() && branco(s.back()))
        s.pop_back();
    size_t i = 0;
    while (i < s.size() && branco(s[i]))
        ++i;
    return s.substr(i);
}

// Columns [ini, ini + n) of a line, trimmed.
std::string cols(const std::string& linha, size_t ini, size_t n)
{
    // A start beyond the line gives an empty string; substr cuts n at the end of the line.
    return ini < linha.size() ? aparar(linha.substr(ini, n)) : std::string();
}

std::optional<int> digitos(const std::string& s)
{
    // Only plain digits, one to six of them, so stoi cannot overflow. Signs and inner blanks are
    // refused; outer blanks were already trimmed by cols.
    if (s.empty() || s.size() > 6 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(s);
}

struct CampoLay {
    std::string posicao, largura, decimais;
};

// The first .lay line of each standard name.
std::map<std::string, CampoLay> primeiros(const QByteArray& lay)
{
    // Splits at LF and drops one CR before it. Because of `<=`, the text after the last LF, even
    // empty, is also a line. The RECORD_LENGTH line is read like any field line, and the first
    // line of a name wins.
    std::map<std::string, CampoLay> r;
    size_t ini = 0;
    const std::string t(lay.constData(), size_t(lay.size()));
    while (ini <= t.size()) {
        size_t fim = t.find('\n', ini);
        if (fim == std::string::npos)
            fim = t.size();
        std::string linha = t.substr(ini, fim - ini);
        if (!linha.empty() && linha.back() == '\r')
            linha.pop_back();
        const std::string nome = cols(linha, 0, 15);
        if (!r.count(nome))
            r[nome] = CampoLay{cols(linha, 25, 3), cols(linha, 28, 4), cols(linha, 32, 2)};
        ini = fim + 1;
    }
    return r;
}

const std::vector<std::string>& padrao(bool in68)
{
    // The .lay names the columns must come from, in the order they must follow each other.
    // Instruction 68 has no CodCustoDesp and no Contrapartida.
    static const std::vector<std::string> P86{"CodConta", "CodCustoDesp", "Contrapartida", "Valor", "IndDC"};
    static const std::vector<std::string> P68{"CodConta", "Valor", "IndDC"};
    return in68 ? P68 : P86;
}

// The columns the reload must get from the .lay, or nothing when the .lay
// cannot be read that way.
std::optional<std::vector<Col>> modeloDoLay(const QByteArray& lay, bool in68)
{
    const auto campos = primeiros(lay);
    // Two leading columns of widths 2 and 6 cover bytes 1 to 8, so the first standard field must
    // start at 9.
    std::vector<Col> r{{1, "DiaDataLanc", 2}, {2, "DataLanc", 6}};
    int inicio = 9;
    for (const std::string& nome : padrao(in68)) {
        const auto it = campos.find(nome);
        if (it == campos.end())
            return std::nullopt;
        const auto p = digitos(it->second.posicao), w = digitos(it->second.largura);
        // Each standard field must start where the one before it ended. The standard 86 layout
        // gives CodConta at 9 (28 wide), CodCustoDesp at 37, Contrapartida at 65, Valor at 93 (17
        // wide) and IndDC at 110.
        if (!p || !w || *p != inicio || *w < 1)
            return std::nullopt;
        const int n = int(r.size()) + 1;
        if (nome == "Valor") {
            const auto d = digitos(it->second.decimais);
            // Both parts of Valor need at least one byte. For example, width 17 with 2 decimals
            // gives ValorInt 15 and ValorDec 2.
            if (!d || *d < 1 || *d >= *w)
                return std::nullopt;
            r.push_back({n, "ValorInt", *w - *d});
            r.push_back({n + 1, "ValorDec", *d});
        } else {
            r.push_back({n, nome == "CodCustoDesp" ? "CodCusto" : nome == "IndDC" ? "IndDc" : nome, *w});
        }
        inicio += *w;
    }
    return r;
}

void escritor(const QByteArray& lay, bool in68)
{
    QByteArray schema;
    QString erro;
    // The writer's own result is compared with the model first. Its Schema.ini is then read back
    // through the reader.
    const bool ok = validacao::textoSchemaIni(lay, NomeTxt, in68 ? 68 : 86, schema, erro);
    const auto esperado = modeloDoLay(lay, in68);
    FUZZ_EXIGIR(ok == esperado.has_value(), lay + "\n" + erro.toUtf8());
    if (!ok) {
        // A refusal must carry a message of this form.
        FUZZ_EXIGIR(erro.startsWith(QStringLiteral("cod.erro ")) && erro.endsWith(QStringLiteral("(Fun_Criar_arquivo_ini)")),
                    erro.toUtf8());
        return;
    }
    fuzz::gravar(QStringLiteral("Schema.ini"), schema);
    textofixo::Esquema e;
    QString motivo;
    FUZZ_EXIGIR(textofixo::lerEsquema(fuzz::pastaDeTrabalho().path(), NomeTxt, e, &motivo), schema + "\n" + motivo.toUtf8());
    FUZZ_EXIGIR(!e.cabecalho && e.larguraFixa, schema);
    FUZZ_EXIGIR(lidas(e) == *esperado, schema + "\n" + descrever(*esperado));
    // The same, said as properties of the columns read back.
    const auto campos = primeiros(lay);
    // The 1-based start of each column read back, summing widths from the first byte.
    int inicio = 1;
    for (int i = 0; i < e.colunas.size(); ++i) {
        const textofixo::Coluna& c = e.colunas.at(i);
        FUZZ_EXIGIR(c.numero == i + 1, schema);
        const std::string nome = c.nome.toStdString();
        // Maps the column name back to its .lay name; both Valor parts map to Valor.
        const char* campo = nome == "CodCusto" ? "CodCustoDesp" : nome == "IndDc" ? "IndDC" : nome.c_str();
        if (nome == "ValorInt" || nome == "ValorDec")
            campo = "Valor";
        // The first two columns have no .lay field of their own.
        if (i >= 2) {
            const CampoLay& l = campos.at(campo);
            // The Valor field starts where ValorInt starts, and its width is the sum of both
            // parts. ValorInt is checked against the column after it, ValorDec against the one
            // before.
            const int ini = nome == "ValorDec" ? inicio - e.colunas.at(i - 1).largura : inicio;
            const int largura = nome == "ValorInt" ? c.largura + e.colunas.at(i + 1).largura
                : nome == "ValorDec"               ? c.largura + e.colunas.at(i - 1).largura
                                                   : c.largura;
            FUZZ_EXIGIR(digitos(l.posicao) == ini && digitos(l.largura) == largura, schema);
        }
        inicio += c.largura;
    }
    // 2 + 1 + 1 + 1 + 2 + 1 = 8 columns under 86; 2 + 1 + 2 + 1 = 6 under 68.
    FUZZ_EXIGIR(e.colunas.size() == (in68 ? 6 : 8), schema);
}

// A .lay like the import writes, from the standard layout changed as the
// input says: fields grown, renamed, moved, appended, positions or
// decimals written wrong.
QByteArray layGerado(fuzz::Bytes& in, bool in68)
{
    struct F {
        std::string nome, tipo;
        int largura = 0, decimais = 0;
        // Shifts only the written position, by a small amount that may be negative. The positions
        // of later fields are not moved.
        int deslocamento = 0;   // added to the position written
    };
    auto campo = [](const char* nome, const char* tipo, int largura, int decimais) {
        F f;
        f.nome = nome;
        f.tipo = tipo;
        f.largura = largura;
        f.decimais = decimais;
        return f;
    };
    std::vector<F> fs;
    // The standard layout. Under 68, Contrapartida comes after IndDC and is not one of 68's
    // standard names.
    if (in68)
        fs = {campo("Data", "ASCII", 8, 0),          campo("CodConta", "ASCII", 28, 0), campo("Valor", "NUMERIC", 17, 2),
              campo("IndDC", "ASCII", 1, 0),         campo("Contrapartida", "ASCII", 28, 0),
              campo("NumLanc", "ASCII", 12, 0)};
    else
        fs = {campo("Data", "ASCII", 8, 0),           campo("CodConta", "ASCII", 28, 0),
              campo("CodCustoDesp", "ASCII", 28, 0),  campo("Contrapartida", "ASCII", 28, 0),
              campo("Valor", "NUMERIC", 17, 2),       campo("IndDC", "ASCII", 1, 0),
              campo("NumLanc", "ASCII", 12, 0)};
    // Names that differ from a standard name only by case or blanks, plus an empty one. "IndDC "
    // and " Valor" trim to standard names, so they test that the first line of a name wins.
    static const char* const Nomes[] = {"CodConta", "CodCustoDesp", "Contrapartida", "Valor", "IndDC",
                                        "codconta", "Extra",        "IndDC ",        "",      " Valor"};
    const int mudancas = in.ate(6);
    for (int k = 0; k < mudancas; ++k) {
        const uint8_t op = in.u8();
        F& f = fs[size_t(in.ate(int(fs.size()) - 1))];
        switch (op % 6) {
        case 0: f.largura += in.ate(30); break;
        case 1: f.nome = Nomes[in.ate(int(std::size(Nomes)) - 1)]; break;
        case 2: {
            const char* nome = Nomes[in.ate(int(std::size(Nomes)) - 1)];
            fs.push_back(campo(nome, "ASCII", 1 + in.ate(30), 0));
            break;
        }
        // Exchanges two fields' contents. Positions come from the order when written, so every
        // field after the swap point moves.
        case 3: std::swap(f, fs[size_t(in.ate(int(fs.size()) - 1))]); break;
        case 4: f.deslocamento = in.ate(4) - 2; break;
        default:
            f.tipo = "NUMERIC";
            f.decimais = in.ate(20);
            break;
        }
    }
    int total = 0;
    for (const F& f : fs)
        total += f.largura;
    // The record length adds 2 for CR LF; neither model reads it.
    QByteArray r = "RECORD_LENGTH " + QByteArray::number(total + 2) + " SKIP 0\r\n";
    int posicao = 1;
    for (size_t i = 0; i < fs.size(); ++i) {
        const F& f = fs[i];
        auto direita = [](int v, int n) {
            const QByteArray t = QByteArray::number(v);
            // A number too long for its column is cut to its first characters, so a position of
            // 1000 is written as "100".
            return t.size() < n ? t.rightJustified(n, ' ') : t.left(n);
        };
        // Name at columns 0 to 14, type at 15 to 24, position at 25 to 27, width at 28 to 31 and
        // decimals at 32 to 33, where primeiros reads them. An empty name is written as one blank.
        r += QByteArray::fromStdString(f.nome.empty() ? " " : f.nome).left(15).leftJustified(15, ' ');
        r += QByteArray::fromStdString(f.tipo).leftJustified(10, ' ');
        r += direita(posicao + f.deslocamento, 3) + direita(f.largura, 4);
        r += f.tipo == "NUMERIC" ? direita(f.decimais, 2) : QByteArray("  ");
        r += i == 0 ? QByteArray(" PICTURE \"DDMMYYYY\"") : QByteArray(19, ' ');
        r += "\r\n";
        posicao += f.largura;
    }
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    fuzz::Bytes in(dados, tamanho);
    // The first byte chooses the case. A generated Schema.ini keeps that byte out of its lines,
    // since leitorGerado reads from what follows.
    const uint8_t modo = in.u8();
    if (modo == 'E')
        leitorLivre(in.resto());
    else if (modo == 'L' || modo == 'l')
        escritor(in.resto(), modo == 'l');
    else if (modo % 2 == 0)
        leitorGerado(in);
    else {
        // For generated .lay files, bit 2 of the mode byte chooses instruction 68.
        const bool in68 = modo & 2;
        escritor(layGerado(in, in68), in68);
    }
    return 0;
}
