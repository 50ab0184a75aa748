// The reload's reader of fixed-width files: a description and a file made
// of the input, read row by row against a model that splits at CR LF only
// (a lone CR or LF stays inside its line) and cuts columns at byte offsets,
// and the digest it feeds against the digest of the bytes it read.
#include "Fuzz.h"

#include "platform/Digesto.h"
#include "platform/TextoFixo.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

const QString Arquivo = QStringLiteral("d.txt");

struct Linha {
    std::string bytes;
    bool crLf = false;
    bool longa = false;
};

// The rows of `dados`: every CR LF ends one; what follows the last CR LF is
// the last row, cut to limite + 1 bytes (and the end of reading) when it is
// longer than that.
std::vector<Linha> linhasDoModelo(const std::string& dados, int64_t limite)
{
    std::vector<Linha> r;
    size_t ini = 0;
    for (size_t i = 0; i + 1 < dados.size(); ++i) {
        if (dados[i] == '\r' && dados[i + 1] == '\n') {
            r.push_back({dados.substr(ini, i - ini), true, false});
            ini = i + 2;
            ++i;
        }
    }
    if (ini < dados.size()) {
        std::string resto = dados.substr(ini);
        const bool longa = limite > 0 && int64_t(resto.size()) > limite + 1;
        if (longa)
            resto.resize(size_t(limite + 1));
        r.push_back({resto, false, longa});
    }
    return r;
}

std::string semBrancosFinais(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

std::string aparado(const std::string& s)
{
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    return semBrancosFinais(s.substr(i));
}

QByteArray texto(const std::string& s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    fuzz::Bytes in(dados, tamanho);
    // The description: up to 6 columns (widths 1..16, now and then near the
    // largest int), in the file in any order; a line limit; a header.
    const int n = in.ate(6);
    const uint8_t opcoes = in.u8();
    const bool cabecalho = opcoes & 1;
    const int64_t limite = (opcoes & 2) ? in.ate(40) : 0;
    std::vector<int> larguras;
    int64_t soma = 0;
    for (int i = 0; i < n; ++i) {
        const uint8_t b = in.u8();
        const int w = b >= 0xF8 ? INT_MAX - (b - 0xF8) : 1 + b % 16;
        larguras.push_back(w);
        soma += w;
    }
    const int rotacao = n > 0 ? in.ate(n - 1) : 0;
    QByteArray ini = "[D.TXT]\r\nColNameHeader = " + QByteArray(cabecalho ? "True" : "False")
        + "\r\nFormat = FixedLength\r\n";
    for (int k = 0; k < n; ++k) {
        const int i = (k + rotacao) % n;
        ini += "Col" + QByteArray::number(i + 1) + " = \"C" + QByteArray::number(i + 1) + "\" Char Width "
            + QByteArray::number(larguras[size_t(i)]) + "\r\n";
    }
    const QByteArray arquivo = in.resto();
    fuzz::gravar(QStringLiteral("Schema.ini"), ini);
    fuzz::gravar(Arquivo, arquivo);

    textofixo::Leitor l;
    digesto::Fluxo lido;
    l.limitarLinha(limite);
    l.digerir(&lido);
    const bool aberto = l.abrir(fuzz::pastaDeTrabalho().path(), Arquivo);
    const bool cabe = soma <= INT_MAX && (limite == 0 || soma <= limite);
    FUZZ_EXIGIR(aberto == cabe, "soma " + QByteArray::number(qint64(soma)) + " limite " + QByteArray::number(qint64(limite))
                                    + ": " + l.erro().toUtf8());
    if (!aberto)
        return 0;
    FUZZ_EXIGIR(l.esquema().colunas.size() == n, QByteArray::number(l.esquema().colunas.size()));
    for (int i = 0; i < n; ++i) {
        FUZZ_EXIGIR(l.esquema().colunas.at(i).largura == larguras[size_t(i)], QByteArray::number(i));
        FUZZ_EXIGIR(l.esquema().indice(QStringLiteral("c%1").arg(i + 1)) == i, QByteArray::number(i));
    }

    std::vector<Linha> modelo = linhasDoModelo(std::string(arquivo.constData(), size_t(arquivo.size())), limite);
    size_t proxima = 0;
    if (cabecalho && !modelo.empty())
        proxima = modelo[0].longa ? modelo.size() : 1;
    qint64 numero = 0;
    while (l.proxima()) {
        FUZZ_EXIGIR(proxima < modelo.size(), "linha a mais " + QByteArray::number(l.linha()));
        const Linha& m = modelo[proxima++];
        FUZZ_EXIGIR(l.linha() == ++numero, QByteArray::number(l.linha()));
        FUZZ_EXIGIR(l.linhaAtual() == texto(m.bytes), "linha " + QByteArray::number(numero));
        FUZZ_EXIGIR(l.terminouEmCrLf() == m.crLf, "linha " + QByteArray::number(numero));
        FUZZ_EXIGIR(l.longa() == m.longa, "linha " + QByteArray::number(numero));
        size_t inicio = 0;
        for (int i = 0; i < n; ++i) {
            const size_t w = size_t(larguras[size_t(i)]);
            const std::string col = inicio < m.bytes.size() ? m.bytes.substr(inicio, w) : std::string();
            FUZZ_EXIGIR(l.valor(i) == texto(aparado(col)), "coluna " + QByteArray::number(i + 1));
            FUZZ_EXIGIR(l.valorSemBrancosFinais(i) == texto(semBrancosFinais(col)), "coluna " + QByteArray::number(i + 1));
            inicio += w;
        }
        FUZZ_EXIGIR(l.valor(n).isEmpty() && l.valor(-1).isEmpty(), QByteArray());
    }
    FUZZ_EXIGIR(l.erro().isEmpty(), l.erro().toUtf8());
    FUZZ_EXIGIR(proxima == modelo.size(), "faltam linhas: " + QByteArray::number(qint64(modelo.size() - proxima)));
    // Small files are read whole in one go, even when a long line stops the rows.
    FUZZ_EXIGIR(lido.hex() == digesto::de(arquivo), lido.hex().toLatin1());
    return 0;
}
