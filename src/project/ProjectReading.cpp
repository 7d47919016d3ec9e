// The project file read: every entry and part archive checked, every part weighed for what reading and
// showing it takes before any is read, then read into its model.
#include "project/ProjectFile.h"

#include "platform/archive/Archive.h"
#include "platform/basic/MemoryBudget.h"
#include "platform/chart/ChartDrawnWeight.h"
#include "platform/chart/ChartModel.h"
#include "platform/grid/CellColumn.h"
#include "platform/grid/SheetModel.h"
#include "project/MemoryRefusal.h"
#include "project/PartWeights.h"
#include "project/ProjectFileParts.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <new>
#include <set>
#include <type_traits>

#include <sys/stat.h>

namespace project {

namespace {

using files::isSinglePartGridKind;
using files::NameTailLength;
using files::partsOf;
using files::PartSpec;
using files::setError;

// The first bytes of a part that tell its form.
constexpr qint64 FormHeadBytes = 16;
// The most an entry's source hands out between two questions whether to go on: unpacking a megabyte takes
// a few milliseconds.
constexpr qint64 PieceBytes = qint64(1) << 20;
// What a part's walk may count up to: far beyond any machine's memory, so that every walk ends with what
// its part states, never a sum that overflows.
constexpr qint64 WalkAllowance = qint64(1) << 60;
// A reading whose parts take less than this starts no thread of its own: a parallel job needs four pages
// of a run of a sheet's numbers (256 KB) or a chart's symbols as many, a read-ahead a part of a megabyte.
constexpr qint64 ThreadedReadingFrom = 4 * qint64(grid::CellColumn::DenseMax) * qint64(sizeof(double));

// What the walk may unpack to tell what opening the project needs. A project that fits unpacks less than
// the budget (a part is charged at least its bytes), so only a walk past the budget goes further: up to
// twice the budget, and up to eight times it as far as the file's bytes account for it (an honest
// project unpacks to a few times its file, rarely to more than sixty-four), so that the figure of an
// honest project is what the whole of it needs, while a few bytes of file that unpack to gigabytes cost
// no more time than twice the budget.
qint64 walkCap(qint64 budgetBytes, qint64 fileBytes)
{
    const qint64 budget = std::max<qint64>(budgetBytes, 0);
    const qint64 fileShare = fileBytes > std::numeric_limits<qint64>::max() / 64
        ? std::numeric_limits<qint64>::max()
        : 64 * std::max<qint64>(fileBytes, 0);
    return std::max(2 * budget, std::min(8 * budget, fileShare));
}

// A reading refused for memory: need ("opening the project") needs needBytes, more than the budget of
// limits (atLeast where some of it could not be weighed); or, where this process's own room leaves the
// reading less than a refusal names, that.
bool ownRoomIsWhy(const ProjectLimits& limits, qint64 budgetBytes)
{
    return limits.ownRoom && budgetBytes < basic::LeastNamedBytes;
}
QString beyondMemory(const QString& need, qint64 needBytes, const ProjectLimits& limits, qint64 budgetBytes,
    bool atLeast = false)
{
    if (ownRoomIsWhy(limits, budgetBytes))
        return QStringLiteral("this process has no room to open a project now: %1")
            .arg(ownRoomText(*limits.ownRoom));
    return need + QLatin1Char(' ') + needsMoreThanBudget(needBytes, budgetBytes, atLeast);
}

// A file larger than the walk may unpack: what it unpacks to is its bytes at least, which is all that can
// be told of what opening it needs without more time than the walk may take. (A file larger than a
// project file may be, but which the walk may unpack, is walked: it is refused for memory with what the
// whole project needs, or else as too large.)
bool fileFits(qint64 fileBytes, const ProjectLimits& limits, QString* error)
{
    const qint64 budget = limits.archive.maxTotalBytes;
    if (fileBytes <= walkCap(budget, fileBytes))
        return true;
    setError(error,
        beyondMemory(QStringLiteral("the file takes %1 bytes; opening it").arg(QString::number(fileBytes)),
            fileBytes, limits, budget, true));
    return false;
}

// A part whose reading threw something other than memory running out: its damage, as a source that fails.
QString damagedEntry(int index)
{
    return QStringLiteral("entry %1 is damaged").arg(index);
}

// The limits the project's own directory is read with: an entry may state any size its bytes can hold
// (more is damage, which the directory's reading refuses). What it states is weighed against what this
// process can get by the walk, so that a refusal for memory says so, with what opening needs: no entry is
// held to a limit of its own.
archive::ArchiveLimits directoryLimits(const ProjectLimits& project)
{
    archive::ArchiveLimits limits = project.archive;
    limits.maxEntryBytes = std::numeric_limits<qint64>::max();
    return limits;
}

QString kindOf(const QString& name)
{
    // A first character that is no digit reads as kind 0.
    const QChar first = name.isEmpty() ? QChar() : name.at(0);
    return QString::number(first.isDigit() && first.unicode() < 128 ? first.digitValue() : 0);
}

QString captionOf(const QString& name)
{
    return name.size() < NameTailLength + 1 ? name : name.mid(1, name.size() - 1 - NameTailLength);
}

// A part held whole, handed out from its start; the part must outlive the source.
archive::ByteSource wholeSource(const QByteArray& part)
{
    return [&part, at = qint64(0)](char* to, qint64 most) mutable {
        const qint64 n = std::min(most, qint64(part.size()) - at);
        std::memcpy(to, part.constData() + at, size_t(n));
        at += n;
        return n;
    };
}

bool isPackedPart(bool isChart, const QByteArray& head)
{
    return isChart ? chart::ChartModel::isPacked(head.constData(), head.size())
                   : grid::SheetModel::isPacked(head.constData(), head.size());
}

// The parts of a part archive, in the order of the window's parts: the last one added is position 0.
std::vector<QByteArray> partsInOrder(const archive::Archive& partArchive, size_t count)
{
    std::vector<QByteArray> out;
    for (size_t k = 0; k < count; ++k)
        out.push_back(*partArchive.extract(partArchive.entryName(int(count - 1 - k))));
    return out;
}

// One reading of a project from its archive (see readProject): every part walked for what reading and
// showing it takes (PartWeights.h) before any is read, against one budget, then the parts read.
class ProjectOpen {
public:
    // limits: those of a reading that starts no thread; threaded: of one that does, which a project whose
    // parts take ThreadedReadingFrom or more is held to once walked. fileBytes: the file's, which tell how
    // far the walk may unpack.
    ProjectOpen(archive::ArchiveReader& project, const ProjectLimits& limits, const ProjectLimits& threaded,
        qint64 fileBytes, QString* error, const std::function<bool()>& keepGoing)
        : project_(project)
        , limits_(limits)
        , threaded_(threaded)
        , budgetBytes_(limits.archive.maxTotalBytes)
        , walkCap_(walkCap(limits.archive.maxTotalBytes, fileBytes))
        , error_(error)
        , keepGoing_(keepGoing)
    {
        if (fileBytes > limits.maxFileBytes)
            tooLarge_ = QStringLiteral("the file takes %1 bytes, more than the %2 a project file may take")
                            .arg(QString::number(fileBytes), archive::byteCountText(limits.maxFileBytes));
    }

