// One File > Save or File > Open of a project in a fresh process, for whole-process time and peak memory
// (/usr/bin/time -v project_probe ...), through the functions the two commands call:
//   project_probe save FILE ROWS COLS SHEETS [CHARTS POINTS]
//                        saves SHEETS worksheets of ROWS x COLS four-decimal numbers (as an import leaves
//                        them), and CHARTS chart windows of POINTS points each
//   project_probe open FILE [ROWS COLS]
//                        reads the project as File > Open does; with ROWS and COLS, checks every number of
//                        every worksheet against what save wrote, bit for bit
//   project_probe xml FILE MB [bad]
//                        writes a project whose worksheet is about MB megabytes of XML, with one malformed
//                        element before its end when "bad" is given
//   project_probe text FILE CHARS
//                        writes a project whose worksheet holds one text of CHARS characters
//   project_probe texts FILE ROWS COLS CHARS
//                        writes a project whose worksheet holds ROWS x COLS texts of CHARS characters each
//   project_probe nested FILE WINDOWS MB
//                        writes a project of WINDOWS chart and grid windows, each a part archive whose grid,
//                        in the XML form, holds one text of MB megabytes; the part archives are deflated
//                        again inside the project (no save does that), so the file takes a few kilobytes
//   project_probe constcols FILE COLS ROWS
//                        writes a project whose worksheet holds COLS columns of ROWS rows, each column one
//                        number all the way down (runs of decimals whose offsets take no bytes, each as long
//                        as a run may be), without building the sheet
//   project_probe cancel FILE MS
//                        reads the project as File > Open does, with Cancel pressed MS milliseconds in: says
//                        when the reading stopped, and how often it asked whether to go on
//   project_probe repeats FILE COLS ROWS
//                        writes a project whose worksheet holds COLS columns of ROWS rows of ten part
//                        numbers in turn, each column one record naming the texts again, without building
//                        the sheet
//   project_probe xmltext FILE MB
//                        writes a project whose worksheet, in the XML form, holds one text of MB megabytes
//                        (ASCII), made as it is written
//   project_probe chart FILE SERIES POINTS [const|bare|numbers] [TYPE] [WINDOWS]
//                        writes a project of one chart window (or WINDOWS alike) whose chart has SERIES
//                        labelled series of POINTS points each over series 1's x (1, 2, ...): four-decimal
//                        numbers, or with
//                        "const" one value throughout each series (a record of a few bytes in the packed
//                        form); "bare" as "const" without the x, so that the part takes a few hundred bytes;
//                        a chart of TYPE (its code: 1 plot, 2 bar, 3 pie, 6 high-low, 10 radar; 1 if not
//                        given)
//   project_probe chartruns FILE SERIES POINTS
//                        writes a project of one chart window whose group 1 holds SERIES series of POINTS
//                        points each, every series one number all the way (runs of decimals whose offsets
//                        take no bytes, each as long as a run may be), without building the chart
//   project_probe chartlabels FILE LISTS LABELS
//                        writes a project of one chart window whose group 1 has LISTS lists of LABELS empty
//                        point labels each, without building the chart
//   project_probe elements FILE KIND COUNT
//                        writes a project of one chart or sheet part holding COUNT elements the writer never
//                        writes (see elementsPart)
// ORVEX_PROBE_TOTAL_MB, when set, puts that total in force instead of the machine's (the least a machine
// gets otherwise), for a save that is refused.
#include "platform/archive/Archive.h"
#include "platform/basic/MemoryReuse.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartPackedForm.h"
#include "platform/grid/PackedNumbers.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetXmlNames.h"
#include "project/ProjectFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The number save writes to row, column of sheet (0-based): four decimals between -100 and 100.
double probeValue(int sheet, int col, int row)
{
    return double((row * 7919LL + col * 104729LL + sheet * 15485863LL) % 2000001 - 1000000) / 10000.0;
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A control chart's series of points, with a label for each point as a long chart has them.
std::unique_ptr<chart::ChartModel> chartOf(int points)
{
    auto model = std::make_unique<chart::ChartModel>();
    chart::ChartModel& m = *model;
    chart::ChartGroup& g = m.group(1);
    g.setNumSeries(2);
    std::vector<double> xs(static_cast<size_t>(points)), ys(static_cast<size_t>(points));
    for (int p = 1; p <= points; ++p) {
        xs[size_t(p - 1)] = p;
        ys[size_t(p - 1)] = probeValue(9, 1, p);
    }
    g.assignX(1, xs);
    g.assignY(1, ys);
    g.assignY(2, std::vector<double>(static_cast<size_t>(points), 0.0));
    chart::Axis& x = m.axis(1);
    x.annotationMethod = chart::Annotation::ValueLabels;
    for (int p = 1; p <= points; ++p)
        x.addValueLabel(p, QString::number(p));
    return model;
}

bool writeWhole(const QString& path, const std::vector<project::SavedWindow>& windows)
{
    QString error;
    const QByteArray bytes = project::writeProject(windows, &error);
    QFile f(path);
    if (bytes.isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(bytes) != bytes.size()) {
        std::printf("not written: %s\n", error.toUtf8().constData());
        return false;
    }
    std::printf("written: %lld bytes\n", static_cast<long long>(bytes.size()));
    return true;
}

int nested(const QString& path, int windows, int mb)
{
    grid::SheetModel m;
    m.setText(1, 1, QString(qsizetype(mb) << 20, QLatin1Char('x')));
    const QByteArray gridPart = m.save();
    const QByteArray chartPart = chart::ChartModel().save();
    int failed = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &failed);
    if (!z)
        return 1;
    std::vector<QByteArray> parts; // libzip reads them when the archive is closed
    for (int w = 0; w < windows; ++w) {
        const QString caption = QStringLiteral("Histogram %1").arg(w + 1);
        const QString stem = QStringLiteral("W%1").arg(w, 7, 10, QLatin1Char('0'));
        archive::Archive partArchive; // the grid first, then the chart, as Save adds them
        partArchive.add(stem + QStringLiteral(".tmp"), gridPart);
        partArchive.add(caption + stem + QStringLiteral(".oc2"), chartPart);
        parts.push_back(partArchive.toBytes());
        const QByteArray name = project::entryName({ "2", caption, {}, {}, {}, nullptr }, stem).toUtf8();
        zip_source_t* data
            = zip_source_buffer(z, parts.back().constData(), zip_uint64_t(parts.back().size()), 0);
        const zip_int64_t index = data ? zip_file_add(z, name.constData(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0 || zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, 9) < 0) {
            zip_discard(z);
            return 1;
        }
    }
    if (zip_close(z) < 0)
        return 1;
    std::printf("written: %lld bytes\n", static_cast<long long>(QFile(path).size()));
    return 0;
}

