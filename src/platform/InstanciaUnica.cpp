#include "InstanciaUnica.h"

#include "ArquivoDuravel.h"
#include "Pastas.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString NomeTrava = QStringLiteral("tobri.lock");

} // namespace

InstanciaUnica::InstanciaUnica(const QString& pastaDados)
    : m_pasta(pastaDados)
{
}

InstanciaUnica::~InstanciaUnica()
{
    // The file stays: removing it would let a copy waiting on its old inode
    // and one creating a new file both hold "the" lock.
    if (m_fd >= 0)
        ::close(m_fd);
}

bool InstanciaUnica::adquirir()
{
    if (m_fd >= 0)
        return true;
    m_emUso = false;
    m_motivo.clear();
    if (!criarPastaDeDados(m_pasta, m_motivo))
        return false;
    const QString trava = caminhoEm(m_pasta, NomeTrava);
    // Never through a link planted at the name; a FIFO there must not block.
    const int fd = ::open(QFile::encodeName(trava).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    int erro = errno;
    // Only a file is the lock: a FIFO opens, and is refused below as what it is.
    bool arquivo = false;
    if (fd >= 0) {
        struct stat st;
        if (::fstat(fd, &st) != 0)
            erro = errno;
        else if (!(arquivo = S_ISREG(st.st_mode)))
            erro = EINVAL;
    }
    if (arquivo) {
        int r;
        do {
            r = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (r != 0 && errno == EINTR);
        if (r == 0) {
            m_fd = fd;
            return true;
        }
        erro = errno;
        ::close(fd);
        if (erro == EWOULDBLOCK) {
            m_emUso = true;
            return false;
        }
    } else if (fd >= 0) {
        ::close(fd);
    }
    // What stands at the name, when it is not a file, is the reason.
    const QString alheio = duravel::itemAlheio(trava);
    m_motivo = MsgPastaDadosInutilizavel.arg(m_pasta, trava, alheio.isEmpty() ? duravel::textoErrno(erro) : alheio);
    if (!alheio.isEmpty())
        m_motivo += u' ' + duravel::MsgItemNoTemporario;
    return false;
}
