// Delimited text into staged cells: the file's bytes are read in pieces of bounded size and split where
// they lie; a field in the plain form of a number is parsed from its bytes with no string made for it.
#include "project/DelimitedRead.h"

#include "platform/basic/NumberRules.h"
#include "platform/basic/ParallelParts.h"
#include "platform/grid/RepeatedTexts.h"
#include "platform/grid/SheetTypes.h"
#include "platform/grid/StagedCells.h"
#include "project/FieldSplitter.h"
#include "project/MemoryRefusal.h"

#include <QByteArrayView>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace project {

namespace {

std::atomic<std::size_t> failingCellForTesting { 0 };

void setReadError(QString* error, const QString& why)
{
    if (error)
        *error = why;
}

QString notTextReason()
{
    return QStringLiteral("The file is not text.");
}

enum class ByteText { Utf8, Windows1252 };
enum class ReadOutcome { Done, Failed, NotUtf8 };

// Bytes read at a time: the file is never held whole.
constexpr qint64 ReadPiece = 1 << 20;

// What a piece of a one-byte or UTF-8 text holds beside its fields: NUL bytes, control characters other
// than tab, line breaks, form feed and the DOS end-of-file mark, bytes past ASCII, and (for UTF-8) the
// UTF-16 code units its characters make. Counted in runs of at most 255 bytes into byte-sized counters,
// without branches, so that the compiler counts many bytes at once.
struct PieceCounts {
    std::size_t nuls = 0;
    std::size_t controls = 0;
    std::size_t beyondAscii = 0;
    std::size_t units = 0;
};

void countBytes(const unsigned char* p, std::size_t n, PieceCounts& counts, std::size_t& continuations,
    std::size_t& fourByteLeads)
{
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char b = p[i];
        counts.nuls += b == 0;
        counts.controls += (b < 0x20) & (b != '\t') & (b != '\n') & (b != '\r') & (b != '\f') & (b != 0x1A);
        counts.beyondAscii += b >= 0x80;
        continuations += (b & 0xC0) == 0x80;
        fourByteLeads += b >= 0xF0;
    }
}

PieceCounts countPiece(const unsigned char* p, std::size_t n, bool utf8)
{
    PieceCounts counts;
    std::size_t continuations = 0, fourByteLeads = 0, i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time; the classes are bit masks of the bytes (signed compares: a byte past
    // 0x7F is negative).
    const __m128i zero = _mm_setzero_si128();
    const __m128i space = _mm_set1_epi8(0x20);
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const unsigned high = unsigned(_mm_movemask_epi8(v));
        const unsigned low = unsigned(_mm_movemask_epi8(_mm_cmplt_epi8(v, space))) & ~high;
        if (low != 0) {
            const __m128i allowed = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\f'))),
                    _mm_cmpeq_epi8(v, _mm_set1_epi8(0x1A))));
            // Nearly always none: the bits are counted only when there are some.
            if (const unsigned controls = low & ~unsigned(_mm_movemask_epi8(allowed)); controls != 0) {
                counts.controls += std::size_t(std::popcount(controls));
                counts.nuls += std::size_t(std::popcount(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)))));
            }
        }
        if (high != 0) {
            counts.beyondAscii += std::size_t(std::popcount(high));
            const __m128i top = _mm_and_si128(v, _mm_set1_epi8(char(0xC0)));
            continuations += std::size_t(std::popcount(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(top, _mm_set1_epi8(char(0x80)))))));
            fourByteLeads += std::size_t(std::popcount(unsigned(_mm_movemask_epi8(_mm_cmpgt_epi8(v, _mm_set1_epi8(char(0xEF))))) & high));
        }
    }
#endif
    countBytes(p + i, n - i, counts, continuations, fourByteLeads);
    counts.units = utf8 ? n - continuations + fourByteLeads : n;
    return counts;
}