int save(const QString& path, int rows, int cols, int sheets, int charts, int points)
{
    std::vector<std::unique_ptr<grid::SheetModel>> models;
    std::vector<double> column(static_cast<size_t>(rows));
    for (int s = 0; s < sheets; ++s) {
        auto m = std::make_unique<grid::SheetModel>();
        m->setMaxRows(rows);
        m->setMaxCols(cols);
        for (int c = 0; c < cols; ++c) {
            for (int r = 0; r < rows; ++r)
                column[size_t(r)] = probeValue(s, c, r);
            m->setNumbers(c + 1, 1, column);
        }
        models.push_back(std::move(m));
    }
    std::vector<std::unique_ptr<chart::ChartModel>> chartModels;
    for (int k = 0; k < charts; ++k)
        chartModels.push_back(chartOf(points));
    // As File > Save: each window weighed as it is added, its sheet and its chart written as the file is.
    QElapsedTimer clock;
    clock.start();
    project::ProjectWriter writer;
    QString error;
    bool ok = true;
    for (int s = 0; s < sheets && ok; ++s)
        ok = writer.add(
            { "4", QStringLiteral("WorkSheet %1").arg(s + 1), {}, {}, {}, models[size_t(s)].get() }, &error);
    for (int k = 0; k < charts && ok; ++k) {
        project::SavedWindow chartWindow { "1", QStringLiteral("Chart %1").arg(k + 1), {}, {}, {}, nullptr };
        chartWindow.chartOneModel = chartModels[size_t(k)].get();
        ok = writer.add(chartWindow, &error);
    }
    const qint64 weighed = clock.elapsed();
    ok = ok && writer.finishTo(path, {}, &error);
    std::printf("%s: weighed in %lld ms, done in %lld ms\n", ok ? "saved" : error.toUtf8().constData(),
        static_cast<long long>(weighed), static_cast<long long>(clock.elapsed()));
    return ok ? 0 : 1;
}

