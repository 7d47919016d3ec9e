/*
 * Drains a form through the writer's read(), either into one byte array or just to count its
 * bytes. Both begin where earlier reads stopped and use the form up.
 */
#include "platform/basic/ChunkedForms.h"

namespace basic {

QByteArray ChunkWriter::whole(const std::function<bool()>& keepGoing)
{
    QByteArray out;
    for (;;) {
        if (keepGoing && !keepGoing())
            return {};
        const qsizetype at = out.size();
        out.resize(at + (1 << 20));
        const qint64 got = read(out.data() + at, 1 << 20);
        // Cuts the added megabyte back to what came: 300 bytes read leave at + 300.
        out.resize(at + std::max<qint64>(got, 0));
        if (got < 0)
            return {};
        if (got == 0)
            return out;
    }
}

qint64 ChunkWriter::size()
{
    std::vector<char> scratch(256 * 1024);
    qint64 total = 0;
    for (;;) {
        const qint64 got = read(scratch.data(), qint64(scratch.size()));
        if (got < 0)
            return -1;
        if (got == 0)
            return total;
        total += got;
    }
}

} // namespace basic
