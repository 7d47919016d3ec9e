// The bytes of a source read ahead on a thread of their own while the caller works on those it was handed.
#include "platform/archive/Archive.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace archive {

namespace {

// The pieces read ahead of the caller, and the thread reading them.
class ReadAhead {
public:
    ReadAhead(ByteSource source, qint64 pieceBytes, int pieces)
        : source_(std::move(source)), pieceBytes_(std::max<qint64>(pieceBytes, 1)), most_(std::max(pieces, 1))
    {
    }
    ~ReadAhead()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        room_.notify_all();
        if (reader_.joinable())
            reader_.join();
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    qint64 take(char* into, qint64 most)
    {
        std::unique_lock lock(mutex_);
        if (!reader_.joinable() && !ended_ && !direct_) {
            try {
                reader_ = std::thread(&ReadAhead::read, this);
            } catch (const std::system_error&) {
                direct_ = true; // no thread to be had: read as the caller asks
            } catch (const std::bad_alloc&) {
                direct_ = true;
            }
        }
        if (direct_) {
            lock.unlock();
            return source_(into, most);
        }
        ready_.wait(lock, [this] { return !full_.empty() || ended_; });
        if (full_.empty()) {
            if (thrown_)
                std::rethrow_exception(std::exchange(thrown_, nullptr));
            return last_;
        }
        Piece& piece = full_.front();
        const qint64 n = std::min(most, qint64(piece.bytes.size()) - piece.at);
        std::memcpy(into, piece.bytes.data() + piece.at, size_t(n));
        piece.at += n;
        if (piece.at == qint64(piece.bytes.size())) {
            spare_ = std::move(piece.bytes);
            full_.pop_front();
            room_.notify_one();
        }
        return n;
    }

private:
    struct Piece {
        std::vector<char> bytes;
        qint64 at = 0;
    };

    void read()
    {
        std::vector<char> buffer;
        for (;;) {
            // A piece is filled whole, but for the source's end, failure or exception.
            size_t have = 0;
            qint64 got = 0;
            std::exception_ptr thrown;
            try {
                if (buffer.size() != size_t(pieceBytes_))
                    buffer.resize(size_t(pieceBytes_));
                while (have < buffer.size() && !stop_) {
                    got = source_(buffer.data() + have, qint64(buffer.size() - have));
                    if (got <= 0)
                        break;
                    have += size_t(got);
                }
            } catch (...) {
                thrown = std::current_exception();
            }
            std::unique_lock lock(mutex_);
            if (have > 0) {
                buffer.resize(have);
                // Its room in the queue is memory too: without it the piece is lost, and the reading
                // ends there with the exception, as when the source throws.
                try {
                    full_.push_back({ std::move(buffer), 0 });
                } catch (...) {
                    thrown = std::current_exception();
                }
            }
            if (thrown || got <= 0) {
                thrown_ = thrown;
                last_ = thrown || got < 0 ? -1 : 0;
                ended_ = true;
            }
            ready_.notify_one();
            if (ended_)
                return;
            room_.wait(lock, [this] { return stop_ || int(full_.size()) < most_; });
            if (stop_)
                return;
            buffer = std::move(spare_);
        }
    }

    ByteSource source_;
    const qint64 pieceBytes_;
    const int most_;
    std::mutex mutex_;
    std::condition_variable ready_, room_;
    std::deque<Piece> full_;
    std::vector<char> spare_;
    std::exception_ptr thrown_;
    qint64 last_ = 0;
    bool ended_ = false;
    std::atomic<bool> stop_ = false;
    bool direct_ = false;
    std::thread reader_;
};

} // namespace

ByteSource readAhead(ByteSource source, qint64 pieceBytes, int pieces)
{
    auto state = std::make_shared<ReadAhead>(std::move(source), pieceBytes, pieces);
    return [state](char* into, qint64 most) { return most <= 0 ? qint64(0) : state->take(into, most); };
}

} // namespace archive
