// A forked child that reports through a pipe; see ChildProcess.h.
#include "platform/basic/ChildProcess.h"

#include <QElapsedTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace basic {

namespace {

void setChildError(QString* error, const QString& why)
{
    if (error)
        *error = why;
}

// Writes all of the bytes, as far as the pipe lets it.
bool childWriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

std::optional<QByteArray> runInChild(const std::function<bool(std::string& out)>& work, int timeoutMs, QString* error)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        setChildError(error, QStringLiteral("no pipe for the reader"));
        return std::nullopt;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        setChildError(error, QStringLiteral("the reader could not be started"));
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(fds[0]);
        std::string out;
        const bool ok = work(out);
        const bool written = childWriteAll(fds[1], out.data(), out.size());
        ::_exit(ok && written ? 0 : 3);
    }
    ::close(fds[1]);
    QByteArray result;
    QElapsedTimer clock;
    clock.start();
    bool timedOut = false;
    char buffer[65536];
    for (;;) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p { fds[0], POLLIN, 0 };
        const int ready = ::poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // end of the child's output
        result.append(buffer, qsizetype(n));
    }
    ::close(fds[0]);
    if (timedOut)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut) {
        setChildError(error, QStringLiteral("the file took too long to read"));
        return std::nullopt;
    }
    if (WIFSIGNALED(status)) {
        setChildError(error, QStringLiteral("the file is damaged: its reader stopped"));
        return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        setChildError(error, QStringLiteral("the file could not be read"));
        return std::nullopt;
    }
    return result;
}

} // namespace basic
