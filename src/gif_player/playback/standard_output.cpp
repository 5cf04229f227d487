#include "standard_output.h"

#include <cerrno>
#include <csignal>
#include <cstdio>

#if defined(Q_OS_UNIX)
#include <pthread.h>
#include <time.h>
#endif

namespace
{

#if defined(Q_OS_UNIX)
// A reader that went away (`tesserine | head -c 1`) makes a write raise SIGPIPE, whose default
// ends the process. The signal is held back from this thread for the write alone and, when the
// write raised it, taken off the queue again, so the process's own handling of it stays as it
// was and a line nobody reads is simply lost.
class BrokenPipeGuard
{
public:
    BrokenPipeGuard()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        m_blocked = pthread_sigmask(SIG_BLOCK, &m_pipe, &m_previous) == 0;
    }
    ~BrokenPipeGuard()
    {
        if (!m_blocked)
            return;
        if (m_broken && !m_wasPending) {
            const timespec now{0, 0};
            while (sigtimedwait(&m_pipe, nullptr, &now) == -1 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    BrokenPipeGuard(const BrokenPipeGuard &) = delete;
    BrokenPipeGuard &operator=(const BrokenPipeGuard &) = delete;

    void noteError() { m_broken = m_broken || errno == EPIPE; }

private:
    sigset_t m_pipe;
    sigset_t m_previous;
    bool m_wasPending = false;
    bool m_blocked = false;
    bool m_broken = false;
};
#else
struct BrokenPipeGuard {
    void noteError() {}
};
#endif

} // namespace

void StandardOutput::writeLine(const QByteArray &line) const
{
    if (m_sink) {
        m_sink(line);
        return;
    }
    BrokenPipeGuard guard;
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    if (std::fflush(stdout) != 0) {
        guard.noteError();
        // The stream's error mark would otherwise stay and make every later line fail too.
        std::clearerr(stdout);
    }
}

void write_standard_output_line(const QByteArray &line)
{
    StandardOutput::instance()->writeLine(line);
}