    // The windows, in the order they are rebuilt; with stream set, a window's one grid part, and a chart
    // window's chart, is read piece by piece into its model (loaded must then be given).
    std::optional<std::vector<SavedWindow>> read(std::vector<LoadedParts>* loaded, bool stream)
    {
        if (loaded)
            loaded->clear();
        if (!directoryFits())
            return std::nullopt;
        // The part archives are small and read first, whole; a sheet or a chart read piece by piece shows
        // its form in its first bytes. Every part is walked for what its statements come to and what
        // drawing its series takes before any part is read: a project of many parts, each of which would
        // fit, is refused at the cost of its walks, not after reading those that fit. A walk past the
        // budget goes on to the end, so that the refusal says what opening needs. Reading a part charges
        // its statements again, which are taken from the budget only then.
        for (int i = 0; i < project_.count(); ++i) {
            if (!goOn())
                return fail(QString());
            if (isSavedKind(kindOf(project_.name(i))) && !partDone(i, [&] { return walkEntry(i); }))
                return std::nullopt;
            if (cutShort_) {
                unwalkedFrom(i + 1);
                break;
            }
        }
        if (!goOn())
            return fail(QString());
        // A project of some size starts threads while it is read, and is held to what is left beside them.
        if (weight_ - openWeight() - windows_ * windowWeight() >= ThreadedReadingFrom)
            holdTo(threaded_);
        // A walk cut short unpacked more than it may, which parts charged at least their bytes are past.
        if (weight_ > budgetBytes_ || cutShort_)
            return fail(beyondBudget());
        if (!tooLarge_.isEmpty())
            return fail(tooLarge_);
        budget_ = archive::UnpackBudget(budgetBytes_);
        // What the parts hold only while they are read is left for their readings to take.
        budget_.take(weight_ - partsReading_ - passing_);
        std::vector<SavedWindow> out;
        // Save adds the entries in the window list's order: rebuilt in that order, the windows come back
        // as the Window menu listed them (the archive's listing, newest first, would turn them round).
        for (int index = 0; index < project_.count(); ++index) {
            if (!isSavedKind(kindOf(project_.name(index))))
                continue;
            LoadedParts models;
            std::optional<SavedWindow> w;
            if (!partDone(index, [&] {
                    w = readEntry(index, loaded ? &models : nullptr, stream);
                    return w.has_value();
                }))
                return std::nullopt;
            if (!goOn())
                return fail(QString());
            out.push_back(std::move(*w));
            if (loaded)
                loaded->push_back(std::move(models));
        }
        return out;
    }

private:
    archive::ArchiveReader& project_;
    const ProjectLimits& limits_;
    const ProjectLimits& threaded_;
    const ProjectLimits* heldTo_ = &limits_; // the limits the project's need is held to
    qint64 budgetBytes_;
    const qint64 walkCap_;
    QString* error_;
    const std::function<bool()>& keepGoing_;
    const std::function<bool()> goOn_ = [this] { return goOn(); };
    bool stopped_ = false;
    QString why_;
    qint64 weight_ = openWeight(); // what Open and the parts walked so far take
    qint64 partsReading_ = 0; // of that, what reading their statements charges, taken again as they are read
    qint64 passing_ = 0; // of that, the most a part holds only while it is read
    chart::ProjectSymbolPictures symbols_; // the symbol pictures of the charts walked so far
    int windows_ = 0; // the windows charged so far
    std::map<int, qint64> entryWeights_; // what each entry was charged, by its index
    // Some of what the parts take is not in the weight: an entry the walk could not hold whole beside what
    // it found before was charged its bytes alone, or the walk was cut short.
    bool partlyWeighed_ = false;
    // The bytes the walk unpacked, and whether it stopped at the most it may unpack (mayUnpack).
    qint64 walked_ = 0;
    bool cutShort_ = false;
    QString tooLarge_; // why a file larger than a project file may be is refused, when memory is not why
    std::map<int, archive::Archive> nested_;
    archive::UnpackBudget budget_ { budgetBytes_ };

