/*
 * Handles file names as the system stores them, as raw bytes that may not be UTF-8. representavel
 * checks whether a name survives Qt's decode–encode round trip. exibicao turns any name into
 * readable text without losing characters, and textoRecusa wraps that text in the user-facing
 * refusal. listar, pastaAtual, pastaDoProgramaRepresentavel and variavelRepresentavel apply the
 * check to directory entries, the working folder, the executable's folder and environment
 * variables.
 */
#include "NomesNativos.h"

#include "Cp1252.h"
#include "Pastas.h"

#include <QFile>

#include <algorithm>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nomes {

namespace {

bool continuacao(unsigned char b, unsigned char de = 0x80, unsigned char ate = 0xBF)
{
    return b >= de && b <= ate;
}

// Length of the valid UTF-8 sequence at s[i], 0 when there is none.
qsizetype sequenciaUtf8(const QByteArray& s, qsizetype i)
{
    // Reads past the end give 0, which is not a continuation byte, so a sequence cut short at the
    // end of the name counts as invalid.
    auto byte = [&s](qsizetype k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0; };
    const unsigned char b = byte(i);
    if (b < 0x80)
        return 1;
    // Lead bytes 0xC0 and 0xC1 are excluded because they could only start overlong encodings.
    if (b >= 0xC2 && b <= 0xDF)
        return continuacao(byte(i + 1)) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        // Narrowing the second byte's range rejects overlong forms after 0xE0 and UTF-16 surrogate
        // code points after 0xED.
        const unsigned char de = b == 0xE0 ? 0xA0 : 0x80;
        const unsigned char ate = b == 0xED ? 0x9F : 0xBF;
        return continuacao(byte(i + 1), de, ate) && continuacao(byte(i + 2)) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        // After 0xF0 the range rejects overlong forms; after 0xF4 it rejects code points above
        // U+10FFFF; lead bytes above 0xF4 fall through to 0.
        const unsigned char de = b == 0xF0 ? 0x90 : 0x80;
        const unsigned char ate = b == 0xF4 ? 0x8F : 0xBF;
        return continuacao(byte(i + 1), de, ate) && continuacao(byte(i + 2)) && continuacao(byte(i + 3)) ? 4 : 0;
    }
    return 0;
}

QString textoDeEntrada(const QString& pasta, const QByteArray& nativo, bool ehPasta)
{
    return textoRecusa(ehPasta ? Tipo::Pasta : Tipo::Arquivo,
                       QFile::encodeName(pasta.endsWith(u'/') ? pasta : pasta + u'/') + nativo);
}

} // namespace

bool representavel(const QByteArray& nativo)
{
    return QFile::encodeName(QFile::decodeName(nativo)) == nativo;
}

QString exibicao(const QByteArray& nativo)
{
    QString r;
    qsizetype i = 0;
    while (i < nativo.size()) {
        const qsizetype n = sequenciaUtf8(nativo, i);
        if (n > 0) {
            // Decoded here: Qt's decoders drop a U+FEFF that begins their
            // input, and the name shown keeps every character of the name.
            const auto b0 = static_cast<unsigned char>(nativo[i]);
            // The mask keeps the lead byte's payload bits. For example, C3 A9 gives (0x03 << 6) |
            // 0x29 = U+00E9.
            char32_t c = n == 1 ? b0 : b0 & (0x7F >> n);
            for (qsizetype k = 1; k < n; ++k)
                c = (c << 6) | (static_cast<unsigned char>(nativo[i + k]) & 0x3F);
            if (QChar::requiresSurrogates(c)) {
                r += QChar(QChar::highSurrogate(c));
                r += QChar(QChar::lowSurrogate(c));
            } else {
                r += QChar(static_cast<char16_t>(c));
            }
            i += n;
            continue;
        }
        // A byte that starts no valid sequence is shown as its cp1252::decodificar character. A
        // result in the C1 control range 0x80–0x9F becomes the replacement character, so nothing
        // invisible appears.
        const QString c = cp1252::decodificar(nativo.mid(i, 1));
        const char16_t u = c.at(0).unicode();
        r += (u >= 0x80 && u <= 0x9F) ? QChar(QChar::ReplacementCharacter) : c.at(0);
        ++i;
    }
    return r;
}