// The length of an incomplete UTF-8 sequence at the end of [p, p + n): the bytes to hold back until
// the next piece completes them.
std::size_t incompleteTail(const unsigned char* p, std::size_t n)
{
    for (std::size_t k = 1; k <= 3 && k <= n; ++k) {
        const unsigned char b = p[n - k];
        if ((b & 0xC0) == 0x80)
            continue; // a continuation byte: look further back for its lead
        const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return length > k ? k : 0;
    }
    return 0;
}

// Once this much of a file is read, what its rows take so far, taken for the whole file, is held to the
// budget: rows alike throughout, as a file of measurements has them, take about the same memory per
// byte, so a file far beyond the budget is refused at its start rather than once it has taken the budget.
constexpr qint64 ProjectedFrom = qint64(4) << 20;

bool projectedBeyond(const grid::StagedCells& cells, qint64 read, qint64 total, std::size_t budget)
{
    return read >= ProjectedFrom && read < total
        && double(cells.heldBytes()) / double(read) * double(total) > double(budget);
}

// The limits every field is held to as it is split, in the order a reader meets them.
QString fieldLimitReason(int col, int row)
{
    if (row > grid::MaxGridSize)
        return QStringLiteral("The file has more than %1 rows.").arg(basic::countText(grid::MaxGridSize));
    if (col > grid::MaxGridSize)
        return QStringLiteral("The file has more than %1 columns.").arg(basic::countText(grid::MaxGridSize));
    return QString();
}

