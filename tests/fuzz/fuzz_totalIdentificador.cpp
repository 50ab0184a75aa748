// The identifier's value total in whole cents, against exact 128-bit
// arithmetic: any amount of 1/10 000 units, the ends of the range included,
// rounds half away from zero, and its 20-character field is that number
// zero-filled ("-" and 19 digits when negative).
#include "Fuzz.h"

#include "delivery/motor/Identificador.h"

#include <cstdio>

namespace {

__extension__ typedef __int128 Inteiro128;

// Half away from zero, in 128 bits, where adding half a cent cannot overflow.
Inteiro128 modelo(int64_t unidades)
{
    const Inteiro128 u = unidades;
    return u >= 0 ? (u + 50) / 100 : (u - 50) / 100;
}

QByteArray campo(Inteiro128 centavos)
{
    char texto[32];
    const bool negativo = centavos < 0;
    const auto m = static_cast<unsigned long long>(negativo ? -centavos : centavos);
    std::snprintf(texto, sizeof texto, negativo ? "-%019llu" : "%020llu", m);
    return texto;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    fuzz::Bytes b(dados, tamanho);
    do {
        const auto unidades = static_cast<int64_t>(b.u64());
        const Moeda total = Moeda::deUnidades(unidades);
        const Inteiro128 esperado = modelo(unidades);
        const QByteArray u = QByteArray::number(static_cast<qlonglong>(unidades));
        FUZZ_EXIGIR(entrega::centavosArredondados(total) == esperado, u);
        const QByteArray texto = entrega::centavos20(total);
        FUZZ_EXIGIR(texto.size() == 20, u + " -> " + texto);
        FUZZ_EXIGIR(texto == campo(esperado), u + " -> " + texto + ", esperado " + campo(esperado));
    } while (!b.vazio());
    return 0;
}
