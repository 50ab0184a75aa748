#include "ArquivoDuravel.h"

#include "Digesto.h"
#include "Pastas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <type_traits>
#include <utility>
#include <unistd.h>

namespace duravel {

namespace {

Observador& observador()
{
    static Observador o;
    return o;
}

// The observer's answer to a step: 0 or the errno value it fails with.
int notificar(const QString& tipo, const QString& caminho, const QString& destino = QString())
{
    return observador() ? observador()(Passo{tipo, caminho, destino}) : 0;
}

// A failed step: errno and `motivo` as the system set them.
bool recusado(int erro, QString* motivo)
{
    errno = erro;
    if (motivo)
        *motivo = textoErrno(erro);
    return false;
}

// The system call of a step, or the failure the observer answered in its
// place (then handled as the system's own).
template <typename F>
auto chamar(int simulado, F&& f)
{
    using R = decltype(f());
    if (simulado) {
        errno = simulado;
        if constexpr (std::is_same_v<R, bool>)
            return false;
        else
            return R(-1);
    }
    return f();
}

bool sincronizarDescritor(int fd, bool pasta, QString* motivo, int simulado)
{
    int r;
    do {
        r = chamar(simulado, [fd] { return ::fsync(fd); });
    } while (r != 0 && errno == EINTR);
    if (r == 0)
        return true;
    // Some file systems cannot sync a folder; that is not a failure of the data.
    if (pasta && (errno == EINVAL || errno == ENOTSUP))
        return true;
    return recusado(errno, motivo);
}

bool sincronizar(const QString& caminho, int flags, QString* motivo, int simulado)
{
    const int fd = ::open(QFile::encodeName(caminho).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return recusado(errno, motivo);
    const bool ok = sincronizarDescritor(fd, flags & O_DIRECTORY, motivo, simulado);
    const int erro = errno;
    ::close(fd);
    errno = erro;
    return ok;
}

} // namespace

QString textoErrno(int erro)
{
    return QString::fromLocal8Bit(std::strerror(erro));
}

namespace {

// The errno value QFile's text of the last failure on `f` was made from;
// 0 for a text of Qt's own.
int erroDoArquivo(const QFileDevice& f)
{
    const QString texto = f.errorString();
    // Linux's errno values are below 134.
    for (int erro = 1; erro < 134; ++erro)
        if (qt_error_string(erro) == texto)
            return erro;
    return 0;
}

// A failed write or close of `f`: errno and `motivo` from its error.
bool falhaDoArquivo(const QFileDevice& f, QString* motivo)
{
    const int erro = erroDoArquivo(f);
    if (motivo)
        *motivo = erro ? textoErrno(erro) : motivoArquivo(f);
    errno = erro;
    return false;
}

} // namespace

QString motivoArquivo(const QFileDevice& f)
{
    if (const int erro = erroDoArquivo(f))
        return textoErrno(erro);
    const QString texto = f.errorString();
    // Qt's default text: the call failed without a reason kept.
    if (texto.isEmpty() || texto == QFile().errorString())
        return MsgSemMotivo;
    return texto;
}

bool escrever(QFileDevice& f, const char* dados, qint64 n, QString* motivo)
{
    // QFile gives a short count, with no error set, when a write of the
    // system stored part and the next one failed: writing the rest meets
    // that failure again, now with the system's error.
    for (qint64 feitos = 0; feitos < n;) {
        const qint64 r = f.write(dados + feitos, n - feitos);
        if (r <= 0)
            return falhaDoArquivo(f, motivo);
        feitos += r;
    }
    return true;
}

bool escrever(QFileDevice& f, const QByteArray& bytes, QString* motivo)
{
    return escrever(f, bytes.constData(), bytes.size(), motivo);
}

bool fechar(QFileDevice& f, QString* motivo)
{
    f.close();
    return f.error() == QFileDevice::NoError || falhaDoArquivo(f, motivo);
}

void observar(Observador o)
{
    observador() = std::move(o);
}

Observando::Observando(Observador o)
    : m_anterior(std::exchange(observador(), std::move(o)))
{
}

Observando::~Observando()
{
    observador() = std::move(m_anterior);
}

namespace {

// What an item of mode `modo` is when it is not a file; empty for a file.
QString alheioDoModo(mode_t modo)
{
    if (S_ISREG(modo))
        return QString();
    if (S_ISDIR(modo))
        return textoErrno(EISDIR);
    if (S_ISLNK(modo))
        return MsgItemLink;
    if (S_ISFIFO(modo))
        return MsgItemFifo;
    return MsgItemEspecial;
}

} // namespace

QString itemAlheio(const QString& caminho)
{
    struct stat st;
    if (::lstat(QFile::encodeName(caminho).constData(), &st) != 0)
        return QString();
    return alheioDoModo(st.st_mode);
}

bool criarPasta(const QString& pasta, QString* item, QString* motivo)
{
    auto falhar = [item, motivo](const QString& qual, int erro) {
        if (item)
            *item = qual;
        return recusado(erro, motivo);
    };
    const QString alvo = QDir::cleanPath(QFileInfo(pasta).absoluteFilePath());
    // The missing folders, outermost first (a name under a file is missing
    // too). An existing parent that is not a folder, or that cannot be
    // looked into, is left to the creation below it, which fails with the
    // system's own reason.
    QStringList faltam;
    for (QString p = alvo;;) {
        struct stat st;
        if (::stat(QFile::encodeName(p).constData(), &st) == 0) {
            if (faltam.isEmpty() && !S_ISDIR(st.st_mode))
                return falhar(p, ENOTDIR);
            break;
        }
        if (errno != ENOENT && errno != ENOTDIR) {
            if (faltam.isEmpty())
                return falhar(p, errno);
            break;
        }
        faltam.prepend(p);
        const QString pai = QFileInfo(p).path();
        if (pai == p)
            break;
        p = pai;
    }
    for (const QString& p : std::as_const(faltam)) {
        const int simulado = notificar(QStringLiteral("criarPasta"), p);
        const QByteArray c = QFile::encodeName(p);
        if (chamar(simulado, [&c] { return ::mkdir(c.constData(), 0777); }) != 0) {
            // Made by another process meanwhile: its maker syncs it.
            const int erro = errno;
            struct stat st;
            if (erro == EEXIST && ::stat(c.constData(), &st) == 0 && S_ISDIR(st.st_mode))
                continue;
            return falhar(p, erro);
        }
        const QString pai = QFileInfo(p).path();
        if (!sincronizarPasta(pai, motivo)) {
            if (item)
                *item = pai;
            return false;
        }
    }
    return true;
}

bool renomear(const QString& origem, const QString& destino, QString* motivo)
{
    const int simulado = notificar(QStringLiteral("renomear"), origem, destino);
    return chamar(simulado, [&] { return renomearSobre(origem, destino); }) || recusado(errno, motivo);
}

bool remover(const QString& caminho, QString* motivo)
{
    const int simulado = notificar(QStringLiteral("remover"), caminho);
    const QByteArray c = QFile::encodeName(caminho);
    return chamar(simulado, [&c] { return ::unlink(c.constData()); }) == 0 || errno == ENOENT
        || recusado(errno, motivo);
}

bool criarNovo(QFile& arquivo, const QString& caminho, QString* motivo)
{
    const int simulado = notificar(QStringLiteral("criar"), caminho);
    const int fd = chamar(simulado, [&caminho] {
        return ::open(QFile::encodeName(caminho).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0666);
    });
    if (fd < 0)
        return recusado(errno, motivo);
    arquivo.setFileName(caminho);
    if (!arquivo.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (motivo)
            *motivo = motivoArquivo(arquivo);
        return false;
    }
    return true;
}

namespace {

// The failure at a temporary name: "<item>: <reason>", and when what
// stands there is not a file (a folder), the hint to clear the name.
bool recusarTemporario(const QString& caminho, int erro, QString* motivo)
{
    if (motivo) {
        *motivo = QStringLiteral("%1: %2").arg(caminho, textoErrno(erro));
        if (!itemAlheio(caminho).isEmpty())
            *motivo += QStringLiteral(". ") + MsgItemNoTemporario;
    }
    errno = erro;
    return false;
}

} // namespace

bool liberarTemporario(const QString& caminho, QString* motivo)
{
    return remover(caminho) || recusarTemporario(caminho, errno, motivo);
}

bool criarTemporario(QFile& arquivo, const QString& caminho, QString* motivo)
{
    if (!liberarTemporario(caminho, motivo))
        return false;
    if (criarNovo(arquivo, caminho))
        return true;
    return recusarTemporario(caminho, errno, motivo);
}

bool sincronizarArquivo(const QString& caminho, QString* motivo)
{
    const int simulado = notificar(QStringLiteral("arquivo"), caminho);
    return sincronizar(caminho, O_RDONLY | O_NOFOLLOW, motivo, simulado);
}

bool sincronizarArquivo(QFile& aberto, const QString& caminho, QString* motivo)
{
    if (!aberto.flush())
        return falhaDoArquivo(aberto, motivo);
    const int simulado = notificar(QStringLiteral("arquivo"), caminho);
    return sincronizarDescritor(aberto.handle(), false, motivo, simulado);
}

bool sincronizarPasta(const QString& pasta, QString* motivo)
{
    const int simulado = notificar(QStringLiteral("pasta"), pasta);
    return sincronizar(pasta, O_RDONLY | O_DIRECTORY, motivo, simulado);
}

namespace {

// Closes and removes a temporary file that will not be put in place; errno
// stays that of the failure.
void descartar(QFile& saida, const QString& temporario)
{
    const int erro = errno;
    saida.close();
    QFile::remove(temporario);
    errno = erro;
}

// Renames a flushed temporary file over `destino` and syncs the folder.
bool renomearNoLugar(const QString& temporario, const QString& destino, QString* motivo)
{
    return renomear(temporario, destino, motivo) && sincronizarPasta(QFileInfo(destino).absolutePath(), motivo);
}

// Flushes and closes the temporary file `temporario` written through
// `saida`, then puts it in place; on a failure it is removed.
bool fecharNoLugar(QFile& saida, const QString& temporario, const QString& destino, QString* motivo)
{
    if (sincronizarArquivo(saida, temporario, motivo) && fechar(saida, motivo)
        && renomearNoLugar(temporario, destino, motivo))
        return true;
    descartar(saida, temporario);
    return false;
}

} // namespace

bool colocarNoLugar(const QString& temporario, const QString& destino, QString* motivo)
{
    // Only a file is put in place: a folder, a link or a FIFO found at the
    // temporary name is refused by what it is, never moved.
    struct stat st;
    if (::lstat(QFile::encodeName(temporario).constData(), &st) != 0)
        return recusarTemporario(temporario, errno, motivo);
    if (const QString alheio = alheioDoModo(st.st_mode); !alheio.isEmpty()) {
        if (motivo)
            *motivo = QStringLiteral("%1: %2. ").arg(temporario, alheio) + MsgItemNoTemporario;
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    return sincronizarArquivo(temporario, motivo) && renomearNoLugar(temporario, destino, motivo);
}

bool gravarNoLugar(const QByteArray& bytes, const QString& temporario, const QString& destino, QString* motivo)
{
    QFile saida;
    if (!criarTemporario(saida, temporario, motivo))
        return false;
    if (!escrever(saida, bytes, motivo)) {
        descartar(saida, temporario);
        return false;
    }
    return fecharNoLugar(saida, temporario, destino, motivo);
}

bool copiarParaOLugar(const QString& origem, const QString& temporario, const QString& destino, QString* motivo,
                      digesto::Fluxo* digesto)
{
    QFile entrada(origem);
    if (!entrada.open(QIODevice::ReadOnly)) {
        if (motivo)
            *motivo = motivoArquivo(entrada);
        return false;
    }
    QFile saida;
    if (!criarTemporario(saida, temporario, motivo))
        return false;
    QByteArray bloco(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = entrada.read(bloco.data(), bloco.size());
        if (n < 0) {
            if (motivo)
                *motivo = motivoArquivo(entrada);
            descartar(saida, temporario);
            return false;
        }
        if (n == 0)
            break;
        if (!escrever(saida, bloco.constData(), n, motivo)) {
            descartar(saida, temporario);
            return false;
        }
        if (digesto)
            digesto->alimentar(bloco.constData(), n);
    }
    return fecharNoLugar(saida, temporario, destino, motivo);
}

} // namespace duravel