    bool goOn()
    {
        if (!stopped_ && keepGoing_ && !keepGoing_())
            stopped_ = true;
        return !stopped_;
    }
    std::nullopt_t fail(const QString& why)
    {
        setError(error_, stopped_ ? QString() : why);
        return std::nullopt;
    }
    bool refuse(const QString& why)
    {
        fail(why);
        return false;
    }
    QString windowOf(int index) const { return archive::nameForMessage(captionOf(project_.name(index))); }
    // The refusal of a walk past the budget: what opening the project needs, with the window that takes
    // it past, the windows counted in the order of the file whole (no window where the program's own room
    // leaves the reading nothing).
    QString beyondBudget() const
    {
        const QString said = beyondMemory(
            QStringLiteral("opening the project"), weight_, *heldTo_, budgetBytes_, partlyWeighed_);
        if (ownRoomIsWhy(*heldTo_, budgetBytes_))
            return said;
        qint64 sum = openWeight();
        for (const auto& [index, weight] : entryWeights_) {
            sum += weight;
            if (sum > budgetBytes_ && budgetBytes_ > 0)
                return QStringLiteral("window \"%1\": %2").arg(windowOf(index), said);
        }
        return said;
    }
    // Adds weight to what the parts take, and to what the entry takes.
    void charge(qint64 weight, int index)
    {
        weight_ += weight;
        entryWeights_[index] += weight;
    }
    // What a part holds only while it is read (PartWeight::passing): the parts are read one after another,
    // so the most any one holds is charged.
    void chargePassing(qint64 weight, int index)
    {
        if (weight > passing_) {
            charge(weight - passing_, index);
            passing_ = weight;
        }
    }
    // Holds the project's need to other limits, which leave no more than those of the walk.
    void holdTo(const ProjectLimits& limits)
    {
        heldTo_ = &limits;
        budgetBytes_ = std::min(budgetBytes_, limits.archive.maxTotalBytes);
    }
    // The walk unpacks no more than walkCap_: only a walk past the budget goes that far, its figure then
    // what it found so far.
    bool mayUnpack(qint64 bytes)
    {
        walked_ += bytes;
        if (walked_ <= walkCap_)
            return true;
        cutShort_ = partlyWeighed_ = true;
        return false;
    }
    // The entries after a walk cut short, weighed by what their directory states without being unpacked:
    // each window, and a sheet read piece by piece at its bytes at least (a chart or a part archive was
    // charged its bytes already).
    void unwalkedFrom(int first)
    {
        for (int i = first; i < project_.count(); ++i) {
            const QString kind = kindOf(project_.name(i));
            if (!isSavedKind(kind))
                continue;
            ++windows_;
            charge(windowWeight() + (isSinglePartGridKind(kind) ? project_.size(i) : 0), i);
        }
    }
    // Runs the walk or the reading of entry index's part: false once the open is refused. Memory running
    // out is thrown on, to refuse the project as such; anything else thrown out of the part is its damage.
    template <class Step> bool partDone(int index, const Step& step)
    {
        try {
            return step();
        } catch (const std::bad_alloc&) {
            throw;
        } catch (...) {
            return refuse(QStringLiteral("window \"%1\": %2").arg(windowOf(index), damagedEntry(index)));
        }
    }
    // The source, asking whether to go on before each piece (a megabyte at most), and telling damaged
    // when it fails; while walking, counting what it unpacks.
    archive::ByteSource watched(archive::ByteSource source, bool& damaged, bool walking = false)
    {
        return [this, source = std::move(source), &damaged, walking](char* to, qint64 most) -> qint64 {
            if (!goOn() || cutShort_)
                return -1;
            const qint64 got = source ? source(to, std::min(most, PieceBytes)) : -1;
            damaged = damaged || got < 0;
            if (walking && got > 0 && !mayUnpack(got))
                return -1;
            return got;
        };
    }

