// File names as bytes, against a strict UTF-8 decoder of its own (no
// overlong forms, no surrogates, nothing above U+10FFFF): a name is usable
// exactly when it is valid UTF-8, and then it comes back from the file
// system's encoding unchanged; the name shown takes each valid sequence as
// its character and any other byte as its Windows-1252 character (U+FFFD for
// the five bytes the code page leaves out); the refusal names it.
#include "Fuzz.h"

#include "platform/NomesNativos.h"

#include <QFile>
#include <QString>

namespace {

// Length of the valid sequence at s[i] and its character; 0 when none.
qsizetype sequencia(const QByteArray& s, qsizetype i, char32_t& c)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    qsizetype n = 0;
    char32_t minimo = 0;
    if (b0 < 0x80) {
        c = b0;
        return 1;
    }
    if ((b0 & 0xE0) == 0xC0) {
        n = 2;
        minimo = 0x80;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3;
        minimo = 0x800;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4;
        minimo = 0x10000;
        c = b0 & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size())
        return 0;
    for (qsizetype k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (b & 0x3F);
    }
    if (c < minimo || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return 0;
    return n;
}

// Windows-1252 of the bytes 0x80..0x9F; 0 where the code page has none.
constexpr char16_t Cp1252Alto[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    const QByteArray nativo(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));
    const QByteArray hex = nativo.toHex(' ');

    bool valido = true;
    QString exibicao;
    for (qsizetype i = 0; i < nativo.size();) {
        char32_t c = 0;
        const qsizetype n = sequencia(nativo, i, c);
        if (n > 0) {
            if (c > 0xFFFF) {
                exibicao += QChar(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
                exibicao += QChar(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
            } else {
                exibicao += QChar(static_cast<char16_t>(c));
            }
            i += n;
            continue;
        }
        valido = false;
        const auto b = static_cast<unsigned char>(nativo[i]);
        const char16_t w = b >= 0xA0 ? char16_t(b) : Cp1252Alto[b - 0x80];
        exibicao += QChar(w == 0 ? char16_t(0xFFFD) : w);
        ++i;
    }
    // Qt's decoder drops a byte order mark that begins its input, so such a
    // name would come back as another: it is refused like the invalid ones.
    const bool usavel = valido && !nativo.startsWith("\xEF\xBB\xBF");

    FUZZ_EXIGIR(nomes::representavel(nativo) == usavel, hex);
    FUZZ_EXIGIR(nomes::exibicao(nativo) == exibicao, hex + " -> " + nomes::exibicao(nativo).toUtf8().toHex(' '));
    if (usavel) {
        // The name the program uses is the name on disk, and is the one shown.
        const QString decodificado = QFile::decodeName(nativo);
        FUZZ_EXIGIR(decodificado == exibicao, hex);
        FUZZ_EXIGIR(QFile::encodeName(decodificado) == nativo, hex);
    }
    FUZZ_EXIGIR(nomes::textoRecusa(nomes::Tipo::Arquivo, nativo)
                    == QStringLiteral("O nome do arquivo \"") + exibicao
                        + QStringLiteral("\" não pode ser usado: não está codificado em UTF-8 (foi gravado em outra "
                                         "codificação). Renomeie o arquivo e tente novamente."),
                hex);
    FUZZ_EXIGIR(nomes::textoRecusa(nomes::Tipo::Pasta, nativo)
                    == QStringLiteral("O nome da pasta \"") + exibicao
                        + QStringLiteral("\" não pode ser usado: não está codificado em UTF-8 (foi gravado em outra "
                                         "codificação). Renomeie a pasta e tente novamente."),
                hex);
    return 0;
}