int open(const QString& path, int rows, int cols)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 2;
    QElapsedTimer clock;
    clock.start();
    QString error;
    std::vector<project::LoadedParts> loaded;
    const auto windows = project::readProjectFile(f.handle(), &error, &loaded, {});
    const qint64 ms = clock.elapsed();
    if (!windows) {
        std::printf("refused in %lld ms: %s\n", static_cast<long long>(ms), error.toUtf8().constData());
        return 1;
    }
    std::printf("opened in %lld ms: %zu windows\n", static_cast<long long>(ms), windows->size());
    if (rows <= 0)
        return 0;
    long long numbers = 0, wrong = 0;
    for (size_t w = 0; w < windows->size(); ++w) {
        const grid::SheetModel* m = loaded[w].grid.get();
        if ((*windows)[w].kind != u"4" || !m)
            continue;
        const int s = (*windows)[w].caption.mid(10).toInt() - 1;
        for (int c = 0; c < cols; ++c)
            m->visitNumbers(c + 1, 1, rows, [&](int row, double v) {
                ++numbers;
                wrong += !sameBits(v, probeValue(s, c, row - 1));
            });
    }
    std::printf("%lld numbers checked, %lld differ\n", numbers, wrong);
    return wrong == 0 ? 0 : 1;
}

// A project of one worksheet whose grid part is `part`, written as Save writes the entry (the part is not
// loaded to be weighed, as ProjectWriter would: these parts unpack to gigabytes).
bool writeEntry(const QString& path, const archive::FileEntry& entry)
{
    QString error;
    if (!archive::writeArchiveFile(path, { entry }, &error)) {
        std::printf("not written: %s\n", error.toUtf8().constData());
        return false;
    }
    std::printf("written: %lld bytes\n", static_cast<long long>(QFile(path).size()));
    return true;
}
bool writeOneSheetEntry(const QString& path, archive::FileEntry entry)
{
    entry.name = QStringLiteral("4WorkSheet 1W0000000.tmp");
    return writeEntry(path, entry);
}

// The head of an empty packed sheet (its end record cut off) followed by records, then the end, as the
// one sheet of a project.
int writeSheetRecords(const QString& path, QByteArray part, std::vector<char> records)
{
    records.push_back(grid::packed::End);
    part.append(records.data(), qsizetype(records.size()));
    std::printf("sheet part: %lld bytes\n", static_cast<long long>(part.size()));
    archive::FileEntry entry;
    entry.data = part;
    entry.size = part.size();
    return writeOneSheetEntry(path, std::move(entry)) ? 0 : 1;
}

// COLS columns of ROWS rows of one number each, in the packed form: the records the writer makes for
// such a column, as long as the form allows, put together without building the cells.
int constantColumns(const QString& path, int cols, int rows)
{
    grid::SheetModel m;
    m.setMaxRows(rows);
    m.setMaxCols(cols);
    QByteArray part = m.savePacked();
    if (part.isEmpty() || part.back() != grid::packed::End)
        return 2;
    part.chop(1);
    std::vector<double> column(size_t(rows), 74.5);
    grid::packed::NumberScratch scratch;
    std::vector<char> records;
    for (int c = 1; c <= cols; ++c) {
        records.push_back(grid::packed::Column);
        grid::packed::appendBytes(records, quint32(c));
        // As few records as the form allows: each as long as a decimal run may be.
        constexpr size_t Piece = grid::packed::MostDecimals;
        for (size_t first = 0; first < column.size(); first += Piece)
            grid::packed::appendNumberRecords(records, quint32(first + 1), column.data() + first,
                std::min(Piece, column.size() - first), scratch);
    }
    return writeSheetRecords(path, std::move(part), std::move(records));
}

