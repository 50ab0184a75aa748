// The field readers of the record tests: the ddmmyyyy date against a
// calendar of its own (days per month, Gregorian leap years, the year 1900
// floor, the period with both ends inside), amounts of unsigned digits with
// the layout's decimals against exact 128-bit arithmetic (fraction rounded
// half to even beyond the fourth decimal, the currency's range), the sum an
// auxiliary journal keeps, the D/C indicator, the table code, and the text
// helpers the tests cut and compare fields with.
#include "Fuzz.h"

#include "import/motor/Contexto.h"

#include <QDate>

#include <algorithm>

namespace {

__extension__ typedef __int128 i128;   // exact beyond the currency in both directions

constexpr i128 MaiorMoeda = INT64_MAX;   // 922.337.203.685.477,5807 in units of 1/10 000
constexpr i128 MenorMoeda = INT64_MIN;   // -922.337.203.685.477,5808

QByteArray hex(QByteArrayView b)
{
    return b.toByteArray().toHex();
}

QByteArray texto128(i128 v)
{
    if (v == 0)
        return "0";
    const bool negativo = v < 0;
    QByteArray r;
    while (v != 0) {
        const int d = static_cast<int>(v % 10);
        r.prepend(static_cast<char>('0' + (d < 0 ? -d : d)));
        v /= 10;
    }
    return negativo ? "-" + r : r;
}

// ---- calendar ----

bool bissexto(int ano)
{
    return (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
}

int diasNoMes(int mes, int ano)
{
    static const int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return mes == 2 && bissexto(ano) ? 29 : dias[mes - 1];
}

struct Dia {
    int ano = 0, mes = 0, dia = 0;
    bool valido() const { return ano >= 1900 && mes >= 1 && mes <= 12 && dia >= 1 && dia <= diasNoMes(mes, ano); }
    friend bool operator<(const Dia& a, const Dia& b)
    {
        if (a.ano != b.ano)
            return a.ano < b.ano;
        if (a.mes != b.mes)
            return a.mes < b.mes;
        return a.dia < b.dia;
    }
};

// Eight digits ddmmyyyy, else nothing.
bool lerDia(QByteArrayView f, Dia& d)
{
    if (f.size() != 8)
        return false;
    for (char c : f)
        if (c < '0' || c > '9')
            return false;
    auto n = [&f](int i, int k) {
        int v = 0;
        for (int j = i; j < i + k; ++j)
            v = v * 10 + (f[j] - '0');
        return v;
    };
    d = Dia{n(4, 4), n(2, 2), n(0, 2)};
    return true;
}

bool soBrancos(QByteArrayView f)
{
    return std::all_of(f.begin(), f.end(), [](char c) { return c == ' '; });
}

QByteArray oitoDigitos(const Dia& d)
{
    return QByteArray::number(d.dia).rightJustified(2, '0', true) + QByteArray::number(d.mes).rightJustified(2, '0', true)
        + QByteArray::number(d.ano).rightJustified(4, '0', true);
}

// A text of up to `maximo` bytes, its length given by the byte before it.
QByteArray campo(fuzz::Bytes& in, int maximo)
{
    return in.texto(in.u8() % (maximo + 1));
}

void provarData(fuzz::Bytes& in)
{
    const QByteArray f = campo(in, 10);
    // The period: two valid ddmmyyyy texts, else the year 2008.
    const QByteArray p1 = campo(in, 8);
    const QByteArray p2 = campo(in, 8);
    Dia ini, fim;
    const bool periodo = lerDia(p1, ini) && ini.valido() && lerDia(p2, fim) && fim.valido();
    if (!periodo) {
        ini = Dia{2008, 1, 1};
        fim = Dia{2008, 12, 31};
    }
    if (fim < ini)
        std::swap(ini, fim);

    Dia d;
    const bool valida = lerDia(f, d) && d.valido();
    const QDate q = motor::dataDeCampo(f);
    FUZZ_EXIGIR(q.isValid() == valida, hex(f));
    FUZZ_EXIGIR(motor::Fun_consiste_data(f) == valida, hex(f));
    if (valida)
        FUZZ_EXIGIR(q.year() == d.ano && q.month() == d.mes && q.day() == d.dia, f + " " + q.toString().toLatin1());

    motor::DataRegistro esperado;
    if (soBrancos(f) || f == "00000000")
        esperado = motor::DataRegistro::Vazia;
    else if (!valida)
        esperado = motor::DataRegistro::Invalida;
    else if (d < ini || fim < d)
        esperado = motor::DataRegistro::ForaDoPeriodo;
    else
        esperado = motor::DataRegistro::NoPeriodo;
    const motor::DataRegistro obtido
        = motor::dataDoRegistro(f, QDate(ini.ano, ini.mes, ini.dia), QDate(fim.ano, fim.mes, fim.dia));
    FUZZ_EXIGIR(obtido == esperado, hex(f) + " periodo " + oitoDigitos(ini) + "-" + oitoDigitos(fim) + " obtido "
                    + QByteArray::number(int(obtido)));
}

// ---- amounts ----

// The value of an amount field in units of 1/10 000, exactly, when it is a
// run of digits and fits the currency.
std::optional<i128> valorModelo(QByteArrayView f, int decimais)
{
    if (f.isEmpty())
        return std::nullopt;
    for (char c : f)
        if (c < '0' || c > '9')
            return std::nullopt;
    const qsizetype nd = std::clamp<qsizetype>(decimais, 0, f.size());
    const QByteArrayView inteira = f.first(f.size() - nd);
    const QByteArrayView fracao = f.last(nd);
    i128 v = 0;
    for (char c : inteira) {
        v = v * 10 + (c - '0');
        if (v > MaiorMoeda)   // already beyond: more digits only grow it
            return std::nullopt;
    }
    v *= 10000;
    i128 quatro = 0;
    for (qsizetype i = 0; i < 4; ++i)
        quatro = quatro * 10 + (i < fracao.size() ? fracao[i] - '0' : 0);
    v += quatro;
    // What lies beyond the fourth decimal, against one half of the last unit.
    if (fracao.size() > 4) {
        const QByteArrayView resto = fracao.sliced(4);
        const char primeiro = resto[0];
        const bool maisQueZeros = std::any_of(resto.begin() + 1, resto.end(), [](char c) { return c != '0'; });
        const bool acima = primeiro > '5' || (primeiro == '5' && maisQueZeros);
        const bool meio = primeiro == '5' && !maisQueZeros;
        if (acima || (meio && v % 2 != 0))
            v += 1;
    }
    if (v > MaiorMoeda)
        return std::nullopt;
    return v;
}

// An amount field and its decimals (-1 to 6).
QByteArray campoValor(fuzz::Bytes& in, int& decimais)
{
    decimais = in.u8() % 8 - 1;
    return campo(in, 40);
}

void provarValor(fuzz::Bytes& in)
{
    int decimais = 0;
    const QByteArray f = campoValor(in, decimais);
    const std::optional<i128> esperado = valorModelo(f, decimais);
    const std::optional<Moeda> obtido = motor::valorMoeda(f, decimais);
    const QByteArray detalhe = hex(f) + " decimais " + QByteArray::number(decimais) + " esperado "
        + (esperado ? texto128(*esperado) : "nada") + " obtido "
        + (obtido ? QByteArray::number(static_cast<qlonglong>(obtido->unidades())) : "nada");
    FUZZ_EXIGIR(esperado.has_value() == obtido.has_value(), detalhe);
    if (esperado)
        FUZZ_EXIGIR(*esperado == obtido->unidades(), detalhe);
    const bool digitos = !f.isEmpty() && std::all_of(f.begin(), f.end(), [](char c) { return c >= '0' && c <= '9'; });
    FUZZ_EXIGIR(motor::SoNumeros(f) == digitos, hex(f));
}

// The auxiliary journal's total: every value read is added, and the first
// that does not read or does not fit stops the run with the total as it stood.
void provarSoma(fuzz::Bytes& in)
{
    Moeda total;
    i128 exato = 0;
    const int n = 1 + in.u8() % 8;
    for (int i = 0; i < n; ++i) {
        int decimais = 0;
        const QByteArray f = campoValor(in, decimais);
        const std::optional<Moeda> v = motor::valorMoeda(f, decimais);
        const std::optional<i128> m = valorModelo(f, decimais);
        FUZZ_EXIGIR(v.has_value() == m.has_value(), hex(f));
        if (!v)
            break;
        const i128 soma = exato + *m;
        const bool cabe = soma >= MenorMoeda && soma <= MaiorMoeda;
        const bool somou = total.somar(*v);
        FUZZ_EXIGIR(somou == cabe, texto128(exato) + " + " + texto128(*m));
        if (!somou) {
            FUZZ_EXIGIR(total.unidades() == exato, texto128(exato));
            break;
        }
        exato = soma;
        FUZZ_EXIGIR(total.unidades() == exato, texto128(exato));
    }
}

// ---- indicators, table codes, text helpers ----

QByteArrayView semBrancosNoFim(QByteArrayView f)
{
    while (!f.isEmpty() && f.back() == ' ')
        f.chop(1);
    return f;
}

void provarIndicador(fuzz::Bytes& in)
{
    const QByteArray f = campo(in, 4);
    const QByteArrayView t = semBrancosNoFim(f);
    const bool esperado = t.size() == 1 && QByteArrayView("DdCc").contains(t[0]);
    FUZZ_EXIGIR(motor::indicadorDC(f) == esperado, hex(f));
}

void provarTabela(fuzz::Bytes& in)
{
    const int esperada = in.u8() % 10;
    const QByteArray f = campo(in, 6);
    // Its number, saturated well above any table.
    bool digitos = !f.isEmpty();
    int n = 0;
    for (char c : f) {
        if (c < '0' || c > '9')
            digitos = false;
        else
            n = std::min(n * 10 + (c - '0'), 1000);
    }
    const bool aceita = digitos && (n == 1 || n == 3 || n == 4 || n == 5) && n == esperada;
    FUZZ_EXIGIR(motor::tabelaAceita(f, esperada) == aceita, hex(f) + " esperada " + QByteArray::number(esperada));
}

void provarTextos(fuzz::Bytes& in)
{
    const QByteArray a = campo(in, 12);
    const QByteArray b = campo(in, 12);

    FUZZ_EXIGIR(motor::branco(a) == soBrancos(a), hex(a));
    FUZZ_EXIGIR(motor::temNul(a) == a.contains('\0'), hex(a));
    FUZZ_EXIGIR(motor::semBrancosFinais(a) == semBrancosNoFim(a), hex(a));
    FUZZ_EXIGIR(motor::igualCodigo(a, b) == (semBrancosNoFim(a) == semBrancosNoFim(b)), hex(a) + " " + hex(b));

    QByteArray trocado = a;
    motor::trocarNul(trocado.data(), trocado.size());
    QByteArray esperado = a;
    for (char& c : esperado)
        if (c == '\0')
            c = ' ';
    FUZZ_EXIGIR(trocado == esperado, hex(a));

    // A field cut like Mid$: the bytes of [posicao, posicao + tamanho) that
    // lie in the line, 1-based; nothing for a start outside it.
    const int posicao = in.u8() % 16 - 2;
    const int tamanho = in.u8() % 16 - 2;
    QByteArray corte;
    if (posicao >= 1 && tamanho > 0)
        for (int i = posicao; i < posicao + tamanho && i <= a.size(); ++i)
            corte += a[i - 1];
    FUZZ_EXIGIR(motor::cortar(a, posicao, tamanho) == corte,
                hex(a) + " " + QByteArray::number(posicao) + " " + QByteArray::number(tamanho));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    fuzz::Bytes in(dados, tamanho);
    // A few cases per input, each chosen by a byte.
    for (int i = 0; i < 64 && !in.vazio(); ++i) {
        switch (in.u8() % 6) {
        case 0:
            provarData(in);
            break;
        case 1:
            provarValor(in);
            break;
        case 2:
            provarSoma(in);
            break;
        case 3:
            provarIndicador(in);
            break;
        case 4:
            provarTabela(in);
            break;
        default:
            provarTextos(in);
            break;
        }
    }
    return 0;
}
