// Open's pace through the path File > Open takes, one project a fresh process: how much CPU the main thread
// spends between two of Open's questions whether to go on, for honest and hostile projects alike.
//   pace_probe cases                  lists the cases: name, honest or hostile, what the project holds at
//                                     its full size
//   pace_probe make CASE FILE [PERCENT]
//                                     writes the case's project to FILE, its parts made a piece at a time;
//                                     PERCENT (100 when not given) scales the case's size; says the part's
//                                     bytes once unpacked
//   pace_probe open FILE [LIMIT_S]    opens FILE as File > Open does (the file read and checked whole with
//                                     project::readProjectFile, then the windows built beside the open ones
//                                     with project::replaceProjectWindows, in a main window without a
//                                     screen), every question answered yes, what the screen shows of the
//                                     new windows painted, then every window painted whole at its size
//                                     (brought to the top in turn), and prints one line of figures (see Pace::print, in
//                                     PaceFigures.h); after LIMIT_S seconds of wall time (none when not
//                                     given) it prints the figures so far as "unfinished" and ends
// Run it with QT_QPA_PLATFORM=offscreen (set when unset); ORVEX_PACE_WINDOW=1920x1080 paints every window
// at that size; ORVEX_PACE_SKIN=resources/OrvexGUI.cjstyles opens with the program's skin.
// bench/pace_cases.sh runs every case.
#include "Families.h"
#include "PaceCharts.h"
#include "PaceFigures.h"
#include "PaceParts.h"
#include "PaceRows.h"
#include "platform/basic/MemoryReuse.h"
#include "platform/chart/ChartModel.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetXmlNames.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"
#include "project/ProjectFile.h"
#include "project/ProjectWindows.h"
#include "shell/OrvexMainMDI.h"

#include <QApplication>
#include <QFile>
#include <QStringList>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <tuple>

namespace {

using pace::cpuNs;
using pace::Pace;
using pace::PieceBytes;
using pace::Pieces;

// ---- the cases ------------------------------------------------------------------------------------------

int percent = 100;
// The multiplication comes before the division, so small shares keep their whole part: at 1
// percent scaled(208) is 208 * 1 / 100 = 2. The floor of 1 keeps a case from shrinking to nothing:
// scaled(82) at 1 percent would be 0 and gives 1.
qint64 scaled(qint64 full)
{
    return std::max<qint64>(1, full * percent / 100);
}

// Kind "4" and the title "WorkSheet 1" are the same that writeSheet gives its window. Here the
// entry's name is spelled out, because writeEntry bypasses the project's writer, which would
// otherwise make it.
const QString SheetEntry = QStringLiteral("4WorkSheet 1W0000000.tmp");
QString chartEntry()
{
    return project::entryName(
        { "1", QStringLiteral("Chart 1"), {}, {}, {}, nullptr }, QStringLiteral("W0000000"));
}

// The text of cell (col, row) of the honest sheets: a measurement of four decimals, as typed.
QString cellText(int col, int row)
{
    // The fraction runs from 1000 to 9999, so it has four digits without padding. Cell (1, 1) is
    // 70 + 8 % 10 = 78 and 112648 % 9000 + 1000 = 5648, so "78.5648". The LL factors matter: row
    // 1,000,000 times 7919 no longer fits an int.
    return QStringLiteral("%1.%2")
        .arg(70 + (row * 7 + col) % 10)
        .arg((row * 7919LL + col * 104729LL) % 9000 + 1000);
}

// A sheet of cols columns and rows rows with a title over each column and a number format on it, as a
// user leaves a sheet of measurements.
void titlesAndFormats(grid::SheetModel& m, int cols)
{
    for (int c = 1; c <= cols; ++c) {
        m.setText(c, grid::HeaderRow1, QStringLiteral("Diameter %1").arg(c));
        // One format a column, set on the column's block and not cell by cell, so its cost does
        // not grow with the rows.
        m.setCellType(grid::Block { c, -1, c, -1 }, grid::CellType::number(4, false));
    }
    m.setFontBold(grid::Block { 1, -1, 1, -1 }, true);
}

// The sheet's XML as its writer writes it, made a column at a time: the head (titles and formats), then
// each column's cells as the writer writes a sheet of that column alone.
Pieces honestSheetXml(int cols, int rows)
{
    // This sheet holds titles and formats but no measurements. It still gets the full column and
    // row counts, because its root element is the one the finished XML keeps.
    grid::SheetModel head;
    head.setMaxCols(cols);
    head.setMaxRows(rows);
    titlesAndFormats(head, cols);
    QByteArray start = head.save();
    // The root's end tag comes off so that the columns' cells can follow inside the root; the last
    // part of the list puts it back.
    start.truncate(start.lastIndexOf("</OrvexSheet>"));
    std::vector<Pieces> parts { pace::once(start) };
    for (int c = 1; c <= cols; ++c)
        parts.push_back(pace::later([c, cols, rows] {
            // The lambda carries three ints and builds its sheet when it runs, so the columns need
            // not all stand in memory together. Dropping this would cost the whole sheet's memory
            // while a large case is written.
            grid::SheetModel column;
            column.setMaxCols(cols);
            column.setMaxRows(rows);
            for (int r = 1; r <= rows; ++r)
                column.setText(c, r, cellText(c, r));
            const QByteArray xml = column.save();
            // The cut runs from the first cell to the root's end tag, which leaves out this
            // one-column sheet's own declaration and root. It needs at least one row, or there is
            // no "<Cell " to find; sheetShape never gives fewer.
            const qsizetype from = xml.indexOf("<Cell ");
            return pace::once(xml.mid(from, xml.lastIndexOf("</OrvexSheet>") - from));
        }));
    parts.push_back(pace::once("</OrvexSheet>"));
    return pace::inTurn(std::move(parts));
}

// Columns and rows of an honest sheet of about `bytes` of XML (a cell takes 43 bytes or so).
std::pair<int, int> sheetShape(qint64 bytes)
{
    // For 208 MB: 218,103,808 / 43 = 5,072,181 cells, in 8 columns of 634,022 rows, the remainder
    // dropped. The floor of 8 cells leaves one full row for the smallest size.
    const qint64 cells = std::max<qint64>(8, bytes / 43);
    return { 8, int(cells / 8) };
}

// A small honest sheet's XML (100 rows of 10 columns), for a hostile run to be put in.
QByteArray smallSheetXml()
{
    // Several cases look up fixed spots in this XML: the end of the declaration, the first cell,
    // cell (1, 1) with its text attribute, and the Selection element. A change to what is set here
    // must keep those in place.
    grid::SheetModel m;
    m.setMaxCols(10);
    m.setMaxRows(100);
    titlesAndFormats(m, 10);
    for (int c = 1; c <= 10; ++c)
        for (int r = 1; r <= 100; ++r)
            m.setText(c, r, cellText(c, r));
    return m.save();
}

// The chart's XML of one series of one point, with its own x or not, as its writer writes it.
QByteArray chartTemplate(bool ownX)
{
    // One series of one point makes X and Y lists of a single token, and a count that reads
    // points="1". The callers search for exactly these to swap in longer lists and another count.
    chart::ChartModel m;
    m.group(1).setNumSeries(1);
    if (ownX)
        m.group(1).assignX(1, std::vector<double> { 1 });
    m.group(1).assignY(1, std::vector<double> { 74.5 });
    return m.save();
}

// std::to_chars writes the shortest digits that read back as the same double, at most 24
// characters, so 32 are enough. It sets no terminating zero, so the length comes from the returned
// pointer.
void appendNumber(QByteArray& out, double v)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, qsizetype(r.ptr - buf));
}