// COLS columns of ROWS rows cycling through ten short texts, in the packed form: the ten text records
// once, then each column as one repeat record naming them, put together without building the cells.
int repeatedTexts(const QString& path, int cols, int rows)
{
    grid::SheetModel m;
    m.setMaxRows(rows);
    m.setMaxCols(cols);
    QByteArray part = m.savePacked();
    if (part.isEmpty() || part.back() != grid::packed::End || rows < 10)
        return 2;
    part.chop(1);
    std::vector<char> records;
    for (int c = 1; c <= cols; ++c) {
        records.push_back(grid::packed::Column);
        grid::packed::appendBytes(records, quint32(c));
        int first = 1;
        if (c == 1) {
            for (; first <= 10; ++first) {
                const QString text = QStringLiteral("P-%1").arg(first % 10);
                records.push_back(grid::packed::Text);
                grid::packed::appendBytes(records, quint32(first));
                grid::packed::appendBytes(records, quint32(text.size()));
                const size_t at = records.size();
                records.resize(at + size_t(text.size()) * 2);
                std::memcpy(records.data() + at, text.utf16(), size_t(text.size()) * 2);
            }
        }
        records.push_back(grid::packed::Repeat);
        grid::packed::appendBytes(records, quint32(first));
        grid::packed::appendBytes(records, quint32(rows - first + 1));
        for (int r = first; r <= rows; ++r)
            grid::packed::appendBytes(records, quint16((r + 9) % 10)); // row r names the text of row r % 10
    }
    return writeSheetRecords(path, std::move(part), std::move(records));
}

// A sheet in the XML form whose cell A1 holds a text of mb megabytes, handed out piece by piece so that
// neither the text nor the XML is ever held whole.
int xmlText(const QString& path, qint64 mb)
{
    grid::SheetModel m;
    m.setText(1, 1, QStringLiteral("@"));
    const QByteArray xml = m.save();
    const qsizetype at = xml.indexOf("text=\"@\"");
    if (at < 0)
        return 2;
    const QByteArray head = xml.left(at + 6);
    const QByteArray tail = xml.mid(at + 7);
    const qint64 chars = mb << 20;
    struct Out {
        QByteArray head, tail;
        qint64 chars;
        qint64 at = 0;
    };
    auto out = std::make_shared<Out>(Out { head, tail, chars });
    archive::FileEntry entry;
    entry.size = head.size() + chars + tail.size();
    entry.source = [out](char* into, qint64 most) -> qint64 {
        const qint64 total = out->head.size() + out->chars + out->tail.size();
        qint64 n = 0;
        while (n < most && out->at < total) {
            const qint64 at = out->at;
            qint64 k = 0;
            if (at < out->head.size()) {
                k = std::min<qint64>(most - n, out->head.size() - at);
                std::memcpy(into + n, out->head.constData() + at, size_t(k));
            } else if (at < out->head.size() + out->chars) {
                k = std::min<qint64>(most - n, out->head.size() + out->chars - at);
                std::memset(into + n, 'x', size_t(k));
            } else {
                const qint64 t = at - out->head.size() - out->chars;
                k = std::min<qint64>(most - n, out->tail.size() - t);
                std::memcpy(into + n, out->tail.constData() + t, size_t(k));
            }
            n += k;
            out->at += k;
        }
        return n;
    };
    return writeOneSheetEntry(path, std::move(entry)) ? 0 : 1;
}

