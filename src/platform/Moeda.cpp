#include "Moeda.h"

#include <algorithm>

std::optional<Moeda> Moeda::deCentavos(int64_t centavos)
{
    int64_t u = 0;
    if (__builtin_mul_overflow(centavos, int64_t(100), &u))
        return std::nullopt;
    return Moeda(u);
}

std::optional<Moeda> Moeda::deTexto(const QString& texto)
{
    const QString t = texto.trimmed();
    qsizetype i = 0;
    bool neg = false;
    if (!t.isEmpty() && (t[0] == u'-' || t[0] == u'+')) {
        neg = t[0] == u'-';
        ++i;
    }
    // The magnitude in units, unsigned so that the most negative value,
    // one beyond the greatest, is read too.
    uint64_t u = 0;
    int digitos = 0;
    int casas = -1;   // decimals read; -1 before the comma
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (casas < 0 && c == u'.')
            continue;
        if (casas < 0 && c == u',') {
            casas = 0;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        ++digitos;
        const auto d = static_cast<uint64_t>(c - u'0');
        // Past the fourth decimal only zeros keep the value exact: anything
        // else is refused rather than rounded away.
        if (casas == 4) {
            if (d != 0)
                return std::nullopt;
            continue;
        }
        if (casas >= 0)
            ++casas;
        if (__builtin_mul_overflow(u, uint64_t(10), &u) || __builtin_add_overflow(u, d, &u))
            return std::nullopt;
    }
    if (digitos == 0)
        return std::nullopt;
    for (casas = std::max(casas, 0); casas < 4; ++casas)
        if (__builtin_mul_overflow(u, uint64_t(10), &u))
            return std::nullopt;
    const uint64_t limite = static_cast<uint64_t>(INT64_MAX) + (neg ? 1 : 0);
    if (u > limite)
        return std::nullopt;
    // Modular conversion (C++20): 2^63 negated is INT64_MIN.
    return Moeda(static_cast<int64_t>(neg ? uint64_t(0) - u : u));
}

bool Moeda::somar(Moeda outra)
{
    int64_t r = 0;
    if (__builtin_add_overflow(m_u, outra.m_u, &r))
        return false;
    m_u = r;
    return true;
}

bool Moeda::subtrair(Moeda outra)
{
    int64_t r = 0;
    if (__builtin_sub_overflow(m_u, outra.m_u, &r))
        return false;
    m_u = r;
    return true;
}

namespace {
QString formatar(int64_t u, bool agrupar)
{
    const bool neg = u < 0;
    // Round to cents, half away from zero, without overflow on the extremes.
    uint64_t a = neg ? uint64_t(0) - uint64_t(u) : uint64_t(u);
    uint64_t cent = a / 100 + ((a % 100) >= 50 ? 1 : 0);
    QString inteiro = QString::number(cent / 100);
    if (agrupar) {
        for (int p = inteiro.size() - 3; p > 0; p -= 3)
            inteiro.insert(p, u'.');
    }
    const QString frac = QStringLiteral("%1").arg(cent % 100, 2, 10, QLatin1Char('0'));
    return (neg && cent != 0 ? QStringLiteral("-") : QString()) + inteiro + u',' + frac;
}
} // namespace

QString Moeda::textoDecimal() const
{
    return formatar(m_u, false);
}

QString Moeda::textoAgrupado() const
{
    return formatar(m_u, true);
}

QString Moeda::textoReais() const
{
    const QString t = textoAgrupado();
    if (t.startsWith(u'-'))
        return QStringLiteral("-R$ ") + t.mid(1);
    return QStringLiteral("R$ ") + t;
}