// The chart's XML of one series of `points` points, its lists made a piece at a time: y a measurement of
// up to three decimals, x the point's number (ownX) or "no own x".
Pieces honestChartXml(qint64 points, bool ownX)
{
    // The count is replaced before any offset is looked up, because "10000000" is longer than "1"
    // and would shift all that follows it.
    QByteArray t = chartTemplate(ownX);
    t.replace("points=\"1\"", "points=\"" + QByteArray::number(points) + "\"");
    const qsizetype x = t.indexOf("<X>") + 3, xEnd = t.indexOf("</X>"), y = t.indexOf("<Y>") + 3,
                    yEnd = t.indexOf("</Y>");
    // The blank goes before each token but the first, so a list neither starts nor ends with one.
    // The token maker is captured by value, since the pieces are drawn after this helper has
    // returned.
    auto list = [points](std::function<void(qint64, QByteArray&)> token) {
        return pace::items(points, [token](qint64 i, QByteArray& out) {
            if (i > 0)
                out += ' ';
            token(i, out);
        });
    };
    // The template's own single tokens are left out: the text up to the X list, the new X list,
    // the text between, the new Y list, the rest. Point 0 has y 70 and point 1 has 70 + 7919 /
    // 1000 = 77.919; the values repeat after 10,000 points.
    return pace::inTurn({ pace::once(t.left(x)), list([ownX](qint64 i, QByteArray& out) {
                             if (ownX)
                                 out += QByteArray::number(i + 1);
                             else
                                 out += '-';
                         }),
        pace::once(t.mid(xEnd, y - xEnd)),
        list([](qint64 i, QByteArray& out) { appendNumber(out, 70 + double((i * 7919) % 10000) / 1000); }),
        pace::once(t.mid(yEnd)) });
}

// The pieces of a template with run put in at `at`.
Pieces around(const QByteArray& t, qsizetype at, Pieces run)
{
    // The offset counts bytes of t as it is passed, so a caller that edits t must look it up
    // afterwards or edit only from that offset on. No byte of t is lost, which keeps the XML
    // around the run as it was.
    return pace::inTurn({ pace::once(t.left(at)), std::move(run), pace::once(t.mid(at)) });
}

// Holds just whether the file was written. The sizes that the make command prints are read back
// from the file itself.
struct Made {
    bool ok = false;
};

// What the project's entries unpack to, as its directory states it.
qint64 unpackedBytes(const QString& path)
{
    QFile f(path);
    archive::ArchiveLimits limits;
    // The limits are raised to 2^40 bytes for each entry and for the total, so that the size of a
    // very large case can still be reported.
    limits.maxEntryBytes = limits.maxTotalBytes = qint64(1) << 40;
    // A file that does not open gives a null reader, and the loop below then adds nothing: the
    // result is 0. The file is declared before the reader, so it is still open while the reader
    // uses its handle.
    const auto reader = f.open(QIODevice::ReadOnly)
        ? archive::ArchiveReader::fromFile(f.handle(), nullptr, limits)
        : nullptr;
    qint64 bytes = 0;
    for (int i = 0; reader && i < reader->count(); ++i)
        bytes += reader->size(i);
    return bytes;
}

// The pieces go into an archive of one entry without passing through project::ProjectWriter. That
// is what lets a case hold XML that no chart or sheet would save.
Made writeEntry(const QString& path, const QString& name, Pieces pieces)
{
    Made made;
    QString error;
    made.ok = archive::writeArchiveFile(path, { pace::entryOf(name, std::move(pieces)) }, &error);
    if (!made.ok)
        std::fprintf(stderr, "not written: %s\n", qPrintable(error));
    return made;
}

// Windows written as File > Save writes them (packed while the file is written).
Made writeWindows(const QString& path, const std::vector<project::SavedWindow>& windows)
{
    Made made;
    // The saved windows point at the callers' models and do not own them. As packing happens while
    // the file is written, those models must live until finishTo has returned.
    project::ProjectWriter writer;
    QString error;
    made.ok = true;
    // After the first failure && skips the remaining calls, finishTo among them, so the error
    // printed is that of the window that failed.
    for (const project::SavedWindow& w : windows)
        made.ok = made.ok && writer.add(w, &error);
    made.ok = made.ok && writer.finishTo(path, {}, &error);
    if (!made.ok)
        std::fprintf(stderr, "not written: %s\n", qPrintable(error));
    return made;
}

// A worksheet window of that sheet, written as File > Save writes it.
Made writeSheet(const QString& path, const std::unique_ptr<grid::SheetModel>& sheet)
{
    // The window borrows the sheet through a plain pointer; the caller's unique_ptr keeps it alive
    // for the whole call.
    return writeWindows(path, { { "4", QStringLiteral("WorkSheet 1"), {}, {}, {}, sheet.get() } });
}

// Chart windows of those charts, the first in the packed form Save writes, any second in the XML form.
Made writeChartWindows(const QString& path, const std::vector<const chart::ChartModel*>& charts)
{
    std::vector<project::SavedWindow> windows;
    for (size_t k = 0; k < charts.size(); ++k) {
        project::SavedWindow w { "1", QStringLiteral("Chart %1").arg(k + 1), {}, {}, {}, nullptr };
        // The first window hands over the model itself, a later one the XML text already saved.
        // The models are only read, so a caller may pass one twice: charts-2x10000x100 does, and
        // gets the same chart in both forms.
        if (k == 0)
            w.chartOneModel = charts[k];
        else
            w.chartOne = charts[k]->save();
        windows.push_back(w);
    }
    return writeWindows(path, windows);
}