// Chart windows of `series` series of `points` points each, their chart in the packed form.
int chartWindow(const QString& path, int series, int points, bool constant, bool withX, int type, int windows)
{
    chart::ChartModel m;
    chart::ChartGroup& g = m.group(1);
    g.setChartType(type);
    g.setNumSeries(series);
    std::vector<double> xs(static_cast<size_t>(withX ? points : 0));
    for (size_t p = 0; p < xs.size(); ++p)
        xs[p] = double(p + 1);
    g.assignX(1, std::move(xs));
    QStringList& labels = g.seriesLabels();
    for (int s = 1; s <= series; ++s) {
        labels << QStringLiteral("Series %1").arg(s);
        if (constant) {
            g.fillY(s, points, 74.5 + s);
            continue;
        }
        std::vector<double> ys(static_cast<size_t>(points));
        for (int p = 1; p <= points; ++p)
            ys[size_t(p - 1)] = probeValue(s, 1, p);
        g.assignY(s, std::move(ys));
    }
    const QByteArray part = m.savePacked();
    std::printf("chart part: %lld bytes\n", static_cast<long long>(part.size()));
    std::vector<project::SavedWindow> out;
    for (int w = 1; w <= windows; ++w)
        out.push_back({ "1", QStringLiteral("Chart %1").arg(w), {}, part, {}, nullptr });
    return writeWhole(path, out) ? 0 : 1;
}

// The packed form of a chart whose group 1 has `series` series and nothing else, its end cut off, followed
// by records, then the end, as the one part of a chart window.
int writeChartRecords(const QString& path, int series, std::vector<char> records)
{
    chart::ChartModel m;
    m.group(1).setNumSeries(series);
    QByteArray part = m.savePacked();
    if (part.isEmpty() || part.back() != chart::packed::End)
        return 2;
    part.chop(1);
    records.push_back(chart::packed::End);
    part.append(records.data(), qsizetype(records.size()));
    std::printf("chart part: %lld bytes\n", static_cast<long long>(part.size()));
    archive::FileEntry entry;
    entry.name = project::entryName(
        { "1", QStringLiteral("Chart 1"), {}, {}, {}, nullptr }, QStringLiteral("W0000000"));
    entry.data = part;
    entry.size = part.size();
    return writeEntry(path, entry) ? 0 : 1;
}

// Series of one number each, as the writer's records would give them were every run as long as it may be.
int chartRuns(const QString& path, int series, int points)
{
    std::vector<char> records;
    for (int s = 1; s <= series; ++s) {
        records.push_back(chart::packed::Ys);
        records.push_back(char(1));
        grid::packed::appendBytes(records, quint32(s));
        grid::packed::appendBytes(records, quint32(points));
        for (quint32 first = 0; first < quint32(points); first += grid::packed::MostDecimals) {
            records.push_back(grid::packed::Decimals);
            grid::packed::appendBytes(records, first);
            grid::packed::appendBytes(records, std::min(grid::packed::MostDecimals, quint32(points) - first));
            grid::packed::appendBytes(records, quint8(1)); // scale: 74.5
            grid::packed::appendBytes(records, quint8(0)); // width: every offset 0
            grid::packed::appendBytes(records, qint64(745));
        }
    }
    return writeChartRecords(path, series, std::move(records));
}

// Lists of empty point labels, a byte each.
int chartLabels(const QString& path, int lists, int labels)
{
    std::vector<char> records;
    for (int l = 0; l < lists; ++l) {
        records.push_back(chart::packed::PointLabels);
        records.push_back(char(1));
        grid::packed::appendBytes(records, quint32(labels));
        records.insert(records.end(), size_t(labels), char(0));
    }
    return writeChartRecords(path, 1, std::move(records));
}

// Open with Cancel pressed after ms milliseconds, asked as the progress dialog's watcher is asked.
int openCancelled(const QString& path, qint64 ms)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 2;
    QElapsedTimer clock;
    clock.start();
    qint64 asked = 0;
    qint64 pressed = -1;
    qint64 longest = 0;
    qint64 last = 0;
    auto keepGoing = [&] {
        ++asked;
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
        if (now < ms)
            return true;
        if (pressed < 0)
            pressed = now;
        return false;
    };
    QString error;
    std::vector<project::LoadedParts> loaded;
    const auto windows = project::readProjectFile(f.handle(), &error, &loaded, keepGoing);
    const qint64 end = clock.elapsed();
    std::printf("%s after %lld ms; asked %lld times, at most %lld ms apart; Cancel %s\n",
        windows               ? "opened"
            : error.isEmpty() ? "stopped"
                              : error.toUtf8().constData(),
        static_cast<long long>(end), asked, static_cast<long long>(longest),
        pressed < 0 ? "never pressed" : QStringLiteral("pressed at %1 ms").arg(pressed).toUtf8().constData());
    return windows ? 1 : 0;
}

} // namespace

