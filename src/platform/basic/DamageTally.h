// The damage a file reader meets, told in the log once per kind with its count when the reading ends.
#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <vector>

namespace basic {

// A file of twenty million unknown elements would write as many lines, and writing them takes far longer
// than reading the file: the reader notes each damage here, and the log gets one line a kind, e.g.
// "chart file: unknown elements skipped: 20000000 (first: Foo)".
class DamageTally {
public:
    explicit DamageTally(QLatin1StringView reader)
        : reader_(reader)
    {
    }
    DamageTally(const DamageTally&) = delete;
    DamageTally& operator=(const DamageTally&) = delete;
    // Tells what is noted and not yet told.
    ~DamageTally() { tell(); }

    // One more damage of a kind (a phrase naming it, the same text each time); first names the first one.
    void note(QLatin1StringView kind, QStringView first)
    {
        noteWith(kind, [first] { return first.toString(); });
    }
    // The same, the first one's name made only when it is the first.
    template <class MakeFirst> void noteWith(QLatin1StringView kind, MakeFirst makeFirst)
    {
        if (Kind* k = find(kind))
            ++k->count;
        else
            kinds_.push_back(Kind { kind, 1, makeFirst() });
    }
    qint64 count(QLatin1StringView kind) const;
    // One warning a kind noted since the last telling, in the order the kinds were first met.
    void tell();
    // Drops what is noted and not yet told: a reading that is refused tells nothing of what it passed over.
    void forget() { kinds_.clear(); }

private:
    struct Kind {
        QLatin1StringView name;
        qint64 count = 0;
        QString first;
    };
    Kind* find(QLatin1StringView kind);

    QLatin1StringView reader_;
    std::vector<Kind> kinds_;
};

} // namespace basic