// One row of the table behind the cases and make commands. Building the table makes no data: the
// work, with each call of scaled, sits inside make, so the percentage read from the command line
// applies even though the tables are static.
struct Case {
    // A plain pointer that is not freed, so it must stay valid until the process ends: a literal,
    // or a strdup copy where the name is put together at run time.
    const char* name;
    // Decides just the word shown in the listing; a case is made and opened the same way whichever
    // it is.
    bool hostile;
    // Describes the full size. It does not follow the percentage, so a case made at 10 percent
    // still lists the large figure.
    const char* what;
    std::function<Made(const QString& path)> make;
};

// ---- the chart's lists of labels and the tokens of its point lists ---------------------------------------

// A chart's XML of one series of `points` points as its writer writes it (y a measurement, no own x), with
// groupEnd put in before its group's end and rootEnd before its root's end, the lists made a piece at a time.
Pieces chartXmlWith(qint64 points, Pieces groupEnd, Pieces rootEnd)
{
    QByteArray t = chartTemplate(false);
    t.replace("points=\"1\"", "points=\"" + QByteArray::number(points) + "\"");
    // All six offsets are taken after the count has been replaced, and they rise in the order X,
    // Y, group end, root end. The slices below rely on that order, since each length is the
    // difference of two neighbours.
    const qsizetype x = t.indexOf("<X>") + 3, xEnd = t.indexOf("</X>"), y = t.indexOf("<Y>") + 3,
                    yEnd = t.indexOf("</Y>"), group = t.indexOf("</Group>"),
                    root = t.lastIndexOf("</OrvexChart>");
    // One helper serves both lists. Unmeasured, it writes first and then later, so three points
    // give "- - -"; measured, it ignores both strings and writes numbers parted by blanks.
    auto list = [points](const char* first, const char* later, bool measured) {
        return pace::items(points, [=](qint64 i, QByteArray& out) {
            if (!measured) {
                out += i == 0 ? first : later;
                return;
            }
            if (i > 0)
                out += ' ';
            appendNumber(out, 70 + double((i * 7919) % 10000) / 1000);
        });
    };
    // groupEnd lands just before </Group>, inside the group, and rootEnd just before
    // </OrvexChart>, outside any group. The point labels of the cases below go to the first place,
    // the text labels to the second.
    return pace::inTurn({ pace::once(t.left(x)), list("-", " -", false), pace::once(t.mid(xEnd, y - xEnd)),
        list("", "", true), pace::once(t.mid(yEnd, group - yEnd)), std::move(groupEnd),
        pace::once(t.mid(group, root - group)), std::move(rootEnd), pace::once(t.mid(root)) });
}

// A text label at a point, as the writer writes one.
void textLabel(qint64 i, QByteArray& out)
{
    // Names run on while texts and points go round: item 0 is "Label 1" with text 70.5 at point 1,
    // and item 1000 is "Label 1001" with text 71.5 at point 1 again.
    out += "<Label name=\"Label " + QByteArray::number(i + 1) + "\" text=\"" + QByteArray::number(70 + i % 9)
        + ".5\" point=\"" + QByteArray::number(i % 1000 + 1)
        + "\" isShowing=\"1\"><Font name=\"Arial\" size=\"8\"/></Label>\n";
}

void pointLabel(qint64 i, QByteArray& out)
{
    out += "<PointLabel text=\"S" + QByteArray::number(i + 1) + "\"/>\n";
}

const std::vector<Case>& chartListCases()
{
    static const std::vector<Case> all {
        { "chart-xml-4M-labels", false, "an XML chart of 4,000,000 text labels, each at a point",
            [](const QString& p) {
                // An empty piece fills the group's slot, so the labels follow the group directly
                // in the root. The chart keeps one point, which makes the labels nearly the whole
                // of the part.
                return writeEntry(p, chartEntry(),
                    chartXmlWith(1, pace::once({}), pace::items(scaled(4000000), textLabel)));
            } },
        { "chart-xml-5M-labels-5M-points", false, "5,000,000 text labels beside 5,000,000 points",
            [](const QString& p) {
                return writeEntry(p, chartEntry(),
                    chartXmlWith(scaled(5000000), pace::once({}), pace::items(scaled(5000000), textLabel)));
            } },
        { "chart-xml-5M-point-labels", false, "5,000,000 point labels beside 5,000,000 points",
            [](const QString& p) {
                return writeEntry(p, chartEntry(),
                    chartXmlWith(scaled(5000000), pace::items(scaled(5000000), pointLabel), pace::once({})));
            } },
        { "chart-token-26M-comments", true,
            "a point list of one token of digits parted by 26,000,000 empty comments",
            [](const QString& p) {
                // Comments do not part text in XML, so the digits join into one number of
                // 26,000,000 characters. Each repeat takes 8 bytes, 208 MB in all.
                QByteArray t = chartTemplate(false);
                const qsizetype at = t.indexOf("<Y>") + 3;
                // The old value is cut out from the offset onwards, so the offset found before the
                // cut still marks where the run belongs.
                t.remove(at, t.indexOf("</Y>") - at);
                return writeEntry(
                    p, chartEntry(), around(t, at, pace::repeated("1<!---->", scaled(26000000))));
            } },
    };
    return all;
}

// The phrase is 34 bytes long, and one repeat more than fits is made before the cut, so the length
// comes out exact: 100 bytes take 3 repeats, 102 bytes, cut to 100. It holds no double hyphen,
// which XML forbids inside a comment.
QByteArray comment(qint64 bytes)
{
    return QByteArray(" a remark no writer of ours makes ")
        .repeated(qsizetype(bytes / 34 + 1))
        .left(qsizetype(bytes));
}

// bytes of blanks, a line at a time.
Pieces blanks(qint64 bytes)
{
    // A line is a newline and 79 spaces, 80 bytes. What does not fill a line is dropped, so 200
    // bytes give 160, and anything smaller than a line still gives one.
    return pace::repeated("\n" + QByteArray(79, ' '), std::max<qint64>(1, bytes / 80));
}

// The template t with a text of `mb` megabytes of letters put in at `at` (inside a value).
Pieces aroundText(const QByteArray& t, qsizetype at, qint64 mb)
{
    // The scaling happens in whole megabytes before the shift, so the smallest text is about 1 MB.
    // The word is 9 bytes: 100 MB makes 11,650,844 repeats, 4 bytes short of the full size.
    return around(t, at, pace::repeated(QByteArray("Diameter "), (scaled(mb) << 20) / 9));
}

