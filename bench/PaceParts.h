// Project parts made a piece at a time for the pace probe: a part of hundreds of megabytes is written as
// it is made, so that the program that makes it never holds it whole.
#pragma once

#include "platform/archive/Archive.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pace {

// The next piece of a part each call, empty once the part is whole.
using Pieces = std::function<QByteArray()>;

// About a megabyte a piece: a deflate stream's pieces, large enough that making them costs nothing.
constexpr qint64 PieceBytes = qint64(1) << 20;

inline Pieces once(QByteArray bytes)
{
    return [bytes = std::move(bytes), given = false]() mutable {
        if (given)
            return QByteArray();
        given = true;
        return bytes;
    };
}

// unit, count times over.
inline Pieces repeated(QByteArray unit, qint64 count)
{
    const qint64 perPiece = std::max<qint64>(1, PieceBytes / std::max<qsizetype>(unit.size(), 1));
    return [unit = std::move(unit), count, perPiece, done = qint64(0)]() mutable {
        const qint64 n = std::min(perPiece, count - done);
        if (n <= 0)
            return QByteArray();
        done += n;
        return unit.repeated(qsizetype(n));
    };
}

// The text of items first..first+n-1 each call (make appends item i to out), until count items are made.
inline Pieces items(
    qint64 count, std::function<void(qint64 i, QByteArray& out)> make, qint64 perPiece = 65536)
{
    return [count, make = std::move(make), perPiece, done = qint64(0)]() mutable {
        QByteArray out;
        const qint64 end = std::min(count, done + perPiece);
        for (; done < end; ++done)
            make(done, out);
        return out;
    };
}

inline Pieces inTurn(std::vector<Pieces> parts)
{
    return [parts = std::move(parts), at = size_t(0)]() mutable {
        for (; at < parts.size(); ++at) {
            QByteArray piece = parts[at]();
            if (!piece.isEmpty())
                return piece;
        }
        return QByteArray();
    };
}

// The pieces made by make once the one before is used up, so that a part of many generated sections
// holds one section's maker at a time.
inline Pieces later(std::function<Pieces()> make)
{
    return [make = std::move(make), pieces = Pieces()]() mutable {
        if (!pieces)
            pieces = make();
        return pieces();
    };
}

// The pieces encoded as UTF-16 (little-endian), with a byte order mark first.
inline Pieces inUtf16(Pieces pieces)
{
    auto encoder
        = std::make_shared<QStringEncoder>(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return [pieces = std::move(pieces), encoder]() {
        const QByteArray piece = pieces();
        return piece.isEmpty() ? piece : QByteArray(encoder->encode(QString::fromUtf8(piece)));
    };
}

// An archive entry whose bytes are the pieces, handed out as libzip asks for them.
inline archive::FileEntry entryOf(const QString& name, Pieces pieces)
{
    struct State {
        Pieces pieces;
        QByteArray piece;
        qsizetype at = 0;
    };
    auto state = std::make_shared<State>(State { std::move(pieces), {}, 0 });
    archive::FileEntry entry;
    entry.name = name;
    entry.size = -1;
    entry.source = [state](char* into, qint64 most) -> qint64 {
        qint64 n = 0;
        while (n < most) {
            if (state->at == state->piece.size()) {
                state->piece = state->pieces();
                state->at = 0;
                if (state->piece.isEmpty())
                    break;
            }
            const qint64 k = std::min<qint64>(most - n, state->piece.size() - state->at);
            std::memcpy(into + n, state->piece.constData() + state->at, size_t(k));
            state->at += qsizetype(k);
            n += k;
        }
        return n;
    };
    return entry;
}

} // namespace pace
