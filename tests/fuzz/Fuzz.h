#pragma once
// Shared by the fuzz targets: a failed comparison with the model stops the
// process (libFuzzer keeps the input; the replay names it), and a reader of
// the input bytes that shapes them into values.
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz {

[[noreturn]] inline void falhar(const char* arquivo, int linha, const char* condicao, const QByteArray& detalhe)
{
    std::fprintf(stderr, "%s:%d: falhou: %s\n", arquivo, linha, condicao);
    if (!detalhe.isEmpty())
        std::fprintf(stderr, "  %s\n", detalhe.constData());
    std::abort();
}

// Takes values from the front of the input; past its end every value is 0
// and every text empty.
class Bytes {
public:
    Bytes(const uint8_t* dados, size_t tamanho)
        : m_resto(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho))
    {
    }
    bool vazio() const { return m_resto.isEmpty(); }
    uint8_t u8()
    {
        if (m_resto.isEmpty())
            return 0;
        const auto b = static_cast<uint8_t>(m_resto.front());
        m_resto = m_resto.sliced(1);
        return b;
    }
    uint64_t u64()
    {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v = (v << 8) | u8();
        return v;
    }
    // 0..maximo.
    int ate(int maximo) { return maximo <= 0 ? 0 : static_cast<int>(u64() % (static_cast<uint64_t>(maximo) + 1)); }
    // Up to n bytes.
    QByteArray texto(qsizetype n)
    {
        const qsizetype k = std::min(n, m_resto.size());
        QByteArray r = m_resto.first(k).toByteArray();
        m_resto = m_resto.sliced(k);
        return r;
    }
    QByteArray resto() { return texto(m_resto.size()); }

private:
    QByteArrayView m_resto;
};

// A scratch folder for the files a target writes for every input, in memory
// where the system has one; removed with its files when the process ends.
inline QTemporaryDir& pastaDeTrabalho()
{
    static QTemporaryDir pasta = [] {
        QTemporaryDir emMemoria(QStringLiteral("/dev/shm/tobri-fuzz-XXXXXX"));
        return emMemoria.isValid() ? std::move(emMemoria) : QTemporaryDir();
    }();
    if (!pasta.isValid())
        falhar(__FILE__, __LINE__, "QTemporaryDir", QByteArray());
    return pasta;
}

// Writes `bytes` as the file `nome` of the scratch folder: a new file each
// time, since rewriting one in place makes some file systems flush it on
// close.
inline void gravar(const QString& nome, const QByteArray& bytes)
{
    const QString caminho = pastaDeTrabalho().filePath(nome);
    QFile::remove(caminho);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        falhar(__FILE__, __LINE__, "gravar", QFile::encodeName(caminho));
}

} // namespace fuzz

// Checks one property against the model; `detalhe` (a QByteArray) is printed
// when it does not hold.
#define FUZZ_EXIGIR(condicao, detalhe)                                                                                \
    do {                                                                                                              \
        if (!(condicao))                                                                                              \
            ::fuzz::falhar(__FILE__, __LINE__, #condicao, (detalhe));                                                 \
    } while (0)