// The cells of one reading. A field in the form numberText writes, or in that form carried by trailing
// zeros ("74.0100"), becomes a number kept without a text, parsed from its bytes; any other field is
// decoded and written as SheetModel::setText would.
template <class Char> class CellSink {
public:
    using View = std::basic_string_view<Char>;

    // A sink of a stretch read apart (forPart) holds its cells to no budget and no test seam: the cells
    // are checked when they join the reading's own. texts: the texts met lately, shared with the sinks of
    // other stretches read on the same core (null: the sink's own).
    // named: the budget a refusal names, of which the cells may take budget; windowBytes: what the
    // worksheet's window takes of it (ImportOptions).
    CellSink(grid::StagedCells& cells, std::size_t budget, ByteText encoding, bool forPart = false,
        grid::RepeatedTexts* texts = nullptr, const std::optional<basic::OwnRoom>& ownRoom = {},
        std::size_t named = 0, std::size_t windowBytes = 0)
        : cells_(cells)
        , budget_(budget)
        , named_(std::max(named, budget))
        , windowBytes_(windowBytes)
        , ownRoom_(ownRoom)
        , forPart_(forPart)
        , texts_(texts ? *texts : ownTexts_)
    {
        // Each field is whole text: no state is carried from one to the next, and a U+FEFF inside the
        // text is a character of its field, not a byte order mark.
        if (encoding == ByteText::Windows1252) {
            utf8_ = false;
            decoder_ = QStringDecoder("windows-1252", QStringDecoder::Flag::Stateless);
            latin1_ = !decoder_.isValid();
        } else {
            decoder_ = QStringDecoder(
                QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        }
    }

    bool field(int col, int row, View text)
    {
        if (row > grid::MaxGridSize || col > grid::MaxGridSize)
            return refuse(fieldLimitReason(col, row));
        if (text.empty())
            return true;
        // Weighed in the file's units first: a character of a cell takes at most three bytes of UTF-8,
        // and one byte of Windows-1252 or one unit of UTF-16. A UTF-8 field within that is counted once
        // it is decoded.
        if (qint64(text.size()) > (utf8_ ? 3 : 1) * qint64(grid::MaxCellTextChars))
            return refuse(tooLongReason());
        // Looked at only until the first field that is more than blanks, nearly always the first one.
        if (!heldData_)
            heldData_ = std::any_of(text.begin(), text.end(), [](Char c) { return c != ' ' && c != '\t'; });
        if (!put(col, row, text))
            return refuse(tooLongReason());
        if (forPart_)
            return true;
        if (cells_.heldBytes() > budget_)
            return refuse(beyondBudgetReason(named_, ownRoom_, windowBytes_));
        if (importFailsAtCellForTesting(cells_.cells()))
            throw std::bad_alloc();
        return true;
    }
    bool rowEnd(int row, int fields)
    {
        cells_.extendTo(fields, row);
        return true;
    }
    const QString& why() const { return why_; }
    // Whether any field held more than spaces and tabs: blank fields alone are no data.
    bool heldData() const { return heldData_; }
    // The cells of a stretch read apart joined this reading's.
    void joinedData(bool held) { heldData_ = heldData_ || held; }

private:
    static QString tooLongReason()
    {
        return QStringLiteral("A field of the file is longer than the %1 characters a cell can hold.")
            .arg(basic::countText(grid::MaxCellTextChars));
    }
    bool refuse(const QString& why)
    {
        why_ = why;
        return false;
    }
    // False when the field decodes to more characters than a cell holds.
    bool put(int col, int row, View text)
    {
        double v = 0;
        if constexpr (sizeof(Char) == 1) {
            if (qint64(text.size()) > grid::MaxCellTextChars) {
                // More bytes than a cell holds characters: a text, counted once it is decoded.
                QString decoded = latin1_ ? QString::fromLatin1(text.data(), qsizetype(text.size()))
                                          : QString(decoder_.decode(QByteArrayView(text.data(), qsizetype(text.size()))));
                if (decoded.size() > grid::MaxCellTextChars)
                    return false;
                cells_.putText(col, row, decoded);
                return true;
            }
            int decimals = 0;
            if (basic::tryPaddedNumberText(std::string_view(text.data(), text.size()), v, decimals)) {
                cells_.putKeptNumber(col, row, v, quint8(decimals), int(text.size()));
                return true;
            }
            const QByteArrayView bytes(text.data(), qsizetype(text.size()));
            if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
                // ASCII ("Lot 7", "2024-03-15"): the same text in every encoding, its number read from the
                // bytes; a text met lately shares the cell made of it.
                const std::string_view ascii(text.data(), text.size());
                if (const grid::Cell* seen = texts_.findAscii(ascii)) {
                    cells_.putOwnText(col, row, *seen, true);
                    return true;
                }
                grid::Cell cell { QString::fromLatin1(bytes), 0.0, basic::tryNumericValue(ascii, v) };
                cell.value = cell.numeric ? v : 0.0;
                texts_.keep(cell);
                cells_.putOwnText(col, row, std::move(cell));
                return true;
            }
            cells_.putText(col, row, latin1_ ? QString::fromLatin1(bytes) : QString(decoder_.decode(bytes)));
        } else {
            cells_.putText(
                col, row, QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size())));
        }
        return true;
    }

    grid::StagedCells& cells_;
    std::size_t budget_;
    std::size_t named_;
    std::size_t windowBytes_;
    std::optional<basic::OwnRoom> ownRoom_;
    bool forPart_;
    grid::RepeatedTexts ownTexts_;
    grid::RepeatedTexts& texts_;
    QStringDecoder decoder_;
    bool utf8_ = sizeof(Char) == 1; // bytes decoded as UTF-8, up to three a character
    bool latin1_ = false;
    bool heldData_ = false;
    QString why_;
};

// A file at least this large has the whole rows of its gathered pieces split on all cores at once; a
// smaller file pays for no threads.
constexpr qint64 SpreadFrom = 2 << 20;
constexpr std::size_t SpreadPieces = 8;
// The bytes of rows one core takes at a time.
constexpr std::size_t StretchBytes = 1 << 18;
// The two, lowered by tests and fuzzing (spreadImportForTesting) so that small files take that path.
std::atomic<qint64> spreadFromBytes { SpreadFrom };
std::atomic<std::size_t> stretchBytes { StretchBytes };

// Rows split apart from the reading's own cells, their rows counted from 1.
struct RowStretch {
    const char* begin = nullptr;
    const char* end = nullptr;
    grid::StagedCells cells;
    int rows = 0;
    bool whole = false; // split without a refusal, ending at a row's end outside quotes
    bool heldData = false; // a field held more than blanks
};

