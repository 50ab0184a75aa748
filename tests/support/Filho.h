#pragma once
// Forked children that end with the test whatever happens: a check that
// fails before the test ends its child would otherwise leave it running,
// holding the test runner's output open until the runner gives up.
#include <cerrno>
#include <csignal>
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