    // Every entry's name, and what the entries read whole take at their bytes.
    bool directoryFits()
    {
        // A chart and a part archive at their bytes at least; a sheet read piece by piece is charged as it
        // is walked.
        qint64 stated = 0; // what the entries unpack to, which is what the walk unpacks
        qint64 unwalked = 0; // what the windows and sheets take at least, charged as they are walked
        for (int i = 0; i < project_.count(); ++i) {
            const QString kind = kindOf(project_.name(i));
            stated += project_.size(i);
            if (!isSinglePartGridKind(kind))
                charge(project_.size(i), i);
            else if (isSavedKind(kind))
                unwalked += project_.size(i);
            if (isSavedKind(kind))
                unwalked += windowWeight();
        }
        // Where the walk could not unpack all the entries state, what they state is what opening the
        // project needs at least, told by the directory alone, before anything is unpacked.
        if (weight_ + unwalked > budgetBytes_ && stated > walkCap_) {
            weight_ += unwalked;
            partlyWeighed_ = true;
            return refuse(beyondBudget());
        }
        // A std::set, not a QSet: Qt's hash inserts where it may not throw, so memory running out there
        // would end the program.
        std::set<QString> names;
        for (int i = 0; i < project_.count(); ++i) {
            if (project_.name(i).isEmpty() || !names.insert(project_.name(i)).second)
                return refuse(QStringLiteral("entry %1 has no name or repeats a name").arg(i));
        }
        return true;
    }