QString textoRecusa(Tipo tipo, const QByteArray& nativo)
{
    const QString nome = exibicao(nativo);
    if (tipo == Tipo::Pasta)
        return QStringLiteral("O nome da pasta \"%1\" não pode ser usado: não está codificado em UTF-8 "
                              "(foi gravado em outra codificação). Renomeie a pasta e tente novamente.")
            .arg(nome);
    return QStringLiteral("O nome do arquivo \"%1\" não pode ser usado: não está codificado em UTF-8 "
                          "(foi gravado em outra codificação). Renomeie o arquivo e tente novamente.")
        .arg(nome);
}

QList<Entrada> listar(const QString& pasta, Filtro filtro)
{
    QList<Entrada> r;
    DIR* d = ::opendir(QFile::encodeName(pasta).constData());
    if (!d)
        return r;
    const int fd = ::dirfd(d);
    while (const dirent* e = ::readdir(d)) {
        const QByteArray nativo(e->d_name);
        // Dot-named entries, including "." and "..", are skipped.
        if (nativo.startsWith('.'))
            continue;
        struct stat st {};
        // fstatat with flags 0 follows symbolic links, so a link is listed as what it points to,
        // and an entry that cannot be stat'ed is dropped.
        if (::fstatat(fd, e->d_name, &st, 0) != 0)
            continue;
        const bool ehPasta = S_ISDIR(st.st_mode);
        if (filtro == Filtro::Pastas ? !ehPasta : !S_ISREG(st.st_mode))
            continue;
        Entrada en;
        en.nativo = nativo;
        if (representavel(nativo)) {
            en.exibicao = QFile::decodeName(nativo);
            en.caminho = caminhoEm(pasta, en.exibicao);
        } else {
            // A name that fails the round trip gets no caminho, only display text and the refusal
            // text the caller shows.
            en.exibicao = exibicao(nativo);
            en.recusa = textoDeEntrada(pasta, nativo, ehPasta);
        }
        r << en;
    }
    ::closedir(d);
    std::sort(r.begin(), r.end(), [](const Entrada& a, const Entrada& b) {
        // The order of QDir::Name | QDir::IgnoreCase.
        const int c = a.exibicao.toLower().compare(b.exibicao.toLower());
        // Ties between names equal apart from case are broken by their raw bytes, giving a fixed
        // order.
        return c != 0 ? c < 0 : a.nativo < b.nativo;
    });
    return r;
}

QString pastaAtual(QString* recusa)
{
    // getcwd with a null buffer allocates the string, which is why it is released with free.
    char* c = ::getcwd(nullptr, 0);
    if (!c)
        return QString();
    const QByteArray nativo(c);
    std::free(c);
    if (representavel(nativo))
        return QFile::decodeName(nativo);
    if (recusa)
        *recusa = textoRecusa(Tipo::Pasta, nativo);
    return QString();
}

bool pastaDoProgramaRepresentavel(QString* recusa)
{
    char alvo[4096];
    const ssize_t n = ::readlink("/proc/self/exe", alvo, sizeof alvo);
    // A failed or possibly truncated readlink is not treated as a refusal; the check passes.
    if (n <= 0 || size_t(n) >= sizeof alvo)
        return true;
    QByteArray pasta(alvo, qsizetype(n));
    // Keeping at least one byte leaves "/" for a program directly in the root.
    pasta.truncate(qMax<qsizetype>(1, pasta.lastIndexOf('/')));
    if (representavel(pasta))
        return true;
    if (recusa)
        *recusa = textoRecusa(Tipo::Pasta, pasta);
    return false;
}

bool variavelRepresentavel(const char* variavel, QString* recusa)
{
    const QByteArray nativo = qgetenv(variavel);
    if (representavel(nativo))
        return true;
    if (recusa)
        *recusa = textoRecusa(Tipo::Pasta, nativo);
    return false;
}

} // namespace nomes
