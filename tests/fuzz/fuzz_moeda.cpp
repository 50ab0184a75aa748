// Money against exact 128-bit arithmetic: checked sums and differences, cents,
// the three texts (rounded half away from zero to cents, grouping dots,
// decimal comma) and the parser of "1.234,5678", which takes a value exactly
// or not at all.
#include "Fuzz.h"

#include "platform/Moeda.h"

#include <QString>

namespace {

__extension__ typedef __int128 i128;   // exact beyond 64 bits

constexpr i128 Minimo = INT64_MIN;
constexpr i128 Maximo = INT64_MAX;

QByteArray numero(i128 v)
{
    if (v == 0)
        return "0";
    const bool neg = v < 0;
    QByteArray r;
    for (; v != 0; v /= 10)
        r.prepend(char('0' + static_cast<int>(neg ? -(v % 10) : v % 10)));
    return neg ? "-" + r : r;
}

// A value that often sits at the edges of the range.
int64_t valor(fuzz::Bytes& b)
{
    static constexpr int64_t bordas[] = {0, 1, -1, 49, 50, -50, 9999, 10000, INT64_MAX, INT64_MIN, INT64_MAX - 49,
                                         INT64_MIN + 50};
    const uint8_t tipo = b.u8();
    const uint64_t v = b.u64();
    if (tipo % 4 == 0)   // an edge, moved by -4..3 (wrapping around the range)
        return static_cast<int64_t>(static_cast<uint64_t>(bordas[v % std::size(bordas)]) + (tipo >> 5) - 4);
    if (tipo % 4 == 1)
        return static_cast<int64_t>(v) >> (tipo >> 2);   // small magnitudes too
    return static_cast<int64_t>(v);
}

// Digits with a dot before each group of three from the right.
QByteArray agrupado(const QByteArray& digitos)
{
    QByteArray g;
    for (qsizetype k = 0; k < digitos.size(); ++k) {
        if (k > 0 && (digitos.size() - k) % 3 == 0)
            g += '.';
        g += digitos[k];
    }
    return g;
}

// "[-]I,CC" of units: cents rounded half away from zero; grouping dots when asked.
QByteArray texto(i128 u, bool agrupar)
{
    const bool neg = u < 0;
    const i128 a = neg ? -u : u;
    const i128 cent = a / 100 + (a % 100 >= 50 ? 1 : 0);
    const QByteArray inteiro = agrupar ? agrupado(numero(cent / 100)) : numero(cent / 100);
    const QByteArray frac = numero(cent % 100).rightJustified(2, '0');
    return (neg && cent != 0 ? "-" : "") + inteiro + ',' + frac;
}

// The parser's model: blanks around, a sign, digits with dots anywhere before
// the comma, digits after it; at least one digit. The exact value, scaled to
// units, must be whole and in range.
std::optional<int64_t> lido(const QString& s)
{
    qsizetype i = 0, f = s.size();
    auto branco = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (i < f && branco(s[i]))
        ++i;
    while (f > i && branco(s[f - 1]))
        --f;
    bool neg = false;
    if (i < f && (s[i] == u'-' || s[i] == u'+'))
        neg = s[i++] == u'-';
    i128 inteiro = 0;
    QByteArray fracao;
    int digitos = 0;
    bool virgula = false, grande = false;
    for (; i < f; ++i) {
        const char16_t c = s[i].unicode();
        if (!virgula && c == u'.')
            continue;
        if (!virgula && c == u',') {
            virgula = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        ++digitos;
        if (virgula) {
            fracao += char(c);
            continue;
        }
        if (!grande)
            inteiro = inteiro * 10 + (c - u'0');
        grande = grande || inteiro > (i128(1) << 80);   // beyond any value, whatever follows
    }
    if (digitos == 0 || grande)
        return std::nullopt;
    // A whole number of 1/10 000: nothing but zeros past the fourth decimal.
    for (qsizetype k = 4; k < fracao.size(); ++k)
        if (fracao[k] != '0')
            return std::nullopt;
    i128 u = inteiro;
    for (qsizetype k = 0; k < 4; ++k)
        u = u * 10 + (k < fracao.size() ? fracao[k] - '0' : 0);
    if (neg)
        u = -u;
    if (u < Minimo || u > Maximo)
        return std::nullopt;
    return static_cast<int64_t>(u);
}

// Characters the parser meets, and a few it must refuse.
QString textoDaEntrada(fuzz::Bytes& b, qsizetype n)
{
    static constexpr char16_t alfabeto[] = {u'0', u'1', u'2', u'3', u'4', u'5', u'6',      u'7',     u'8', u'9',
                                            u'.', u',', u'-', u'+', u' ', u'\t', u'a', u'\u0663', u'\u00B2'};
    QString s;
    for (const char c : b.texto(n))
        s += QChar(alfabeto[static_cast<unsigned char>(c) % std::size(alfabeto)]);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    fuzz::Bytes b(dados, tamanho);
    const int64_t x = valor(b);
    const int64_t y = valor(b);

    // Checked arithmetic: the exact result when it fits, else false and unchanged.
    for (const bool soma : {true, false}) {
        const i128 exato = soma ? i128(x) + y : i128(x) - y;
        Moeda m = Moeda::deUnidades(x);
        const bool ok = soma ? m.somar(Moeda::deUnidades(y)) : m.subtrair(Moeda::deUnidades(y));
        const QByteArray det = numero(x) + (soma ? " + " : " - ") + numero(y);
        FUZZ_EXIGIR(ok == (exato >= Minimo && exato <= Maximo), det);
        FUZZ_EXIGIR(m.unidades() == (ok ? static_cast<int64_t>(exato) : x), det);
    }

    // Cents.
    const std::optional<Moeda> c = Moeda::deCentavos(x);
    const i128 u = i128(x) * 100;
    FUZZ_EXIGIR(c.has_value() == (u >= Minimo && u <= Maximo), numero(x));
    FUZZ_EXIGIR(!c || c->unidades() == static_cast<int64_t>(u), numero(x));

    // Texts.
    const Moeda m = Moeda::deUnidades(x);
    FUZZ_EXIGIR(m.textoDecimal().toLatin1() == texto(x, false), numero(x) + " " + m.textoDecimal().toLatin1());
    const QByteArray comGrupos = texto(x, true);
    FUZZ_EXIGIR(m.textoAgrupado().toLatin1() == comGrupos, numero(x) + " " + m.textoAgrupado().toLatin1());
    const QByteArray reais = comGrupos.startsWith('-') ? "-R$ " + comGrupos.mid(1) : "R$ " + comGrupos;
    FUZZ_EXIGIR(m.textoReais().toLatin1() == reais, numero(x) + " " + m.textoReais().toLatin1());

    // Every value read back from its exact text, grouped or not, with or
    // without trailing zeros.
    {
        const bool neg = x < 0;
        const i128 a = neg ? -i128(x) : i128(x);
        const uint8_t forma = b.u8();
        const QByteArray inteiro = (forma & 1) ? agrupado(numero(a / 10000)) : numero(a / 10000);
        const QByteArray frac = numero(a % 10000).rightJustified(4, '0') + QByteArray((forma >> 1) & 3, '0');
        const QByteArray t = (neg ? "-" : (forma & 8) ? "+" : "") + inteiro + ',' + frac;
        const std::optional<Moeda> v = Moeda::deTexto(QString::fromLatin1(t));
        FUZZ_EXIGIR(v && v->unidades() == x, t);
    }

    // Any text: read exactly as the model reads it, or refused as it is.
    const QString s = textoDaEntrada(b, b.ate(40));
    const std::optional<Moeda> v = Moeda::deTexto(s);
    const std::optional<int64_t> esperado = lido(s);
    const QByteArray det = s.toUtf8() + " -> " + (v ? numero(v->unidades()) : QByteArray("recusado"));
    FUZZ_EXIGIR(v.has_value() == esperado.has_value(), det);
    FUZZ_EXIGIR(!v || v->unidades() == *esperado, det);
    return 0;
}