    // Takes in what a part's walk found: what reading it charges, and what it takes beside (a chart's
    // drawing, a streamed sheet's reading); false once the open is refused (damage, or Cancel). A walk
    // cut short at the most the walk may unpack ends the walk.
    bool partWalked(
        bool walked, bool damaged, const basic::UnpackAllowance& allowance, qint64 beside, int index)
    {
        if (!walked) {
            if (stopped_)
                return refuse(QString());
            if (cutShort_ || allowance.exceeded) {
                cutShort_ = partlyWeighed_ = true;
                charge(allowance.used, index);
                return true;
            }
            if (damaged)
                why_ = QStringLiteral("entry %1 is damaged").arg(index);
            return refuse(QStringLiteral("window \"%1\": %2").arg(windowOf(index), why_));
        }
        partsReading_ += allowance.used;
        charge(allowance.used + beside, index);
        return true;
    }
    // A part in the packed form, a chart or a sheet, walked from its source (while walking, one the walk
    // unpacks from the project).
    bool walkPacked(
        bool isChart, const archive::ByteSource& source, qint64 size, int index, bool walking = false)
    {
        bool damaged = false;
        const archive::ByteSource from = watched(source, damaged, walking);
        basic::UnpackAllowance allowance { WalkAllowance };
        qint64 drawn = 0;
        qint64 painting = 0;
        chart::SymbolPictures symbols;
        const bool walked = isChart
            ? chart::ChartModel::weighPackedFrom(
                from, size, allowance, &why_, &drawn, goOn_, &painting, &symbols)
            : grid::SheetModel::weighPackedFrom(from, size, allowance, &why_, goOn_, &drawn);
        if (walked && isChart)
            drawn = symbols_.add(drawn, symbols);
        // A sheet's reading beside its cells (a window's one part comes through the room it streams
        // through), and what its window keeps of its rows and columns.
        if (!isChart)
            drawn += packedSheetReadingWeight(allowance.used, walking ? size : 0);
        // A sheet cut short takes at least the bytes not walked: what was walked was charged no less than
        // its bytes (a chart's bytes were charged whole from the directory).
        if (!walked && cutShort_ && !isChart && walking)
            charge(std::max<qint64>(size - allowance.used, 0), index);
        if (!partWalked(walked, damaged, allowance, drawn, index))
            return false;
        // A chart's symbols are painted one window after another.
        if (walked)
            chargePassing(painting, index);
        return true;
    }
    // A chart part in the XML form, looked over whole.
    bool walkXmlChart(const QByteArray& part, int index)
    {
        basic::UnpackAllowance allowance { WalkAllowance };
        qint64 drawn = 0;
        chart::SymbolPictures symbols;
        const bool walked
            = chart::ChartModel::weigh(part, allowance, &why_, goOn_, &drawn, nullptr, &symbols);
        if (walked)
            drawn = symbols_.add(drawn, symbols);
        return partWalked(walked, false, allowance, drawn, index);
    }
    // A part given whole (in a part archive, or read whole): its bytes as they are read (charged already
    // at their size), and what its statements and drawing take. A sheet the look refuses is refused there.
    // streamed: a window's one part, which its reading streams.
    bool walkWholePart(bool isChart, const QByteArray& part, int index, bool streamed = false)
    {
        if (!isPackedPart(isChart, part.left(FormHeadBytes))) {
            if (isChart) {
                charge(xmlChartBytesWeight(part.size()) - part.size(), index);
                return walkXmlChart(part, index);
            }
            const std::optional<PartWeight> sheet = xmlSheetWeight(part, goOn_, &why_, streamed);
            if (!sheet)
                return refuse(QStringLiteral("window \"%1\": %2").arg(windowOf(index), why_));
            charge(sheet->kept, index);
            chargePassing(sheet->passing, index);
            return true;
        }
        charge((isChart ? packedChartBytesWeight(part.size()) : part.size()) - part.size(), index);
        return walkPacked(isChart, wholeSource(part), part.size(), index);
    }
    // The entry's bytes whole, unpacked a piece at a time through the source that asks, into room for the
    // size it states (charged before it is read); nothing once the open is refused, or the walk cut short.
    // A part in the XML form (xml: a chart's or a sheet's) is looked at once its first piece is in: a fault
    // there refuses it before the rest is unpacked.
    std::optional<QByteArray> readWalked(int i, std::optional<bool> xml = std::nullopt)
    {
        archive::ByteSource raw = project_.stream(i, &why_);
        if (!raw) {
            refuse(why_);
            return std::nullopt;
        }
        bool damaged = false;
        const archive::ByteSource from = watched(std::move(raw), damaged, true);
        const qint64 size = project_.size(i);
        QByteArray data;
        data.reserve(qsizetype(size));
        qint64 filled = 0;
        while (filled < size) {
            data.resize(qsizetype(filled + std::min(size - filled, std::max<qint64>(filled, PieceBytes))));
            while (filled < data.size()) {
                const qint64 n = from(data.data() + filled, data.size() - filled);
                if (n <= 0) {
                    if (!cutShort_)
                        refuse(QStringLiteral("entry %1 is damaged").arg(i));
                    return std::nullopt;
                }
                filled += n;
            }
            if (xml && filled < size) {
                const std::optional<QString> refusal = xmlPartStartRefusal(*xml, data, filled, goOn_);
                if (refusal) {
                    refuse(refusal->isEmpty()
                            ? QString()
                            : QStringLiteral("window \"%1\": %2").arg(windowOf(i), *refusal));
                    return std::nullopt;
                }
                xml.reset();
            }
        }
        char extra;
        if (from(&extra, 1) != 0) {
            if (!cutShort_)
                refuse(QStringLiteral("entry %1 is damaged").arg(i));
            return std::nullopt;
        }
        return data;
    }
    // An entry read whole whose bytes alone are more than this process can get: charged weight more, what
    // it takes at least, and not unpacked. The project needs more than the budget then, and is refused for
    // memory.
    void notHeldWhole(int i, qint64 weight)
    {
        charge(weight, i);
        partlyWeighed_ = true;
    }

