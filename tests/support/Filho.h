#pragma once
// Forked children that end with the test whatever happens: a check that
// fails before the test ends its child would otherwise leave it running,
// holding the test runner's output open until the runner gives up.
#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <functional>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Kills and reaps the child in its destructor unless it was reaped before.
class FilhoGuardado {
public:
    explicit FilhoGuardado(pid_t pid) : m_pid(pid) {}
    ~FilhoGuardado() { encerrar(); }
    FilhoGuardado(const FilhoGuardado&) = delete;
    FilhoGuardado& operator=(const FilhoGuardado&) = delete;

    // Kills the child and reaps it: waitpid's answer (the pid), or -1 when
    // there was no child left to end.
    pid_t encerrar()
    {
        if (m_pid <= 0)
            return -1;
        ::kill(m_pid, SIGKILL);
        return esperar(nullptr);
    }

    // Waits for the child to end: waitpid's answer, with its status.
    pid_t esperar(int* status)
    {
        if (m_pid <= 0)
            return -1;
        pid_t r;
        do {
            r = ::waitpid(m_pid, status, 0);
        } while (r < 0 && errno == EINTR);
        m_pid = -1;
        return r;
    }

private:
    pid_t m_pid;
};

// Runs `f` in a forked child and gives back what it wrote into the pipe it
// is handed (empty when the child could not be started). The child leaves
// with _exit, running nothing of the parent's on the way out; a child still
// silent after two minutes is ended (its answer is then cut short).
inline QByteArray emFilho(const std::function<void(int saida)>& f)
{
    int canal[2];
    if (::pipe(canal) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(canal[0]);
        f(canal[1]);
        ::_exit(0);
    }
    ::close(canal[1]);
    FilhoGuardado filho(pid);
    QByteArray lido;
    if (pid > 0) {
        char bloco[4096];
        for (;;) {
            pollfd p{canal[0], POLLIN, 0};
            if (::poll(&p, 1, 120000) == 0)
                break;
            const ssize_t n = ::read(canal[0], bloco, sizeof bloco);
            if (n > 0)
                lido.append(bloco, n);
            else if (n == 0 || errno != EINTR)
                break;
        }
        filho.encerrar();
    }
    ::close(canal[0]);
    return lido;
}

// Writes all of `bytes` into the descriptor `fd` (a child's answer).
inline void escreverTudo(int fd, const QByteArray& bytes)
{
    qsizetype feito = 0;
    while (feito < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + feito, static_cast<size_t>(bytes.size() - feito));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        feito += n;
    }
}

// The user a process run as root becomes, so that permissions refuse it as
// they refuse a user: nobody, without groups. Looked up before a fork (the
// child only switches).
struct SemPrivilegios {
    bool root = ::geteuid() == 0;
    uid_t uid = 0;
    gid_t gid = 0;
    bool valido = false;

    SemPrivilegios()
    {
        if (const passwd* nobody = ::getpwnam("nobody")) {
            uid = nobody->pw_uid;
            gid = nobody->pw_gid;
            valido = true;
        }
    }

    // As root, becomes nobody; as another user, stays. False when it could not.
    bool assumir() const
    {
        if (!root)
            return true;
        return valido && ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0;
    }
};