// A chart of one point whose element's attribute (a text) holds `mb` megabytes of letters.
Pieces chartText(const QByteArray& element, const QByteArray& attribute, qint64 mb)
{
    const QByteArray t = chartTemplate(false);
    // The leading blank keeps the search from matching the tail of a longer attribute name.
    const QByteArray value = " " + attribute + "=\"";
    // The attribute is searched for from the element's start onwards, so the first element of that
    // name is the one filled. The offset lies just past the opening quote, and whatever value the
    // template had there follows the new text.
    return aroundText(t, t.indexOf(value, t.indexOf("<" + element + " ")) + value.size(), mb);
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> all {
        { "sheet-xml-208MB", false, "an XML sheet of 208 MB: numbers under titles, formatted columns",
            [](const QString& p) {
                const auto [cols, rows] = sheetShape(scaled(208) << 20);
                return writeEntry(p, SheetEntry, honestSheetXml(cols, rows));
            } },
        { "sheet-xml-3M-cells", false, "an XML sheet of 3,000,000 cells written whole by SheetModel::save",
            [](const QString& p) {
                // Unlike the case before it, the whole sheet and then its whole XML stand in
                // memory at once, ten columns of 300,000 rows at full size.
                grid::SheetModel m;
                const int rows = int(scaled(300000));
                m.setMaxCols(10);
                m.setMaxRows(rows);
                titlesAndFormats(m, 10);
                for (int c = 1; c <= 10; ++c)
                    for (int r = 1; r <= rows; ++r)
                        m.setText(c, r, cellText(c, r));
                return writeEntry(p, SheetEntry, pace::once(m.save()));
            } },
        { "sheet-utf16-164MB", false, "the XML sheet above in UTF-16, 164 MB",
            [](const QString& p) {
                // The XML is plain ASCII, and UTF-16 takes two bytes for each such character, so
                // 82 MB of UTF-8 becomes the 164 MB of the name.
                const auto [cols, rows] = sheetShape(scaled(82) << 20);
                Pieces utf8 = honestSheetXml(cols, rows);
                // The flag is held through a shared pointer, so copies of the lambda see the same
                // one and the declaration is looked for in the first piece alone, where the
                // sheet's head stands.
                auto first = std::make_shared<bool>(true);
                return writeEntry(p, SheetEntry, pace::inUtf16([utf8, first]() mutable {
                    QByteArray piece = utf8();
                    if (*first)
                        piece.replace("encoding=\"UTF-8\"", "encoding=\"UTF-16\"");
                    *first = false;
                    // The encoding's name is changed while the piece is still UTF-8; pace::inUtf16
                    // turns the bytes afterwards. Without the change the declaration would
                    // contradict the bytes.
                    return piece;
                }));
            } },
        { "chart-xml-10M", false, "an XML chart of 10,000,000 points (85 MB)",
            [](const QString& p) {
                return writeEntry(p, chartEntry(), honestChartXml(scaled(10000000), false));
            } },
        { "chart-xml-5M-own-x", false, "an XML chart of 5,000,000 points with its own x",
            [](const QString& p) {
                return writeEntry(p, chartEntry(), honestChartXml(scaled(5000000), true));
            } },
        { "sheet-packed-208MB", false, "the 208 MB XML sheet's cells in the packed form Save writes",
            [](const QString& p) {
                // Shape and cell texts are those of sheet-xml-208MB, so the two cases differ in
                // the form of the part and not in what the sheet holds.
                const auto [cols, rows] = sheetShape(scaled(208) << 20);
                grid::SheetModel m;
                m.setMaxCols(cols);
                m.setMaxRows(rows);
                titlesAndFormats(m, cols);
                for (int c = 1; c <= cols; ++c)
                    for (int r = 1; r <= rows; ++r)
                        m.setText(c, r, cellText(c, r));
                return writeWindows(p, { { "4", QStringLiteral("WorkSheet 1"), {}, {}, {}, &m } });
            } },
        { "chart-packed-10M", false, "a chart of 10,000,000 points in the packed form Save writes",
            [](const QString& p) {
                chart::ChartModel m;
                m.group(1).setNumSeries(1);
                std::vector<double> ys(size_t(scaled(10000000)));
                // The same series of values as in honestChartXml, so this chart and chart-xml-10M
                // hold equal points in two forms.
                for (size_t i = 0; i < ys.size(); ++i)
                    ys[i] = 70 + double((i * 7919) % 10000) / 1000;
                m.group(1).assignY(1, std::move(ys));
                project::SavedWindow w { "1", QStringLiteral("Chart 1"), {}, {}, {}, nullptr };
                w.chartOneModel = &m;
                return writeWindows(p, { w });
            } },
        { "windows-1000", false,
            "1,000 small windows: worksheets of 100 numbers and charts of 100 points in turn",
            [](const QString& p) {
                const int count = int(scaled(1000));
                // These vectors own the models that the windows point at. Moving a unique_ptr into
                // a growing vector leaves the model at its address, so the pointers taken before
                // the move stay good.
                std::vector<std::unique_ptr<grid::SheetModel>> sheets;
                std::vector<std::unique_ptr<chart::ChartModel>> charts;
                std::vector<project::SavedWindow> windows;
                for (int k = 0; k < count; ++k) {
                    // Even k makes a worksheet, odd k a chart, and the titles share one count:
                    // WorkSheet 1, Chart 2, WorkSheet 3.
                    if (k % 2 == 0) {
                        auto m = std::make_unique<grid::SheetModel>();
                        for (int c = 1; c <= 10; ++c)
                            for (int r = 1; r <= 10; ++r)
                                m->setText(c, r, cellText(c, r + k));
                        windows.push_back(
                            { "4", QStringLiteral("WorkSheet %1").arg(k + 1), {}, {}, {}, m.get() });
                        sheets.push_back(std::move(m));
                    } else {
                        auto m = std::make_unique<chart::ChartModel>();
                        m->group(1).setNumSeries(1);
                        std::vector<double> ys(100);
                        // Adding k inside the remainder gives each chart its own values: the first
                        // chart, k = 1, starts at 70.001, the next, k = 3, at 70.003.
                        for (size_t i = 0; i < ys.size(); ++i)
                            ys[i] = 70 + double((i * 7919 + size_t(k)) % 10000) / 1000;
                        m->group(1).assignY(1, std::move(ys));
                        project::SavedWindow w { "1", QStringLiteral("Chart %1").arg(k + 1), {}, {}, {},
                            nullptr };
                        w.chartOneModel = m.get();
                        windows.push_back(w);
                        charts.push_back(std::move(m));
                    }
                }
                return writeWindows(p, windows);
            } },
        { "sheet-1M-rows-100k-hidden", false, "a worksheet of 1,000,000 rows, every tenth hidden",
            [](const QString& p) {
                // Rows and hidden rows are scaled separately by the same percentage, which keeps
                // one in ten: 10,000 and 1,000 at 1 percent.
                return writeSheet(p, pace::rowsSheet(int(scaled(1000000)), int(scaled(100000)), 0));
            } },
        { "sheet-1M-rows-100k-heights", false, "a worksheet of 1,000,000 rows, every tenth of its own height",
            [](const QString& p) {
                return writeSheet(p, pace::rowsSheet(int(scaled(1000000)), 0, int(scaled(100000))));
            } },
        { "sheet-1M-rows-all-hidden", false, "a worksheet of 1,000,000 rows, every one hidden",
            [](const QString& p) {
                return writeSheet(p, pace::rowsSheet(int(scaled(1000000)), int(scaled(1000000)), 0));
            } },
        { "charts-2x10000x100", false,
            "two chart windows of 10,000 series x 100 points, 100 point and 100 value labels, packed and XML",
            [](const QString& p) {
                const auto m = pace::manySeriesChart(int(scaled(10000)), 100, true);
                return writeChartWindows(p, { m.get(), m.get() });
            } },
        { "chart-10000x1000", false, "a chart of 10,000 series x 1,000 points in the packed form",
            [](const QString& p) {
                const auto m = pace::manySeriesChart(int(scaled(10000)), 1000, false);
                return writeChartWindows(p, { m.get() });
            } },
        { "chart-100x1M", false, "a chart of 100 series x 1,000,000 points in the packed form",
            [](const QString& p) {
                // The points are scaled here and the series stay at 100, the other way round from
                // the two cases before it.
                const auto m = pace::manySeriesChart(100, scaled(1000000), false);
                return writeChartWindows(p, { m.get() });
            } },
        { "chart-candle-4x10M-one-value", true,
            "a candle chart whose 4 series state 10,000,000 points of one value, a file of under a kilobyte",
            [](const QString& p) {
                const auto m = pace::oneValueHiLoChart(chart::ChartType::Candle, int(scaled(10000000)));
                return writeChartWindows(p, { m.get() });
            } },
        { "chart-comments-200MB", true, "200 comments of 1 MB between a chart's elements",
            [](const QString& p) {
                const QByteArray t = chartTemplate(false);
                const qsizetype at = t.indexOf("<Frame ");
                return writeEntry(p, chartEntry(),
                    around(t, at, pace::repeated("<!--" + comment(PieceBytes) + "-->\n    ", scaled(200))));
            } },
        { "sheet-comment-300MB", true, "one comment of 300 MB before a sheet's root",
            [](const QString& p) {
                const QByteArray s = smallSheetXml();
                // The comment goes right after the declaration, since XML lets nothing stand
                // before one. It is opened and closed once around all the repeats, which makes it
                // a single comment.
                const qsizetype at = s.indexOf("?>") + 2;
                return writeEntry(p, SheetEntry,
                    around(s, at,
                        pace::inTurn({ pace::once("<!--"), pace::repeated(comment(PieceBytes), scaled(300)),
                            pace::once("-->") })));
            } },
        { "sheet-comment-unclosed-300MB", true, "a comment of 300 MB in a sheet's root that never ends",
            [](const QString& p) {
                const QByteArray s = smallSheetXml();
                // All that followed the Selection element's start is dropped, so neither the
                // comment nor the root has an end in the part.
                return writeEntry(p, SheetEntry,
                    pace::inTurn({ pace::once(s.left(s.indexOf("<Selection ")) + "<!--"),
                        pace::repeated(comment(PieceBytes), scaled(300)) }));
            } },
        { "chart-nested-400k", true, "400,000 chart elements nested in one another, each of 64 attributes",
            [](const QString& p) {
                // The attribute names a0 to a63 differ, as XML requires within one element. The
                // start tag comes to 441 bytes, so 400,000 of them take about 176 MB.
                QByteArray open = "<u";
                for (int a = 0; a < 64; ++a)
                    open += " a" + QByteArray::number(a) + "=\"\"";
                open += ">";
                // One count serves the start tags and the end tags, so the nesting closes exactly
                // at any percentage.
                const qint64 count = scaled(400000);
                return writeEntry(p, chartEntry(),
                    pace::inTurn({ pace::once("<?xml version=\"1.0\"?>\n<OrvexChart version=\"1\">"),
                        pace::repeated(open, count), pace::repeated("</u>", count),
                        pace::once("</OrvexChart>\n") }));
            } },
        { "cx-20M-bound", true, "one axis holding 20,000,000 Bound elements (600 MB)",
            [](const QString& p) {
                const QByteArray t = chartTemplate(false);
                const qsizetype at = t.indexOf("</Axis>");
                return writeEntry(p, chartEntry(),
                    around(t, at, pace::repeated("<Bound name=\"Max\" value=\"1\"/>\n", scaled(20000000))));
            } },
        { "cx-2M-bound", true, "one axis holding 2,000,000 Bound elements (60 MB)",
            [](const QString& p) {
                // The same element at the same place as in cx-20M-bound, a tenth as many, so the
                // two runs show how the cost grows with the count.
                const QByteArray t = chartTemplate(false);
                const qsizetype at = t.indexOf("</Axis>");
                return writeEntry(p, chartEntry(),
                    around(t, at, pace::repeated("<Bound name=\"Max\" value=\"1\"/>\n", scaled(2000000))));
            } },
        { "chart-root-20M-unknown", true, "20,000,000 empty unknown elements at a chart's root (80 MB)",
            [](const QString& p) {
                const QByteArray t = chartTemplate(false);
                // The last "</" is the root's end tag, so the run stands as the root's last
                // content.
                return writeEntry(p, chartEntry(),
                    around(t, t.lastIndexOf("</"), pace::repeated("<u/>", scaled(20000000))));
            } },
        { "sheet-merges-2M", true, "a sheet of 9,998 merges, then 2,000,000 merges of one more block",
            [](const QString& p) {
                grid::SheetModel m;
                // The sheet is made large enough for the merges: they reach row 10,000 and column
                // 2.
                m.setMaxRows(20000);
                m.setMaxCols(10);
                const QByteArray xml = m.save();
                return writeEntry(p, SheetEntry,
                    around(xml, xml.lastIndexOf("</"),
                        pace::inTurn({ pace::items(9998,
                                           [](qint64 i, QByteArray& out) {
                                               // Rows 1 to 9998 each get one merge of columns 1 and
                                               // 2, so no two of these overlap. The repeated block
                                               // lies on row 10,000, apart from them, and its count
                                               // alone follows the percentage.
                                               const QByteArray r = QByteArray::number(i + 1);
                                               out += "<Merge col=\"1\" row=\"" + r + "\" col2=\"2\" row2=\""
                                                   + r + "\"/>";
                                           }),
                            pace::repeated("<Merge col=\"1\" row=\"10000\" col2=\"2\" row2=\"10000\"/>",
                                scaled(2000000)) })));
            } },
        { "sheet-cdata-200MB", true, "a CDATA section 150 bytes into an honest XML sheet of 200 MB",
            [](const QString& p) {
                const auto [cols, rows] = sheetShape(scaled(200) << 20);
                Pieces sheet = honestSheetXml(cols, rows);
                auto first = std::make_shared<bool>(true);
                return writeEntry(p, SheetEntry, [sheet, first]() mutable {
                    QByteArray piece = sheet();
                    if (*first) {
                        const qsizetype at = piece.indexOf("?>") + 2;
                        // The blanks fill up to byte 150, so the section starts there whatever the
                        // declaration's length: after one of 38 bytes, 112 blanks. It stands
                        // before the root element, where XML has no place for such a section.
                        piece.insert(at, QByteArray(150 - at, ' ') + "<![CDATA[x]]>");
                    }
                    *first = false;
                    return piece;
                });
            } },
        { "sheet-names-250x320k", true,
            "250 attribute names of 320,000 characters on a cell of the writer's own form",
            [](const QString& p) {
                const QByteArray s = smallSheetXml();
                const qsizetype at = s.indexOf("/>", s.indexOf("<Cell "));
                // The floor of 8 keeps length - 4 positive at small percentages, since four
                // characters of each name are taken by its number.
                const qint64 length = std::max<qint64>(8, scaled(320000));
                return writeEntry(p, SheetEntry,
                    around(s, at,
                        pace::items(
                            250,
                            [length](qint64 i, QByteArray& out) {
                                // The numbers 1000 to 1249 are all four digits long, so each name
                                // has exactly the stated length and differs from the others. At
                                // full size that is 250 * 320,000 = 80 MB of names.
                                out += ' ' + QByteArray(qsizetype(length - 4), 'n')
                                    + QByteArray::number(1000 + i) + "=\"\"";
                            },
                            1)));
            } },
        { "sheet-decl-blanks-300MB", true,
            "a sheet whose XML declaration holds 300 MB of blanks before its end",
            [](const QString& p) {
                const QByteArray s = smallSheetXml();
                // The blanks go in front of "?>", still inside the declaration. At full size they
                // are 314,572,800 / 80 = 3,932,160 lines.
                return writeEntry(p, SheetEntry, around(s, s.indexOf("?>"), blanks(scaled(300) << 20)));
            } },
        { "chart-decl-blanks-300MB", true,
            "a chart whose XML declaration holds 300 MB of blanks before its end",
            [](const QString& p) {
                const QByteArray t = chartTemplate(false);
                return writeEntry(p, chartEntry(), around(t, t.indexOf("?>"), blanks(scaled(300) << 20)));
            } },
        { "sheet-mark-decl-unended-300MB", true,
            "a UTF-8 mark, then an XML declaration that never ends: 300 MB of blanks",
            [](const QString& p) {
                // The hex escape \xBF ends at the "<", which is no hex digit; a digit or a letter
                // from a to f there would be read as part of it. No "?>" and no root follow the
                // blanks.
                return writeEntry(p, SheetEntry,
                    pace::inTurn(
                        { pace::once("\xEF\xBB\xBF<?xml version=\"1.0\""), blanks(scaled(300) << 20) }));
            } },
        { "chart-header-300MB", true, "a chart whose header is one text of 300 MB",
            [](const QString& p) { return writeEntry(p, chartEntry(), chartText("Header", "text", 300)); } },
        { "chart-header-100MB", true, "a chart whose header is one text of 100 MB",
            [](const QString& p) { return writeEntry(p, chartEntry(), chartText("Header", "text", 100)); } },
        { "chart-axis-title-100MB", true, "a chart whose first axis's title is one text of 100 MB",
            [](const QString& p) { return writeEntry(p, chartEntry(), chartText("Axis", "title", 100)); } },
        { "chart-text-label-100MB", true, "a chart of one text label whose text is 100 MB",
            [](const QString& p) {
                QByteArray t = chartTemplate(false);
                const QByteArray label = "<Label name=\"n\" text=\"";
                const qsizetype at = t.lastIndexOf("</");
                // The template has no label, so one is put in with an empty text. The run then
                // goes between its two quotes, at the label's start plus the length of the piece
                // up to the opening quote.
                t.insert(at, label + "\" group=\"1\" series=\"1\" point=\"1\"/>\n");
                return writeEntry(p, chartEntry(), aroundText(t, at + label.size(), 100));
            } },
        { "sheet-cell-32M-chars", true, "a sheet of one cell holding the longest text a cell holds",
            [](const QString& p) {
                const QByteArray s = smallSheetXml();
                const QByteArray cell = "<Cell col=\"1\" row=\"1\" text=\"";
                // The offset lies just past the opening quote. The last part resumes at the next
                // quote, so the cell's former text is replaced and not added to.
                const qsizetype at = s.indexOf(cell) + cell.size();
                return writeEntry(p, SheetEntry,
                    pace::inTurn({ pace::once(s.left(at)),
                        pace::repeated(QByteArray("x"), qint64(grid::MaxCellTextChars) * percent / 100),
                        pace::once(s.mid(s.indexOf('"', at))) }));
            } },
        { "sheet-cell-base64-longest", false,
            "a sheet of one cell holding the longest text a cell holds, of wide characters and a control "
            "character, in Base64 (128 MB)",
            [](const QString& p) {
                const QByteArray s = smallSheetXml();
                const QByteArray cell = "<Cell col=\"1\" row=\"1\" text=\"";
                // This offset is the start of the whole cell, not of its text, because the
                // attribute's name changes from text to textBase64. The rest of the cell is taken
                // up again at the old text's closing quote.
                const qsizetype at = s.indexOf(cell);
                // Base64 of U+6E2C's three bytes is "5ris": the cell's characters, then U+0001.
                return writeEntry(p, SheetEntry,
                    pace::inTurn({ pace::once(s.left(at) + "<Cell col=\"1\" row=\"1\" textBase64=\""),
                        pace::repeated(
                            QByteArray("5ris"), (qint64(grid::MaxCellTextChars) - 1) * percent / 100),
                        pace::once("AQ==" + s.mid(s.indexOf('"', at + cell.size()))) }));
            } },
        { "chart-unknown-2M-labels", true, "2,000,000 text labels inside an element no chart holds",
            [](const QString& p) {
                // The labels are those of chart-xml-16M-labels, but wrapped in an element of their
                // own instead of standing directly in the root.
                const QByteArray t = chartTemplate(false);
                return writeEntry(p, chartEntry(),
                    around(t, t.lastIndexOf("</"),
                        pace::inTurn(
                            { pace::once("<Unknown>"), pace::repeated("<Label text=\"l\"/>", scaled(2000000)),
                                pace::once("</Unknown>") })));
            } },
        { "chart-xml-16M-empty-labels", true, "an XML chart of 16,000,000 empty text labels (128 MB)",
            [](const QString& p) {
                const QByteArray t = chartTemplate(false);
                return writeEntry(
                    p, chartEntry(), around(t, t.lastIndexOf("</"), pace::repeated("<Label/>", scaled(16000000))));
            } },
        { "chart-xml-16M-labels", true, "an XML chart of 16,000,000 text labels of one letter at a point",
            [](const QString& p) {
                const QByteArray t = chartTemplate(false);
                return writeEntry(p, chartEntry(),
                    around(t, t.lastIndexOf("</"), pace::repeated("<Label text=\"l\"/>", scaled(16000000))));
            } },
        { "chart-refs-10M", true,
            "a point list of 10,000,000 character references (&#49;&#32;...), no blank as it stands",
            [](const QString& p) {
                // Each point takes two references, the digit 1 and a blank, so 5,000,000 points
                // make the 10,000,000. Once resolved the list reads "1 1 1", and it has as many
                // values as the replaced count states.
                const qint64 points = scaled(5000000);
                QByteArray t = chartTemplate(false);
                t.replace("points=\"1\"", "points=\"" + QByteArray::number(points) + "\"");
                const qsizetype x = t.indexOf("<X>") + 3, xEnd = t.indexOf("</X>"), y = t.indexOf("<Y>") + 3,
                                yEnd = t.indexOf("</Y>");
                return writeEntry(p, chartEntry(),
                    pace::inTurn({ pace::once(t.left(x)), pace::repeated("- ", points),
                        pace::once(t.mid(xEnd, y - xEnd)), pace::repeated("&#49;&#32;", points),
                        pace::once(t.mid(yEnd)) }));
            } },
        { "sheet-blanks-400MB", true, "400 MB of blanks between a small sheet's elements",
            [](const QString& p) {
                const QByteArray s = smallSheetXml();
                const qsizetype at = s.indexOf("<Selection ");
                // At full size this is 419,430,400 / 80 = 5,242,880 lines of blanks.
                return writeEntry(p, SheetEntry,
                    around(s, at, pace::repeated("\n" + QByteArray(79, ' '), (scaled(400) << 20) / 80)));
            } },
    };
    // Symbols of the largest size a chart's reader takes, and of the largest the properties dialog offers in
    // a colour a series.
    static const std::vector<Case> symbols = [] {
        std::vector<Case> out;
        // The name is copied with strdup because qPrintable's buffer is gone at the end of the
        // statement while the case keeps the pointer. The copies live as long as the process. The
        // first entry is named symbols-20x100-size1000, the last symbols-10000x100-size20-colours.
        for (const auto& [series, points, size, own] : std::vector<std::tuple<int, int, int, bool>> {
                 { 20, 100, 1000, false }, { 200, 100, 1000, false }, { 1, 100000, 1000, false },
                 { 1000, 100, 20, true }, { 10000, 100, 20, true } })
            out.push_back({ strdup(qPrintable(QStringLiteral("symbols-%1x%2-size%3%4")
                                                  .arg(series)
                                                  .arg(points)
                                                  .arg(size)
                                                  .arg(own ? "-colours" : ""))),
                false, "a packed chart of series x points with symbols of that size",
                [series = series, points = points, size = size, own = own](const QString& p) {
                    // Here the percentage acts on the series alone; points and symbol size stay as
                    // named. The case of one series therefore stays at 100,000 points at 100
                    // percent and below.
                    const auto m = pace::symbolChart(int(scaled(series)), points, size, own);
                    return writeChartWindows(p, { m.get() });
                } });
        // Hollow boxes, whose insides cover nothing.
        out.push_back({ "symbols-1x100000-size1000-boxes", false,
            "a packed chart of 100,000 hollow boxes a thousand pixels across", [](const QString& p) {
                // With a single series there is nothing to shrink there, so this case scales its
                // points instead.
                const auto m = pace::symbolChart(1, scaled(100000), 1000, false, chart::Shape::Box);
                return writeChartWindows(p, { m.get() });
            } });
        return out;
    }();
    // Bars of many series in a screen of a quarter, or solid, as a user sets them in the chart's properties.
    static const std::vector<Case> bars = [] {
        std::vector<Case> out;
        for (const auto& [series, pattern, name] : std::vector<std::tuple<int, int, const char*>> {
                 { 10000, chart::FillPattern::Percent25, "percent25" },
                 { 10000, chart::FillPattern::Solid, "solid" } })
            out.push_back({ strdup(qPrintable(QStringLiteral("bars-%1x100-%2").arg(series).arg(name))), false,
                "a packed bar chart of series x points, every series in that fill",
                [series = series, pattern = pattern](const QString& p) {
                    auto m = pace::manySeriesChart(int(scaled(series)), 100, false);
                    m->group(1).setChartType(chart::ChartType::Bar);
                    // The bound is read from the model, so all series get the fill at any
                    // percentage.
                    for (int s = 1; s <= m->group(1).numSeries(); ++s)
                        m->group(1).style(s).fill.pattern = pattern;
                    return writeChartWindows(p, { m.get() });
                } });
        return out;
    }();
    // Sheets in the packed form whose head says what a crafted writer wants.
    static const std::vector<Case> packedHeads {
        { "sheet-packed-merges-2M", true,
            "a packed sheet whose head holds 9,998 merges, then 2,000,000 merges of one more block",
            [](const QString& p) {
                grid::SheetModel m;
                m.setMaxRows(20000);
                m.setMaxCols(10);
                const QByteArray xml = m.save();
                // The merges belong inside the root, so the saved XML is split at its end tag: the
                // single merges join the first half, the repeated ones are streamed after it, and
                // the end tag closes them.
                const qsizetype rootEnd = xml.lastIndexOf("</");
                QByteArray start = xml.left(rootEnd);
                for (int i = 1; i <= 9998; ++i) {
                    const QByteArray r = QByteArray::number(i);
                    start += "<Merge col=\"1\" row=\"" + r + "\" col2=\"2\" row2=\"" + r + "\"/>";
                }
                const QByteArray unit = "<Merge col=\"1\" row=\"10000\" col2=\"2\" row2=\"10000\"/>";
                const qint64 count = scaled(2000000);
                const QByteArray end = xml.mid(rootEnd);
                const quint32 version = grid::packed::Version;
                // The length stands in front of the XML it counts, so it is worked out from the
                // sizes before the run is made. The repeated merge is 50 bytes, 100,000,000 for
                // two million, which fits 32 bits. A change to any part must be counted here too.
                const quint32 length = quint32(start.size() + unit.size() * count + end.size());
                // The part is laid out as the mark, the version, the length, the head's XML and
                // the end mark. The two numbers are four raw bytes each, in the machine's own byte
                // order.
                QByteArray head(grid::packed::Mark, sizeof grid::packed::Mark);
                head.append(reinterpret_cast<const char*>(&version), sizeof version);
                head.append(reinterpret_cast<const char*>(&length), sizeof length);
                return writeEntry(p, SheetEntry,
                    pace::inTurn({ pace::once(head + start), pace::repeated(unit, count),
                        pace::once(end + grid::packed::End) }));
            } },
    };
    static const std::vector<Case> joined = [] {
        // The tables are joined once, on the first call, in the order in which the listing shows
        // them.
        std::vector<Case> out = all;
        out.insert(out.end(), packedHeads.begin(), packedHeads.end());
        out.insert(out.end(), symbols.begin(), symbols.end());
        out.insert(out.end(), bars.begin(), bars.end());
        return out;
    }();
    return joined;
}