// Feeds [p, end) to splitter with the result of one feed. The rows between the first and the last line
// break are split apart on the machine's cores, each stretch of them into cells of its own, and joined to
// the reading's cells in order. A stretch starts at a row's start when the one before it (or the first
// row) ends outside quotes: when any of them does not, or when the joined cells would meet a limit, the
// memory budget or the test seam, the rows are fed in the ordinary way instead, so that a quote across
// line breaks reads the same and a refusal comes where it always does.
template <class Sink>
bool feedSpread(FieldSplitter<char, Sink>& splitter, Sink& sink, grid::StagedCells& cells, const char* p,
    const char* end, char delimiter, ByteText encoding, std::size_t budget)
{
    const std::size_t n = std::size_t(end - p);
    const std::size_t stretch = stretchBytes.load(std::memory_order_relaxed);
    if (basic::partCount(n, stretch) < 2)
        return splitter.feed(p, end);
    const auto* firstBreak = static_cast<const char*>(std::memchr(p, '\n', n));
    if (firstBreak == nullptr)
        return splitter.feed(p, end);
    const char* from = firstBreak + 1;
    if (!splitter.feed(p, from))
        return false;
    const char* to = end;
    while (to > from && to[-1] != '\n')
        --to;
    if (to - from < std::ptrdiff_t(stretch) || !splitter.atRowStart())
        return splitter.feed(from, end);

    // Stretches of about equal size, each ending after a line break, so that they depend on the bytes
    // alone; more of them than cores, taken in turn by whichever core is free, so that a core another
    // program holds up delays the rest little.
    const std::size_t span = std::size_t(to - from);
    const std::size_t count = (span + stretch - 1) / stretch;
    std::vector<RowStretch> stretches(count);
    const char* at = from;
    for (std::size_t k = 0; k < count; ++k) {
        const char* cut = to;
        if (k + 1 < count) {
            cut = from + span / count * (k + 1);
            cut = cut <= at
                ? at
                : static_cast<const char*>(std::memchr(cut - 1, '\n', std::size_t(to - (cut - 1)))) + 1;
        }
        stretches[k].begin = at;
        stretches[k].end = cut;
        at = cut;
    }
    std::atomic<std::size_t> next { 0 };
    basic::parallelParts(
        std::min<std::size_t>(count, basic::workerCount()), 1, [&](std::size_t, std::size_t) {
            grid::RepeatedTexts texts;
            for (std::size_t k = next++; k < count; k = next++) {
                RowStretch& s = stretches[k];
                if (s.begin == s.end) {
                    s.whole = true;
                    continue;
                }
                Sink sink(s.cells, budget, encoding, true, &texts);
                FieldSplitter<char, Sink> rows(delimiter, true, sink);
                s.whole = rows.feed(s.begin, s.end) && rows.atRowStart();
                s.rows = rows.rowsEnded();
                s.heldData = sink.heldData();
            }
        });

    std::size_t held = cells.heldBytes(), filled = cells.cells();
    qint64 rows = splitter.rowsEnded();
    bool join = true;
    for (const RowStretch& s : stretches) {
        join = join && s.whole;
        held += s.cells.heldBytes();
        filled += s.cells.cells();
        rows += s.rows;
    }
    if (!join || held > budget || rows > grid::MaxGridSize || importFailsAtCellForTesting(filled)) {
        stretches.clear();
        return splitter.feed(from, end);
    }
    int offset = splitter.rowsEnded();
    for (RowStretch& s : stretches) {
        cells.appendShifted(std::move(s.cells), offset);
        offset += s.rows;
        sink.joinedData(s.heldData);
    }
    splitter.skipRows(offset - splitter.rowsEnded());
    return splitter.feed(to, end);
}