    // False once the open is refused, or the walk was cut short.
    bool walkEntry(int i)
    {
        const QString kind = kindOf(project_.name(i));
        const bool isChart = kind == u"1";
        // Past the budget nothing will be read: the part archives unpacked so far are given back.
        if (weight_ > budgetBytes_)
            nested_.clear();
        ++windows_;
        charge(windowWeight(), i);
        if (isChart || isSinglePartGridKind(kind)) {
            const std::optional<QByteArray> head = project_.head(i, FormHeadBytes, &why_);
            if (!head)
                return refuse(why_);
            if (isPackedPart(isChart, *head)) {
                const archive::ByteSource source = project_.stream(i, &why_);
                if (!source)
                    return refuse(why_);
                // A chart's bytes were charged at their size, a sheet's are charged as its cells are.
                if (isChart)
                    charge(packedChartBytesWeight(project_.size(i)) - project_.size(i), i);
                return walkPacked(isChart, source, project_.size(i), i, true);
            }
            // In the XML form, read whole and looked over; a sheet's bytes are charged before they are read,
            // as held while it is read. Only a part this process could hold alone is unpacked whole: past the
            // budget the walk holds one part at a time, to tell what opening the whole project needs.
            const qint64 whole = isChart ? xmlChartBytesWeight(project_.size(i)) : project_.size(i);
            if (whole > budgetBytes_) {
                notHeldWhole(i, isChart ? whole - project_.size(i) : whole);
                return true;
            }
            if (!isChart)
                chargePassing(project_.size(i), i);
            const std::optional<QByteArray> data = readWalked(i, isChart);
            return data ? walkWholePart(isChart, *data, i, true) : cutShort_;
        }
        const std::vector<PartSpec> parts = partsOf(kind);
        if (parts.empty())
            return true;
        // Charged its bytes already.
        if (project_.size(i) > budgetBytes_) {
            notHeldWhole(i, 0);
            return true;
        }
        const std::optional<QByteArray> data = readWalked(i);
        if (!data)
            return cutShort_;
        // Each part at its bytes before any is unpacked.
        archive::ArchiveLimits partLimits = limits_.archive;
        partLimits.maxEntryBytes = partLimits.maxTotalBytes = std::numeric_limits<qint64>::max();
        const auto heads = archive::Archive::entryHeads(*data, FormHeadBytes, &why_, partLimits);
        if (!heads)
            return refuse(
                QStringLiteral("entry \"%1\": %2").arg(archive::nameForMessage(project_.name(i)), why_));
        qint64 partBytes = 0;
        for (const archive::Archive::EntryHead& part : *heads) {
            charge(part.size, i);
            partBytes += part.size;
        }
        // Parts this process could not hold beside what the walk found before are not unpacked to be
        // weighed: what they state is what opening them takes at least.
        if (weight_ > budgetBytes_) {
            partlyWeighed_ = true;
            return true;
        }
        if (!mayUnpack(partBytes))
            return true;
        std::optional<archive::Archive> partArchive = archive::Archive::fromBytes(*data, &why_, partLimits);
        if (!partArchive || partArchive->count() < int(parts.size()))
            return refuse(
                QStringLiteral("window \"%1\": its parts are missing or damaged %2").arg(windowOf(i), why_));
        const std::vector<QByteArray> inOrder = partsInOrder(*partArchive, parts.size());
        for (size_t k = 0; k < parts.size(); ++k)
            if (!walkWholePart(parts[k].isChart, inOrder[k], i))
                return false;
        nested_.emplace(i, std::move(*partArchive));
        return true;
    }

