// Long forms that come from a file or go to one a chunk at a time, so that no whole copy of them is made:
// the window a packed form is read through, and the writer that hands a packed form out.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace basic {

// What the reading of a form may take in memory beyond its bytes, charged from what the form states
// before that is read: a reading that would take more than `most` is refused before it takes it (and
// `exceeded` set); `used` adds up what readings took.
struct UnpackAllowance {
    qint64 most = std::numeric_limits<qint64>::max();
    qint64 used = 0;
    bool exceeded = false;

    // Charges weight; false, exceeded set, once more than most is used.
    bool take(qint64 weight)
    {
        used += weight;
        if (used <= most)
            return true;
        exceeded = true;
        return false;
    }
};

// Where an input comes from: at most `most` bytes into `into`; how many, 0 at the end, -1 on a failure.
using ChunkSource = std::function<qint64(char* into, qint64 most)>;

// An input of a stated size read through a window that is refilled as it is used up. A damaged file may
// state a size, or a length inside it, that it does not hold: nothing longer than the stated size has left
// is read, and the window grows with the bytes that came, never to a length the input only states.
class ChunkWindow {
public:
    ChunkWindow(const ChunkSource& source, qint64 size)
        : source_(source)
        , size_(size)
    {
        buf_.resize(size_t(roomFor(size)));
    }
    // The room a window takes for an input of size bytes: a megabyte a chunk, less for a small input.
    static qint64 roomFor(qint64 size) { return std::clamp<qint64>(size, 64, 1 << 20); }
    ChunkWindow(const ChunkWindow&) = delete;
    ChunkWindow& operator=(const ChunkWindow&) = delete;

    // Makes n bytes readable at at(); false when the input ends or fails first, or cannot hold them.
    bool need(size_t n)
    {
        if (end_ - pos_ >= n)
            return true;
        if (!holds(n))
            return false;
        std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
        while (end_ < n) {
            // Beyond a megabyte only for a long run of numbers (a few megabytes at most; texts never pass
            // through the window).
            if (end_ == buf_.size())
                buf_.resize(std::min(n, 2 * buf_.size()));
            const qint64 got = pull(buf_.data() + end_, qint64(buf_.size() - end_));
            if (got <= 0)
                return false;
            end_ += size_t(got);
        }
        return true;
    }
    const char* at() const { return buf_.data() + pos_; }
    void skip(size_t n) { pos_ += n; }
    // Copies the next n bytes to into: those in the window, then the rest straight from the source, so
    // that a long text never passes through the window. False when the input ends or fails first, or
    // cannot hold them.
    bool read(char* into, size_t n)
    {
        if (!holds(n))
            return false;
        const size_t have = std::min(n, end_ - pos_);
        std::memcpy(into, buf_.data() + pos_, have);
        pos_ += have;
        for (size_t done = have; done < n;) {
            const qint64 got = pull(into + done, qint64(n - done));
            if (got <= 0)
                return false;
            done += size_t(got);
        }
        return true;
    }
    // Reads past the next n bytes, through the window's own room. False when the input ends or fails
    // first, or cannot hold them.
    bool pass(size_t n)
    {
        if (!holds(n))
            return false;
        const size_t have = std::min(n, end_ - pos_);
        pos_ += have;
        for (size_t done = have; done < n;) {
            pos_ = end_ = 0;
            const qint64 got = pull(buf_.data(), qint64(std::min(n - done, buf_.size())));
            if (got <= 0)
                return false;
            done += size_t(got);
        }
        return true;
    }
    template <class T> bool take(T& v)
    {
        if (!need(sizeof v))
            return false;
        std::memcpy(&v, at(), sizeof v);
        pos_ += sizeof v;
        return true;
    }
    // The bytes readable at at() without asking the source.
    size_t buffered() const { return end_ - pos_; }
    // The bytes the input still holds, as its size states them.
    qint64 left() const { return size_ - taken_ + qint64(end_ - pos_); }
    // The input ends here: nothing buffered, and the source hands out nothing more.
    bool atEnd()
    {
        if (pos_ != end_)
            return false;
        char extra;
        return source_(&extra, 1) == 0;
    }

private:
    bool holds(size_t n) const
    {
        const qint64 l = left();
        return l >= 0 && quint64(n) <= quint64(l);
    }
    // Past the stated size a byte is asked for, which only an input longer than stated hands out.
    qint64 pull(char* into, qint64 most)
    {
        const qint64 got = source_(into, std::min(most, std::max<qint64>(size_ - taken_, 1)));
        taken_ += std::max<qint64>(got, 0);
        return got;
    }

    const ChunkSource& source_;
    qint64 size_;
    qint64 taken_ = 0;
    std::vector<char> buf_;
    size_t pos_ = 0;
    size_t end_ = 0;
};

// A form handed out chunk by chunk while a file is written. What it is made from must not change while
// a writer reads it.
class ChunkWriter {
public:
    ChunkWriter() = default;
    virtual ~ChunkWriter() = default;
    ChunkWriter(const ChunkWriter&) = delete;
    ChunkWriter& operator=(const ChunkWriter&) = delete;

    // Fills `into` with the next bytes (at most `most`): how many, 0 at the end, -1 when the form cannot
    // be written.
    virtual qint64 read(char* into, qint64 most) = 0;
    // The rest of the form, read a megabyte at a time; empty when it cannot be written, or once keepGoing
    // (when set), asked before each megabyte, says no.
    QByteArray whole(const std::function<bool()>& keepGoing = {});
    // How many bytes the rest of the form takes, read and dropped; -1 when it cannot be written.
    qint64 size();

protected:
    // Copies up to `most` bytes to into: the rest of `chunk` from `at`, then the chunks fill() puts there
    // (it empties chunk and at, and is false once all was handed out); how many. With oneChunk no second
    // chunk is made once some bytes were copied, so that the caller can ask whether to go on between them.
    template <class Fill>
    static qint64 handOut(
        std::vector<char>& chunk, size_t& at, char* into, qint64 most, bool oneChunk, Fill&& fill)
    {
        qint64 copied = 0;
        bool filled = false;
        while (copied < most) {
            if (at == chunk.size()) {
                if ((oneChunk && filled && copied > 0) || !fill())
                    break;
                filled = true;
            }
            const size_t n = std::min(size_t(most - copied), chunk.size() - at);
            std::memcpy(into + copied, chunk.data() + at, n);
            at += n;
            copied += qint64(n);
        }
        return copied;
    }
};

} // namespace basic
