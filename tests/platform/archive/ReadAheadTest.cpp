// Bytes read ahead on a thread of their own: memory running out on that thread reaches the caller as
// std::bad_alloc after the bytes read before, wherever it runs out, and never ends the program.
#include "platform/archive/Archive.h"

#include "FailingAllocation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <thread>
#include <vector>

namespace {

constexpr qint64 PieceBytes = 16;
constexpr int Pieces = 40;
constexpr qint64 StreamBytes = PieceBytes * (Pieces + 10);

char streamByte(qint64 at)
{
    return char('a' + at % 23);
}

} // namespace

TEST(ReadAhead, MemoryRunningOutOnTheReadingThreadReachesTheCallerAfterTheBytesReadBefore)
{
    // Each allocation the reading makes fails in turn: the thread's start, a piece's room, and the room
    // of the queue of pieces waiting, which grows in blocks of some sixteen of them. The caller waits
    // until all Pieces are waiting, so that the queue needs more than one block.
    int failures = 0;
    for (long n = 0; n < Pieces + 10; ++n) {
        SCOPED_TRACE(n);
        auto handed = std::make_shared<std::atomic<qint64>>(0);
        archive::ByteSource source = [handed](char* into, qint64 most) -> qint64 {
            const qint64 at = handed->load();
            const qint64 k = std::min(most, StreamBytes - at);
            for (qint64 i = 0; i < k; ++i)
                into[i] = streamByte(at + i);
            handed->store(at + k);
            return k;
        };
        archive::ByteSource ahead = archive::readAhead(source, PieceBytes, Pieces);
        std::vector<char> got;
        got.reserve(size_t(StreamBytes)); // the caller's own allocations are not what is tried here
        char piece[PieceBytes];
        bool thrown = false;
        failing_allocation::failAfter(n);
        try {
            for (bool first = true;; first = false) {
                const qint64 k = ahead(piece, PieceBytes);
                if (k <= 0) {
                    EXPECT_EQ(k, 0);
                    break;
                }
                got.insert(got.end(), piece, piece + k);
                // Until the reading stops: all Pieces waiting, or its allocation failed (a slow machine may
                // leave the reader waiting for a while; ten seconds bound a reader that never comes).
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (first && handed->load() < (Pieces + 1) * PieceBytes && !failing_allocation::hasThrown()
                    && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        } catch (const std::bad_alloc&) {
            thrown = true;
        }
        failures += failing_allocation::disarm() ? 1 : 0;
        if (!thrown) {
            EXPECT_EQ(qint64(got.size()), StreamBytes);
        }
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], streamByte(qint64(i))) << i;
    }
    // The sweep reached every allocation of the reading, the last ones included.
    EXPECT_GT(failures, Pieces);
}