    // Loads a part held whole into a new model, drawing on the budget for what it charges.
    template <class Model> bool loadWhole(const QByteArray& bytes, std::shared_ptr<Model>& into)
    {
        auto m = std::make_shared<Model>();
        basic::UnpackAllowance allowance { budget_.left() };
        if (!m->load(bytes, &why_, &allowance, goOn_))
            return false;
        budget_.take(allowance.used);
        into = std::move(m);
        return true;
    }
    // Loads the entry's one part into a new model from its source, piece by piece, drawing on the budget
    // for what it charges. open gives the source from its start: a chart's packed part is read twice, the
    // first time for what it states.
    template <class Model>
    bool loadStreamed(
        int index, const std::function<archive::ByteSource()>& open, std::shared_ptr<Model>& into)
    {
        bool damaged = false;
        const auto from = [&] { return watched(open(), damaged); };
        auto m = std::make_shared<Model>();
        basic::UnpackAllowance allowance { budget_.left() };
        bool loaded = false;
        // A part read whole was weighed within the budget by the walk: it is held to nothing of its own.
        constexpr qint64 anySize = std::numeric_limits<qint64>::max();
        if constexpr (std::is_same_v<Model, chart::ChartModel>)
            loaded = m->loadFrom(from, project_.size(index), &why_, anySize, &allowance, goOn_);
        else
            loaded = m->loadFrom(from(), project_.size(index), &why_, anySize, &allowance, goOn_);
        if (!loaded) {
            if (damaged)
                why_ = QStringLiteral("entry %1 is damaged").arg(index);
            return false;
        }
        budget_.take(allowance.used);
        into = std::move(m);
        return true;
    }