// Why the splitting stopped: a quote never closed or open over too many lines, or the sink's refusal.
template <class Char, class Sink>
void setStopReason(const FieldSplitter<Char, Sink>& splitter, const Sink& sink, QString* error)
{
    const int row = splitter.unclosedQuoteRow();
    if (row && splitter.quoteTooLong())
        setReadError(error, QStringLiteral("Row %1 has a quote that is not closed within %2 lines.")
                                .arg(basic::countText(row), basic::countText(MaxQuotedLines)));
    else if (row)
        setReadError(error, QStringLiteral("Row %1 has a quote that is never closed.").arg(basic::countText(row)));
    else
        setReadError(error, sink.why());
}

bool cancelled(const ImportOptions& options, QString* error)
{
    if (!options.keepWaiting || options.keepWaiting())
        return false;
    setReadError(error, QStringLiteral("The reading was cancelled."));
    return true;
}

// More than one control character in a hundred is binary data that happens to hold no NUL.
bool mostlyControls(qint64 controls, qint64 characters)
{
    return controls * 100 > characters;
}

// One reading of UTF-8 (from a byte order mark or assumed) or Windows-1252 text from byte `from` on.
ReadOutcome readByteText(QFile& f, qint64 from, ByteText encoding, bool utf8Assumed, char delimiter,
    grid::StagedCells& cells, QString* error, const ImportOptions& options)
{
    if (!f.seek(from)) {
        setReadError(error, QStringLiteral("The file cannot be read."));
        return ReadOutcome::Failed;
    }
    const bool utf8 = encoding == ByteText::Utf8;
    using Sink = CellSink<char>;
    Sink sink(cells, options.cellBudget(), encoding, false, nullptr, options.ownRoom, options.memoryBudget,
        options.windowBytes);
    FieldSplitter<char, Sink> splitter(delimiter, true, sink);
    // A piece at a time; a small file takes only what it needs, and the room is not cleared first. A
    // large file's pieces are gathered, SpreadPieces of them, and split together on all cores; the
    // checks of each piece and the question about Cancel still come piece by piece, and gathered pieces
    // are split before any of them stops the reading, so that the outcome is the same.
    const bool spread = f.size() - from >= spreadFromBytes.load(std::memory_order_relaxed) && basic::workerCount() > 1;
    const qint64 room = std::clamp<qint64>(f.size() - from, 1, ReadPiece);
    const std::size_t capacity = std::size_t(room) * (spread ? SpreadPieces : 1) + 3;
    const std::unique_ptr<char[]> buffer(new char[capacity]);
    char* const bytes = buffer.get();
    // bytes holds [start, checked): checked text not yet split, then [checked, filled): a UTF-8 sequence
    // the last piece cut, to be completed by the next.
    std::size_t start = 0, checked = 0, filled = 0;
    const auto split = [&]() {
        bool fed = false;
        if (spread)
            fed = feedSpread(splitter, sink, cells, bytes + start, bytes + checked, delimiter, encoding,
                options.cellBudget());
        else
            fed = splitter.feed(bytes + start, bytes + checked);
        if (!fed)
            setStopReason(splitter, sink, error);
        std::copy(bytes + checked, bytes + filled, bytes);
        filled -= checked;
        start = checked = 0;
        return fed;
    };
    // A split, then the weighing of what the rows split so far take, taken for the whole file.
    const auto splitWeighed = [&]() {
        if (!split())
            return false;
        if (!projectedBeyond(cells, f.pos() - from, f.size() - from, options.cellBudget()))
            return true;
        setReadError(error, beyondBudgetReason(options));
        return false;
    };
    qint64 characters = 0, controls = 0;
    bool first = true;
    for (;;) {
        if (capacity - filled < std::size_t(room) && !splitWeighed())
            return ReadOutcome::Failed;
        char* const piece = bytes + filled;
        const qint64 n = f.read(piece, room);
        if (n < 0) {
            if (split())
                setReadError(error, QStringLiteral("The file cannot be read."));
            return ReadOutcome::Failed;
        }
        if (n == 0)
            break;
        // Between pieces the user may cancel: a file read in one piece never stops for it.
        if (!first && cancelled(options, error)) {
            split();
            return ReadOutcome::Failed;
        }
        const PieceCounts counts
            = countPiece(reinterpret_cast<const unsigned char*>(piece), std::size_t(n), utf8);
        if (counts.nuls > 0) {
            if (split())
                setReadError(error, notTextReason());
            return ReadOutcome::Failed;
        }
        const std::size_t whole = filled + std::size_t(n);
        std::size_t end = whole;
        if (utf8) {
            end = whole - incompleteTail(reinterpret_cast<const unsigned char*>(bytes), whole);
            // ASCII alone (with nothing held from the last piece) is UTF-8 without a look.
            const bool ascii = counts.beyondAscii == 0 && filled == checked;
            if (!ascii && !QByteArrayView(bytes + checked, qsizetype(end - checked)).isValidUtf8()) {
                if (!split())
                    return ReadOutcome::Failed;
                if (utf8Assumed)
                    return ReadOutcome::NotUtf8;
                setReadError(error, notTextReason());
                return ReadOutcome::Failed;
            }
            // The decoder of a text with a byte order mark takes a second mark right after it as a
            // mark as well.
            if (first && from > 0 && end >= 3 && std::string_view(bytes, 3) == "\xEF\xBB\xBF") {
                start = 3;
                characters -= 1;
            }
        }
        first = false;
        characters += qint64(counts.units);
        controls += qint64(counts.controls);
        checked = end;
        filled = whole;
        if (!spread && !splitWeighed())
            return ReadOutcome::Failed;
    }
    if (!split())
        return ReadOutcome::Failed;
    // A UTF-8 sequence the file's end cuts off is no UTF-8.
    if (filled > 0) {
        if (utf8Assumed)
            return ReadOutcome::NotUtf8;
        setReadError(error, notTextReason());
        return ReadOutcome::Failed;
    }
    if (mostlyControls(controls, characters)) {
        setReadError(error, notTextReason());
        return ReadOutcome::Failed;
    }
    if (!splitter.finish()) {
        setStopReason(splitter, sink, error);
        return ReadOutcome::Failed;
    }
    if (!sink.heldData())
        cells = grid::StagedCells();
    return ReadOutcome::Done;
}

