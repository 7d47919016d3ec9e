// A forked child that reports through a pipe; see ChildProcess.h.
#include "platform/basic/ChildProcess.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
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
    // A pipe may take just part of the bytes, so the loop moves on by what each write took. A
    // write broken off by a signal is tried again; a result of 0 ends the loop rather than
    // spinning.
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

// What the child holds before it writes: big enough to keep the writes few, small enough not to count.
constexpr std::size_t ChildOutputPiece = 64 * 1024;

} // namespace

ChildOutput::ChildOutput(int fd)
    : fd_(fd)
{
}

void ChildOutput::append(const char* data, std::size_t size)
{
    // After a failed write the work may go on appending; its bytes are dropped here, so pending_
    // does not grow.
    if (broken_)
        return;
    pending_.append(data, size);
    if (pending_.size() >= ChildOutputPiece)
        flush();
}

bool ChildOutput::flush()
{
    if (!broken_ && !pending_.empty())
        broken_ = !childWriteAll(fd_, pending_.data(), pending_.size());
    // Emptied after a failed write too: broken_ stays set, and nothing is sent twice.
    pending_.clear();
    return !broken_;
}

void ChildOutput::appendNumber(quint32 v)
{
    // The number travels in the machine's own byte order, which getNumber() copies back; both ends
    // are the same program on one machine.
    append(reinterpret_cast<const char*>(&v), sizeof v);
}

void ChildOutput::appendText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // The count is in bytes, not characters: "é" is sent as the number 2 and then two bytes, six
    // in all.
    appendNumber(quint32(utf8.size()));
    append(utf8.constData(), std::size_t(utf8.size()));
}

void ChildReport::add(const char* data, std::size_t size)
{
    // What was read whole is dropped before more is added, so the buffer holds about one piece.
    bytes_.remove(0, start_);
    // Both positions count from the front of bytes_, so they move together. With 12 bytes held and
    // start_ and at_ at 10, two bytes stay and both become 0.
    at_ -= start_;
    start_ = 0;
    bytes_.append(data, qsizetype(size));
}

bool ChildReport::getChar(char& c)
{
    if (at_ >= bytes_.size())
        return false;
    c = bytes_.at(at_++);
    return true;
}

bool ChildReport::getNumber(quint32& v)
{
    // Too few bytes leave at_ where it is, but what the record gave before stays consumed until
    // rewind().
    if (bytes_.size() - at_ < qsizetype(sizeof v))
        return false;
    std::memcpy(&v, bytes_.constData() + at_, sizeof v);
    at_ += qsizetype(sizeof v);
    return true;
}

bool ChildReport::getText(QString& text, quint32 maxBytes)
{
    quint32 size = 0;
    if (!getNumber(size))
        return false;
    // Checked before waiting for the text: otherwise a damaged count would keep the buffer growing
    // for bytes that may never come.
    if (size > maxBytes) {
        damaged_ = true;
        return false;
    }
    if (bytes_.size() - at_ < qsizetype(size))
        return false;
    text = QString::fromUtf8(bytes_.constData() + at_, qsizetype(size));
    at_ += qsizetype(size);
    return true;
}