    std::optional<SavedWindow> readEntry(int index, LoadedParts* into, bool stream)
    {
        const QString name = project_.name(index);
        SavedWindow w;
        w.kind = kindOf(name);
        if (name.size() < NameTailLength + 1)
            return fail(QStringLiteral("entry \"%1\" has no window name").arg(name));
        w.caption = name.mid(1, name.size() - 1 - NameTailLength);
        const auto refused = [&] { return fail(QStringLiteral("window \"%1\": %2").arg(w.caption, why_)); };
        const bool isChart = w.kind == u"1";
        const std::vector<PartSpec> parts = partsOf(w.kind);
        LoadedParts scratch;
        LoadedParts& models = into ? *into : scratch;
        if ((isSinglePartGridKind(w.kind) || isChart) && stream && into) {
            // Perhaps millions of cells or points, straight from the file.
            if (!project_.stream(index, &why_))
                return fail(why_);
            const auto open = [this, index]() -> archive::ByteSource {
                archive::ByteSource source = project_.stream(index);
                // Unpacked on a thread of its own while its cells or points are put in place.
                if (source && project_.size(index) >= ReadAheadFrom)
                    source = archive::readAhead(std::move(source));
                return source;
            };
            if (isChart ? !loadStreamed(index, open, models.chartOne)
                        : !loadStreamed(index, open, models.grid))
                return refused();
        } else if (parts.empty()) {
            const std::optional<QByteArray> data = project_.read(index, &why_);
            if (!data)
                return fail(why_);
            // With the models loaded the bytes are not kept: the windows are rebuilt from the models.
            if (!into)
                (isChart ? w.chartOne : w.grid) = *data;
            if (isChart ? !loadWhole(*data, models.chartOne)
                        : !loadStreamed(
                            index, [&] { return wholeSource(*data); }, models.grid))
                return refused();
        } else {
            // Unpacked and weighed already, its parts by what they hold.
            const std::vector<QByteArray> inOrder = partsInOrder(nested_.at(index), parts.size());
            for (size_t k = 0; k < parts.size(); ++k) {
                const bool loadedPart = !parts[k].isChart      ? loadWhole(inOrder[k], models.grid)
                    : parts[k].field == &SavedWindow::chartTwo ? loadWhole(inOrder[k], models.chartTwo)
                                                               : loadWhole(inOrder[k], models.chartOne);
                if (!loadedPart)
                    return refused();
                if (!into)
                    w.*parts[k].field = inOrder[k];
            }
            nested_.erase(index);
        }
        return w;
    }
};

} // namespace

std::optional<std::vector<SavedWindow>> readProject(const QByteArray& bytes, QString* error)
{
    return readProject(bytes, error, nullptr);
}

namespace {

// One reading of a project from its directory's reader (made by open), with the file's bytes. Memory
// running out refuses the project as any command that runs out of it; anything else thrown outside a
// part's reading (which names its window) is the file's damage.
std::optional<std::vector<SavedWindow>> readThrough(qint64 fileBytes,
    const std::function<std::unique_ptr<archive::ArchiveReader>(const archive::ArchiveLimits&)>& open,
    QString* error, std::vector<LoadedParts>* loaded, const std::function<bool()>& keepGoing, bool stream)
{
    try {
        const ProjectLimits limits = projectLimits();
        if (!fileFits(fileBytes, limits, error))
            return std::nullopt;
        const std::unique_ptr<archive::ArchiveReader> project = open(directoryLimits(limits));
        if (!project)
            return std::nullopt;
        const ProjectLimits threaded = projectLimits(basic::ReadingThreads::Started);
        return ProjectOpen(*project, limits, threaded, fileBytes, error, keepGoing).read(loaded, stream);
    } catch (const std::bad_alloc&) {
        // Whatever was read on the way is given back as the stack unwinds.
        if (loaded)
            loaded->clear();
        setError(error, notEnoughMemory());
        return std::nullopt;
    } catch (...) {
        if (loaded)
            loaded->clear();
        setError(error, QStringLiteral("the file is damaged"));
        return std::nullopt;
    }
}

} // namespace

std::optional<std::vector<SavedWindow>> readProject(
    const QByteArray& bytes, QString* error, std::vector<LoadedParts>* loaded)
{
    return readThrough(
        bytes.size(),
        [&](const archive::ArchiveLimits& limits) {
            return archive::ArchiveReader::fromBytes(bytes, error, limits);
        },
        error, loaded, {}, false);
}

std::optional<std::vector<SavedWindow>> readProjectFile(
    int fd, QString* error, std::vector<LoadedParts>* loaded, const std::function<bool()>& keepGoing)
{
    struct stat file;
    if (::fstat(fd, &file) != 0) {
        setError(error, qt_error_string(errno));
        return std::nullopt;
    }
    return readThrough(
        file.st_size,
        [&](const archive::ArchiveLimits& limits) {
            return archive::ArchiveReader::fromFile(fd, error, limits);
        },
        error, loaded, keepGoing, loaded != nullptr);
}

} // namespace project