bool textControl(char16_t c)
{
    return c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f' && c != 0x1A;
}

// UTF-16 text after its byte order mark: decoded a piece at a time, then split.
bool readUtf16Text(QFile& f, QStringDecoder::Encoding encoding, char16_t delimiter, grid::StagedCells& cells,
    QString* error, const ImportOptions& options)
{
    if (!f.seek(2)) {
        setReadError(error, QStringLiteral("The file cannot be read."));
        return false;
    }
    QStringDecoder decoder(encoding);
    using Sink = CellSink<char16_t>;
    Sink sink(cells, options.cellBudget(), ByteText::Utf8, false, nullptr, options.ownRoom,
        options.memoryBudget, options.windowBytes);
    FieldSplitter<char16_t, Sink> splitter(delimiter, true, sink);
    qint64 characters = 0, controls = 0;
    for (;;) {
        const QByteArray bytes = f.read(ReadPiece);
        if (bytes.isEmpty())
            break;
        if (characters > 0 && cancelled(options, error))
            return false;
        const QString piece = decoder.decode(bytes);
        if (decoder.hasError()) {
            setReadError(error, notTextReason());
            return false;
        }
        for (const QChar c : piece) {
            if (c.unicode() == 0) {
                setReadError(error, notTextReason());
                return false;
            }
            controls += textControl(c.unicode());
        }
        characters += piece.size();
        const auto* units = reinterpret_cast<const char16_t*>(piece.utf16());
        if (!splitter.feed(units, units + piece.size())) {
            setStopReason(splitter, sink, error);
            return false;
        }
        if (projectedBeyond(cells, f.pos() - 2, f.size() - 2, options.cellBudget())) {
            setReadError(error, beyondBudgetReason(options));
            return false;
        }
    }
    if (f.error() != QFileDevice::NoError) {
        setReadError(error, QStringLiteral("The file cannot be read."));
        return false;
    }
    if (mostlyControls(controls, characters)) {
        setReadError(error, notTextReason());
        return false;
    }
    if (!splitter.finish()) {
        setStopReason(splitter, sink, error);
        return false;
    }
    if (!sink.heldData())
        cells = grid::StagedCells();
    return true;
}

} // namespace