ChildEnd runInChild(
    const std::function<bool(ChildOutput& out)>& work, const ChildWatch& watch, QString* error)
{
    int fds[2];
    // Close-on-exec keeps the write end out of programs started meanwhile; one holding it would
    // put off the end of the output.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        setChildError(error, QStringLiteral("The reader could not be started."));
        return ChildEnd::Failed;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        setChildError(error, QStringLiteral("The reader could not be started."));
        return ChildEnd::Failed;
    }
    // The child gives up its copy of the reading end, since a pipe with a reader left does not
    // report that the parent is gone.
    if (pid == 0) {
        ::close(fds[0]);
        ChildOutput out(fds[1]);
        const bool ok = work(out);
        // Flushed even when the work failed, so what it reported still arrives. _exit then skips
        // the exit handlers and stdio buffers copied from the parent.
        const bool written = out.flush();
        ::_exit(ok && written ? 0 : 3);
    }
    ::close(fds[1]);
    // The parent's copy of the write end has to be closed by now, or read() would never return 0.
    QElapsedTimer clock;
    clock.start();
    // Makes the first pass ask at once: 0 - (-40) reaches the interval of 40.
    qint64 lastAsked = -ChildWatchIntervalMs;
    ChildEnd end = ChildEnd::Done;
    bool ended = false; // the child closed its end: all of its output arrived
    char buffer[65536];
    while (!ended) {
        // The watcher is asked on a clock, not for every piece, so a child that writes fast is not slowed
        // down by a window being repainted after each piece.
        if (watch.keepWaiting && clock.elapsed() - lastAsked >= ChildWatchIntervalMs) {
            lastAsked = clock.elapsed();
            if (!watch.keepWaiting()) {
                end = ChildEnd::Cancelled;
                break;
            }
        }
        // The limit is for the whole run, time spent in receive included, and does not start anew
        // with each piece.
        const qint64 left = watch.timeoutMs - clock.elapsed();
        if (left <= 0) {
            end = ChildEnd::TimedOut;
            break;
        }
        // With 1000 ms left, poll waits 40 ms when there is a watcher to ask, else the full 1000.
        const int wait = int(watch.keepWaiting ? std::min<qint64>(left, ChildWatchIntervalMs) : left);
        pollfd p { fds[0], POLLIN, 0 };
        const int ready = ::poll(&p, 1, wait);
        if (ready < 0 && errno != EINTR) {
            end = ChildEnd::Failed;
            break;
        }
        if (ready <= 0)
            continue;
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            end = ChildEnd::Failed;
            break;
        }
        // A crashed child closes its end as well, so this says nothing of success; the exit status
        // below decides that.
        if (n == 0) {
            ended = true;
            break;
        }
        if (watch.receive && !watch.receive(buffer, std::size_t(n))) {
            end = ChildEnd::Stopped;
            break;
        }
    }
    ::close(fds[0]);
    // Killed before waitpid, which would otherwise block for as long as the child works or hangs.
    if (!ended)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    // The status is passed over here, as the kill above may have caused it.
    if (!ended) {
        if (end == ChildEnd::TimedOut)
            setChildError(error, QStringLiteral("Reading the file took too long."));
        else if (end == ChildEnd::Failed)
            setChildError(error, QStringLiteral("The file could not be read."));
        return end;
    }
    if (WIFSIGNALED(status)) {
        setChildError(error, QStringLiteral("The file is damaged: its reader stopped."));
        return ChildEnd::Crashed;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        setChildError(error, QStringLiteral("The file could not be read."));
        return ChildEnd::Failed;
    }
    return ChildEnd::Done;
}

bool runReaderChild(const ReaderChild& reader, QString* error)
{
    ChildReport in;
    bool failed = false, damaged = false;
    QString reason;
    ChildWatch watch;
    watch.timeoutMs = reader.timeoutMs;
    watch.keepWaiting = reader.keepWaiting;
    // Called from within runInChild, so the locals it captures by reference outlive it. One piece
    // may hold many records or a part of one, hence the loop.
    watch.receive = [&](const char* data, std::size_t size) {
        in.add(data, size);
        for (;;) {
            char kind = 0;
            if (!in.getChar(kind))
                return true;
            RecordStep step = RecordStep::Damaged;
            // 'E' is taken here and never reaches record(), so a reader cannot use it as a kind of
            // its own.
            if (kind == 'E') {
                failed = in.getText(reason);
                step = failed ? RecordStep::Stop : RecordStep::Incomplete;
            } else {
                step = reader.record(kind, in);
            }
            // getText() is false both for a short record and for an excessive count; without this
            // the parent would wait for more of a damaged one.
            if (step == RecordStep::Incomplete && in.damaged())
                step = RecordStep::Damaged;
            switch (step) {
            case RecordStep::Read:
                in.commit();
                break;
            case RecordStep::Incomplete:
                // Goes back to the kind character, so record() is called again for the same record
                // and must keep nothing from an incomplete try.
                in.rewind();
                return true;
            case RecordStep::Stop:
                return false;
            case RecordStep::Damaged:
                damaged = true;
                return false;
            }
        }
    };
    const ChildEnd end = runInChild(
        [&reader](ChildOutput& out) {
            QString why;
            if (!reader.work(out, why)) {
                out.append('E');
                out.appendText(why);
            }
            // True even when the reading failed: the reason went out as a record, and a failing
            // exit status would add a second, general one.
            return true;
        },
        watch, error);
    // Comes first because a whole 'E' record stops the run, and Stopped brings no sentence from
    // runInChild.
    if (failed) {
        setChildError(error, reason);
        return false;
    }
    // Bytes left after a normal end are a record cut short. After a crash they are to be expected,
    // and runInChild's sentence stands.
    if (damaged || (end == ChildEnd::Done && !in.empty())) {
        setChildError(error, reader.damaged);
        return false;
    }
    if (end == ChildEnd::Cancelled)
        setChildError(error, QStringLiteral("The reading was cancelled."));
    return end == ChildEnd::Done;
}

} // namespace basic
