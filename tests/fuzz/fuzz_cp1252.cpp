// Windows-1252 both ways, against the C library's own converter: every byte
// decodes to its character (the five unassigned bytes to the C1 control of
// the same number), every character of the code page encodes back to its
// byte, and any other character becomes '?'.
#include "Fuzz.h"

#include "platform/Cp1252.h"

#include <QString>

#include <array>
#include <iconv.h>

namespace {

// The character of one byte, from iconv; 0xFFFF when iconv has none.
char16_t doConversor(unsigned char b)
{
    static iconv_t cd = iconv_open("UTF-16LE", "WINDOWS-1252");
    if (cd == reinterpret_cast<iconv_t>(-1))
        fuzz::falhar(__FILE__, __LINE__, "iconv_open", "WINDOWS-1252");
    char entrada[1] = {static_cast<char>(b)};
    char saida[4] = {};
    char* e = entrada;
    char* s = saida;
    size_t ne = 1, ns = sizeof saida;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &e, &ne, &s, &ns) == static_cast<size_t>(-1) || ns != 2)
        return 0xFFFF;
    return static_cast<char16_t>(static_cast<unsigned char>(saida[0]) | (static_cast<unsigned char>(saida[1]) << 8));
}

char16_t modelo(unsigned char b)
{
    static const auto tabela = [] {
        std::array<char16_t, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const char16_t c = doConversor(static_cast<unsigned char>(i));
            t[i] = c == 0xFFFF ? char16_t(i) : c;
        }
        return t;
    }();
    return tabela[b];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));
    const QString texto = cp1252::decodificar(bytes);
    FUZZ_EXIGIR(texto.size() == bytes.size(), QByteArray::number(texto.size()));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        FUZZ_EXIGIR(texto[i].unicode() == modelo(b), "byte " + QByteArray::number(b, 16));
    }
    // Decoding is one to one: encoding gives the bytes back.
    FUZZ_EXIGIR(cp1252::codificar(texto) == bytes, bytes.toByteArray().toHex());

    // The input read as UTF-16 code units: each one encodes to its byte
    // when the code page has it, else to '?'.
    QString livre(static_cast<qsizetype>(tamanho / 2), Qt::Uninitialized);
    for (qsizetype i = 0; i < livre.size(); ++i)
        livre[i] = QChar(static_cast<char16_t>(dados[2 * i] | (dados[2 * i + 1] << 8)));
    const QByteArray codificado = cp1252::codificar(livre);
    FUZZ_EXIGIR(codificado.size() == livre.size(), QByteArray::number(codificado.size()));
    for (qsizetype i = 0; i < livre.size(); ++i) {
        const char16_t c = livre[i].unicode();
        char esperado = '?';
        for (int b = 0; b < 256; ++b)
            if (modelo(static_cast<unsigned char>(b)) == c) {
                esperado = static_cast<char>(b);
                break;
            }
        FUZZ_EXIGIR(codificado[i] == esperado, "u+" + QByteArray::number(c, 16));
    }
    return 0;
}