// Every case, the chart's lists last.
std::vector<Case> allCases()
{
    // Returned by value: a loop over the result keeps it alive until the loop ends.
    std::vector<Case> out = cases();
    out.insert(out.end(), chartListCases().begin(), chartListCases().end());
    return out;
}

// The exit code is 0 when the project was opened or the open windows were kept, 1 when reading was
// refused or stopped, 2 when the file could not be opened and 3 when the limit ran out.
int openProject(const QString& path, double limitSeconds)
{
    // Declared before the main window, so on an early return the window is destroyed first and can
    // still reach both.
    ui::ScriptedPrompter prompter;
    ui::ScriptedDialogRunner runner;
    ui::setPrompter(&prompter);
    ui::setDialogRunner(&runner);
    auto main = std::make_unique<shell::OrvexMainMDI>();
    main->endProgram = [] {};
    // The program's skin when ORVEX_PACE_SKIN names its file (the look a user has), else none: the probe's
    // folder holds no skin.
    main->startUp({}, QString::fromLocal8Bit(qgetenv("ORVEX_PACE_SKIN")));
    // Start-up work still waiting in the event queue is done now, before the clock begins, so it
    // is not counted as Open's.
    QApplication::processEvents();

    static Pace pace; // read by the watchdog until the process ends
    // The thread is detached because the main thread may be busy for as long as it likes; nothing
    // waits for it. A limit of 0 or less starts none.
    if (limitSeconds > 0)
        std::thread([limitSeconds] {
            std::this_thread::sleep_for(std::chrono::duration<double>(limitSeconds));
            pace.print("unfinished", QStringLiteral("still open after %1 s of wall time").arg(limitSeconds));
            // Ends the process at once without running destructors, since the main thread is still
            // at work on the windows and the file.
            std::_Exit(3);
        }).detach();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 2;
    pace.begin();
    // As File > Open: the whole file read and checked, nothing open changed until then.
    QString error;
    project::ReadProject read;
    // The reader fills read.parts, and the windows are moved in after the check below, so both
    // halves of read come from the same file. The keepGoing callback is where the pace is taken:
    // each call is one of Open's questions.
    std::optional<std::vector<project::SavedWindow>> windows
        = project::readProjectFile(f.handle(), &error, &read.parts, pace.keepGoing());
    // Taken before the file is closed, so it marks the end of reading and parts it from the
    // building of windows.
    pace.readEnd = cpuNs(pace.clock);
    f.close();
    if (!windows) {
        // No windows and no error text means the reading was stopped; with a text the file was
        // refused, and the text is printed with the figures.
        pace.print(error.isEmpty() ? "stopped" : "refused", error);
        return 1;
    }
    read.windows = std::move(*windows);
    const project::WindowsReplaced replaced
        = project::replaceProjectWindows(*main, path, read, pace.keepGoing(), [keepGoing = pace.keepGoing()] {
              // The answer is taken first and returned unchanged, so noting this point with
              // built() has no influence on whether the opening goes on.
              const bool go = keepGoing();
              pace.built();
              return go;
          });
    // Runs for both outcomes: when the old windows were kept, those are the ones painted.
    paintWindows(*main, pace);
    QString said;
    for (const ui::MessageCall& c : prompter.calls)
        said += (said.isEmpty() ? "" : " | ") + c.text;
    // Both outcomes end with exit code 0, so a script has to read the first word of the line to
    // tell them apart.
    pace.print(replaced == project::WindowsReplaced::Replaced ? "opened" : "kept",
        QStringLiteral("%1 windows").arg(main->documentWindows().size())
            + (said.isEmpty() ? "" : "; said: " + said));
    // The windows are not closed: their teardown is no part of Open.
    std::_Exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    basic::keepFreedMemoryForReuse();
    // The platform must be set before QApplication is constructed, as Qt picks its platform plugin
    // there. A value already in the environment is left alone.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const char* verb = argv[1];
    if (std::strcmp(verb, "cases") == 0) {
        for (const Case& c : allCases())
            std::printf("%-30s %-8s %s\n", c.name, c.hostile ? "hostile" : "honest", c.what);
        return 0;
    }
    if (std::strcmp(verb, "make") == 0 && argc >= 4) {
        // Set before any case runs, since scaled reads it. Text that is no number gives 0 from
        // atoi and so becomes 1 percent; values above 100 enlarge the case.
        percent = argc > 4 ? std::max(1, std::atoi(argv[4])) : 100;
        for (const Case& c : allCases())
            if (std::strcmp(c.name, argv[2]) == 0) {
                const Made made = c.make(QString::fromLocal8Bit(argv[3]));
                // Printed after a failed write as well; the exit code is what tells whether the
                // file is good.
                std::printf("part_mb=%.1f file_mb=%.1f\n",
                    double(unpackedBytes(QString::fromLocal8Bit(argv[3]))) / (1 << 20),
                    double(QFile(QString::fromLocal8Bit(argv[3])).size()) / (1 << 20));
                return made.ok ? 0 : 1;
            }
        // Reached when no name matched, as the loop returns on a match. The comparison is exact,
        // capitals included.
        std::fprintf(stderr, "no case %s\n", argv[2]);
        return 2;
    }
    if (std::strcmp(verb, "open") == 0 && argc >= 3) {
        // Registered for this command alone: listing and making cases open no window.
        app::registerAllFamilies();
        return openProject(QString::fromLocal8Bit(argv[2]), argc > 3 ? std::atof(argv[3]) : 0);
    }
    return 2;
}