// What the writer never writes, in one chart or sheet part of a project, COUNT times:
//   chartroot: empty unknown elements at the chart's root; chartframe: in its frame (an element the reader
//   reads whole from its attributes); chartwide: in the frame, each of 64 attributes; merges: 9,998 merges
//   of the sheet, then COUNT merges of one more block; ranges: empty range formats of the sheet;
//   sheetwide: in a cell of the sheet, each of 256 attributes.
int elementsPart(const QString& path, const char* kind, qint64 count)
{
    auto repeated = [count](const QByteArray& one) {
        QByteArray out;
        out.reserve(qsizetype(one.size() * count));
        for (qint64 i = 0; i < count; ++i)
            out += one;
        return out;
    };
    archive::FileEntry entry;
    if (std::strncmp(kind, "chart", 5) == 0) {
        QByteArray xml = chart::ChartModel().save();
        QByteArray wide = "<u";
        for (int a = 0; a < 64; ++a)
            wide += " a" + QByteArray::number(a) + "=\"\"";
        wide += "/>";
        if (std::strcmp(kind, "chartroot") == 0) {
            xml.insert(xml.lastIndexOf("</"), repeated("<u/>"));
        } else {
            const qsizetype frame = xml.indexOf("<Frame ");
            const qsizetype close = xml.indexOf("/>", frame);
            if (frame < 0 || close < 0)
                return 2;
            xml.replace(
                close, 2, ">" + repeated(std::strcmp(kind, "chartwide") == 0 ? wide : "<u/>") + "</Frame>");
        }
        entry.name = QStringLiteral("1Chart 1W0000000.oc2");
        entry.data = xml;
    } else {
        grid::SheetModel m;
        m.setMaxRows(20000);
        m.setMaxCols(10);
        QByteArray xml = m.save();
        QByteArray body;
        if (std::strcmp(kind, "merges") == 0) {
            for (int r = 1; r < 9999; ++r)
                body += "<Merge col=\"1\" row=\"" + QByteArray::number(r) + "\" col2=\"2\" row2=\""
                    + QByteArray::number(r) + "\"/>";
            body += repeated("<Merge col=\"1\" row=\"10000\" col2=\"2\" row2=\"10000\"/>");
        } else if (std::strcmp(kind, "sheetwide") == 0) {
            QByteArray wide = "<u";
            for (int at = 0; at < 256; ++at)
                wide += " a" + QByteArray::number(at) + "=\"\"";
            body = "<Cell col=\"1\" row=\"1\" text=\"a\">" + repeated(wide + "/>") + "</Cell>";
        } else {
            body = repeated("<Format layer=\"range\" col=\"1\" row=\"1\" col2=\"10\" row2=\"20000\"/>");
        }
        xml.insert(xml.lastIndexOf("</"), body);
        entry.name = QStringLiteral("4WorkSheet 1W0000000.tmp");
        entry.data = xml;
    }
    entry.size = entry.data.size();
    std::printf("part: %lld bytes\n", static_cast<long long>(entry.size));
    return writeEntry(path, entry) ? 0 : 1;
}

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    basic::keepFreedMemoryForReuse();
    QCoreApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[2]);
    auto arg = [&](int i, int fallback) { return argc > i ? std::atoi(argv[i]) : fallback; };
    const char* mode = argv[1];
    std::optional<project::ScopedProjectLimits> smaller;
    if (const int mb = qEnvironmentVariableIntValue("ORVEX_PROBE_TOTAL_MB"); mb > 0) {
        project::ProjectLimits limits;
        limits.archive.maxTotalBytes = qint64(mb) << 20;
        smaller.emplace(limits);
    }
    if (std::strcmp(mode, "save") == 0 && argc >= 6)
        return save(path, arg(3, 0), arg(4, 0), arg(5, 0), arg(6, 0), arg(7, 0));
    if (std::strcmp(mode, "open") == 0)
        return open(path, arg(3, 0), arg(4, 0));
    if (std::strcmp(mode, "xml") == 0 && argc >= 4) {
        // Rows of typed numbers, about 44 bytes a cell in the XML form.
        const qint64 cells = (qint64(arg(3, 1)) << 20) / 44;
        const int cols = int(std::max<qint64>(8, cells / 1000000 + 1));
        const int rows = int(cells / cols);
        grid::SheetModel m;
        m.setMaxCols(cols);
        m.setMaxRows(rows);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c)
                m.setText(c, r, QStringLiteral("74.%1").arg((r * 7 + c) % 9000 + 1000));
        QByteArray xml = m.save();
        if (argc > 4 && std::strcmp(argv[4], "bad") == 0)
            xml.insert(xml.lastIndexOf("</"), "<Cell col=\"1\" row=\"1\" text=\"unclosed\">");
        std::printf("sheet part: %lld bytes\n", static_cast<long long>(xml.size()));
        return writeWhole(path, { { "4", QStringLiteral("WorkSheet 1"), xml, {}, {}, nullptr } }) ? 0 : 1;
    }
    if (std::strcmp(mode, "nested") == 0 && argc >= 5)
        return nested(path, arg(3, 0), arg(4, 0));
    if (std::strcmp(mode, "text") == 0 && argc >= 4) {
        grid::SheetModel m;
        m.setText(1, 1, QString(qsizetype(std::atoll(argv[3])), QLatin1Char('x')));
        // As File > Save writes it, the packed sheet handed out a piece at a time: a text of a thousand
        // million characters takes its own 2 GB and no copy.
        project::ProjectWriter writer;
        QString error;
        const bool ok = writer.add({ "4", QStringLiteral("WorkSheet 1"), {}, {}, {}, &m }, &error)
            && writer.finishTo(path, {}, &error);
        std::printf("%s\n", ok ? "written" : error.toUtf8().constData());
        return ok ? 0 : 1;
    }
    if (std::strcmp(mode, "texts") == 0 && argc >= 6) {
        const int rows = arg(3, 0), cols = arg(4, 0), chars = arg(5, 0);
        grid::SheetModel m;
        m.setMaxRows(rows);
        m.setMaxCols(cols);
        for (int c = 1; c <= cols; ++c)
            for (int r = 1; r <= rows; ++r) {
                QString t = QString::number(r).rightJustified(chars, QLatin1Char('p'));
                t[0] = QLatin1Char('a' + c % 26);
                m.setText(c, r, t);
            }
        return writeWhole(path, { { "4", QStringLiteral("WorkSheet 1"), {}, {}, {}, &m } }) ? 0 : 1;
    }
    if (std::strcmp(mode, "cancel") == 0 && argc >= 4)
        return openCancelled(path, std::atoll(argv[3]));
    if (std::strcmp(mode, "constcols") == 0 && argc >= 5)
        return constantColumns(path, arg(3, 0), arg(4, 0));
    if (std::strcmp(mode, "repeats") == 0 && argc >= 5)
        return repeatedTexts(path, arg(3, 0), arg(4, 0));
    if (std::strcmp(mode, "xmltext") == 0 && argc >= 4)
        return xmlText(path, std::atoll(argv[3]));
    if (std::strcmp(mode, "chart") == 0 && argc >= 5) {
        const char* form = argc > 5 ? argv[5] : "";
        const bool bare = std::strcmp(form, "bare") == 0;
        return chartWindow(
            path, arg(3, 1), arg(4, 0), bare || std::strcmp(form, "const") == 0, !bare, arg(6, 1), arg(7, 1));
    }
    if (std::strcmp(mode, "chartruns") == 0 && argc >= 5)
        return chartRuns(path, arg(3, 0), arg(4, 0));
    if (std::strcmp(mode, "elements") == 0 && argc >= 5)
        return elementsPart(path, argv[3], std::atoll(argv[4]));
    if (std::strcmp(mode, "chartlabels") == 0 && argc >= 5)
        return chartLabels(path, arg(3, 0), arg(4, 0));
    return 2;
}