QString beyondBudgetReason(
    std::size_t budget, const std::optional<basic::OwnRoom>& ownRoom, std::size_t windowBytes)
{
    if (ownRoom && qint64(budget) < basic::LeastNamedBytes)
        return QStringLiteral("This process has no room to read a file now: %1.").arg(ownRoomText(*ownRoom));
    // A file of a few bytes is refused where the window's headers leave its cells nothing: the window is
    // what needs the memory.
    const QString rowsAndColumns = basic::countText(grid::MaxGridSize);
    if (windowBytes > 0 && windowBytes >= budget)
        return QStringLiteral(
            "The worksheet's window needs %1 of memory for the %2 rows and columns an import "
            "gives it, more than the %3 this process can get now.")
            .arg(megabytesText(qint64(windowBytes), true), rowsAndColumns,
                megabytesText(qint64(budget), false));
    const QString reading
        = QStringLiteral("Reading the file needs more than the %1 of memory this process can get now")
              .arg(megabytesText(qint64(budget), false));
    if (windowBytes == 0)
        return reading + u'.';
    return QStringLiteral(
        "%1, %2 of it for the worksheet's window with the %3 rows and columns an import gives it.")
        .arg(reading, megabytesText(qint64(windowBytes), false), rowsAndColumns);
}

QString beyondBudgetReason(const ImportOptions& options)
{
    return beyondBudgetReason(options.memoryBudget, options.ownRoom, options.windowBytes);
}

void failImportAfterCellsForTesting(std::size_t cells)
{
    failingCellForTesting.store(cells, std::memory_order_relaxed);
}

void spreadImportForTesting(qint64 fileBytes, std::size_t stretch)
{
    spreadFromBytes.store(fileBytes > 0 ? fileBytes : SpreadFrom, std::memory_order_relaxed);
    stretchBytes.store(stretch > 0 ? stretch : StretchBytes, std::memory_order_relaxed);
}

bool importFailsAtCellForTesting(std::size_t cells)
{
    const std::size_t failing = failingCellForTesting.load(std::memory_order_relaxed);
    return failing != 0 && cells >= failing;
}

bool readDelimitedFile(
    const QString& path, QChar delimiter, grid::StagedCells& cells, QString* error, const ImportOptions& options)
{
    const QString problem = importFileProblem(path);
    if (!problem.isEmpty()) {
        setReadError(error, problem);
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        setReadError(error, QStringLiteral("The file cannot be opened."));
        return false;
    }
    const QByteArray head = f.peek(3);
    if (head.startsWith("\xFF\xFE"))
        return readUtf16Text(f, QStringDecoder::Utf16LE, delimiter.unicode(), cells, error, options);
    if (head.startsWith("\xFE\xFF"))
        return readUtf16Text(f, QStringDecoder::Utf16BE, delimiter.unicode(), cells, error, options);
    const char byteDelimiter = char(delimiter.unicode());
    if (head.startsWith("\xEF\xBB\xBF"))
        return readByteText(f, 3, ByteText::Utf8, false, byteDelimiter, cells, error, options) == ReadOutcome::Done;
    switch (readByteText(f, 0, ByteText::Utf8, true, byteDelimiter, cells, error, options)) {
    case ReadOutcome::Done:
        return true;
    case ReadOutcome::Failed:
        return false;
    case ReadOutcome::NotUtf8:
        break;
    }
    // Text without a byte order mark that is no valid UTF-8 was written in the system's code page by
    // spreadsheet programs ("ANSI"): read as Windows-1252, which agrees with Latin-1 on every letter and
    // adds the quotes, dashes and euro sign that Latin-1 lacks. It must still be text.
    cells = grid::StagedCells();
    return readByteText(f, 0, ByteText::Windows1252, false, byteDelimiter, cells, error, options)
        == ReadOutcome::Done;
}

} // namespace project
