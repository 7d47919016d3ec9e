// Hostile and honest XML parts, a big packed sheet's walk and a bar group's build: how long each takes and
// the longest stretch it goes without asking whether to go on (Cancel is heard only at a question).
#include "BenchRun.h"
#include "PackedSheetHead.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/SheetModel.h"
#include "project/ProjectFile.h"

#include <QStringEncoder>
#include <QTemporaryFile>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Times a run and the stretches between the questions it asks (the first from the start, the last to
// the end), answering every question yes.
struct Stretches {
    Clock::time_point start = Clock::now();
    // Initialised from start, which must stay declared above it. The first stretch therefore runs
    // from construction, so a Stretches is made right before the work it times.
    Clock::time_point last = start;
    double longest = 0;
    int asked = 0;

    // The returned function holds a pointer to this object, so the Stretches must stay where it is
    // and outlive the call it is passed to. The callers keep it as a local of the same iteration.
    std::function<bool()> keepGoing()
    {
        return [this] {
            note();
            ++asked;
            return true;
        };
    }
    // Closes the stretch running since last and opens the next. With questions at 0.2 s and 0.9 s
    // and the end at 1.0 s, the stretches are 0.2, 0.7 and 0.1, so longest is 0.7.
    void note()
    {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, std::chrono::duration<double>(now - last).count());
        last = now;
    }
    void report(benchmark::State& state)
    {
        // The closing note counts the stretch after the last question and moves last to the end,
        // which the total below relies on. It does not go through keepGoing's function, so it adds
        // nothing to asked. Counters are assigned, not summed: with several iterations the last
        // one's values remain.
        note();
        state.counters["seconds"] = std::chrono::duration<double>(last - start).count();
        state.counters["longest_unasked_s"] = longest;
        state.counters["questions"] = asked;
    }
};

// Leaves the root element open, so each part built on it has to end with SheetEnd. Cells written
// under it keep to 20 columns and 50 rows.
const QByteArray Root = "<OrvexSheet version=\"1\" maxCols=\"20\" maxRows=\"50\">";
const QByteArray SheetEnd = "</OrvexSheet>";
// U+3022 in UTF-8. In UTF-16LE it becomes the bytes 22 30, and 22 is the code of the double quote.
const QByteArray U3022 = "\xE3\x80\xA2"; // its UTF-16 carries a '"' byte

QByteArray utf16le(const QByteArray& utf8)
{
    // The byte order mark is the sole sign of the encoding in the parts that carry no XML
    // declaration.
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encoder.encode(QString::fromUtf8(utf8));
}

// count attributes a0, a1, ...; the first's name, when given, is first.
QByteArray attributes(int count, const QByteArray& first = {})
{
    QByteArray out;
    // The index keeps the names distinct, as XML refuses an element with a repeated attribute.
    // attributes(3, "x") gives x, a1 and a2, each with an empty value and a space before it.
    for (int i = 0; i < count; ++i)
        out += " " + (i == 0 && !first.isEmpty() ? first : "a" + QByteArray::number(i)) + "=\"\"";
    return out;
}

// Read as Open reads a part: from a source that never asks, keepGoing asked by the reading alone.
void loadSheet(benchmark::State& state, const QByteArray& bytes)
{
    for (auto _ : state) {
        grid::SheetModel sheet;
        // Made after the sheet, so constructing the model is left out of "seconds". The
        // benchmark's own time does include it, and the sheet's destruction too.
        Stretches s;
        qint64 at = 0;
        QString error;
        const bool loaded = sheet.loadFrom(
            [&](char* into, qint64 most) {
                // Never hands out more than is left, and returns 0 once the bytes run out. Ten
                // bytes asked for four at a time come as 4, 4, 2 and then 0.
                const qint64 n = std::min(most, qint64(bytes.size()) - at);
                std::memcpy(into, bytes.constData() + at, size_t(n));
                at += n;
                return n;
            },
            bytes.size(), &error, bytes.size(), nullptr, s.keepGoing());
        s.report(state);
        // A refusal is a result here, not a failure of the benchmark: the counter tells which it
        // was, and the label shows the start of the reason.
        state.counters["loaded"] = loaded;
        state.SetLabel(error.left(80).toStdString());
    }
    state.counters["KB"] = double(bytes.size()) / 1024;
}

void loadChart(benchmark::State& state, const QByteArray& bytes)
{
    for (auto _ : state) {
        chart::ChartModel m;
        Stretches s;
        QString error;
        // Unlike the sheet, the chart gets its bytes whole rather than through a source function.
        const bool loaded = m.load(bytes, &error, nullptr, s.keepGoing());
        s.report(state);
        state.counters["loaded"] = loaded;
        state.SetLabel(error.left(80).toStdString());
    }
    state.counters["KB"] = double(bytes.size()) / 1024;
}

// Reads a project of one window holding the part (a worksheet's sheet, or a chart window's chart) as
// File > Open reads the file before any window is built.
void openProject(benchmark::State& state, const QByteArray& part, bool chartPart)
{
    project::SavedWindow window;
    // The kind, the caption and the member that receives the part all follow chartPart and have to
    // agree. The conditional below names one of the two members itself, so the assignment lands in
    // the window.
    window.kind = QString::fromLatin1(chartPart ? "1" : "4");
    window.caption = QString::fromLatin1(chartPart ? "Individuals" : "WorkSheet 9");
    (chartPart ? window.chartOne : window.grid) = part;
    const QByteArray file = project::writeProject({ window });
    QTemporaryFile f;
    // The reader works on the file's descriptor, so bytes still in QTemporaryFile's buffer would
    // be missing for it without the flush.
    if (file.isEmpty() || !f.open() || f.write(file) != file.size() || !f.flush()) {
        state.SkipWithError("the project could not be written");
        return;
    }
    for (auto _ : state) {
        Stretches s;
        std::vector<project::LoadedParts> loaded;
        QString error;
        const bool opened = project::readProjectFile(f.handle(), &error, &loaded, s.keepGoing()).has_value();
        s.report(state);
        state.counters["opened"] = opened;
        state.SetLabel(error.left(80).toStdString());
    }
    state.counters["file_KB"] = double(file.size()) / 1024;
}

QByteArray sheetUtf16ManyAttributes()
{
    return utf16le("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + Root + "<Cell col=\"1\" row=\"1\""
        + attributes(100000, "a" + U3022) + "/>" + SheetEnd);
}

QByteArray sheetUtf7ManyAttributes()
{
    // "+MCI-" is U+3022 in UTF-7: the bits of 3022 in groups of six, padded with zeros, are 12, 2
    // and 8, which base64 writes as M, C and I.
    QByteArray body = Root + "<Cell col=\"1\" row=\"1\"" + attributes(50000, "a+MCI-") + "/>" + SheetEnd;
    // Each equals sign of the body becomes its UTF-7 form. The declaration is put in front only
    // afterwards, so its own signs stay plain.
    body.replace("=", "+AD0-");
    return "<?xml version=\"1.0\" encoding=\"UTF-7\"?>" + body;
}

QByteArray packedSheetHeadUtf16ManyAttributes()
{
    return sheettest::packedWithHead(
        utf16le(Root + "<Cell col=\"1\" row=\"1\"" + attributes(100000, "a" + U3022) + "/>" + SheetEnd));
}

// 1,000 nested elements each declaring 250 namespaces of their own, over 100,000 elements whose prefix
// the outermost declares: each is looked up through every declaration in scope.
QByteArray sheetNamespaces()
{
    QByteArray xml = Root;
    // The elements are left open, so all 1,000 x 250 = 250,000 declarations are still in scope
    // when the short elements come. The names never repeat: i = 3, k = 7 declares q3_7.
    for (int i = 0; i < 1000; ++i) {
        xml += "<n";
        for (int k = 0; k < 250; ++k)
            xml += " xmlns:q" + QByteArray::number(i) + "_" + QByteArray::number(k) + "=\"u\"";
        xml += ">";
    }
    // q0_0 is the very first declaration made, so a search from the innermost outwards passes all
    // 250,000 for each of the 100,000 elements.
    for (int i = 0; i < 100000; ++i)
        xml += "<q0_0:e/>";
    for (int i = 0; i < 1000; ++i)
        xml += "</n>";
    return "<?xml version=\"1.0\" standalone=\"yes\"?>" + xml + SheetEnd;
}

QByteArray chartLongNumber()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><OrvexChart version=\"1\"><Group number=\"1\" "
           "numSeries=\"1\"><Series number=\"1\" points=\"1\"><Y>"
        + QByteArray(100000000, '9') + "</Y></Series></Group></OrvexChart>";
}

void BM_OpenSheetUtf16ManyAttributes(benchmark::State& state)
{
    openProject(state, sheetUtf16ManyAttributes(), false);
}
BENCHMARK(BM_OpenSheetUtf16ManyAttributes)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenSheetUtf7ManyAttributes(benchmark::State& state)
{
    openProject(state, sheetUtf7ManyAttributes(), false);
}
BENCHMARK(BM_OpenSheetUtf7ManyAttributes)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenPackedSheetHeadUtf16ManyAttributes(benchmark::State& state)
{
    openProject(state, packedSheetHeadUtf16ManyAttributes(), false);
}
BENCHMARK(BM_OpenPackedSheetHeadUtf16ManyAttributes)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenSheetNamespaces(benchmark::State& state)
{
    openProject(state, sheetNamespaces(), false);
}
BENCHMARK(BM_OpenSheetNamespaces)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenChartLongNumber(benchmark::State& state)
{
    openProject(state, chartLongNumber(), true);
}
BENCHMARK(BM_OpenChartLongNumber)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same bytes as in the Open run above, given straight to the sheet: comparing the two shows
// what going through the project file adds.
void BM_SheetUtf16ManyAttributes(benchmark::State& state)
{
    loadSheet(state, sheetUtf16ManyAttributes());
}
BENCHMARK(BM_SheetUtf16ManyAttributes)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SheetUtf7ManyAttributes(benchmark::State& state)
{
    loadSheet(state, sheetUtf7ManyAttributes());
}
BENCHMARK(BM_SheetUtf7ManyAttributes)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PackedSheetHeadUtf16ManyAttributes(benchmark::State& state)
{
    loadSheet(state, packedSheetHeadUtf16ManyAttributes());
}
BENCHMARK(BM_PackedSheetHeadUtf16ManyAttributes)->Iterations(1)->Unit(benchmark::kMillisecond);

// A DOCTYPE of 20,000 attribute defaults, applied at every element read after it.
void BM_SheetUtf16AttributeDefaults(benchmark::State& state)
{
    QByteArray doctype = "<!DOCTYPE OrvexSheet [<!ATTLIST Cell";
    for (int i = 0; i < 20000; ++i)
        doctype += " d" + QByteArray::number(i) + " CDATA \"1\"";
    QByteArray cells;
    for (int i = 0; i < 2000; ++i)
        cells += "<Cell col=\"1\" row=\"1\" text=\"x\"/>";
    // The first ">" ends the ATTLIST, "]" the internal subset and the last ">" the DOCTYPE. With
    // 2,000 cells, the 20,000 defaults come to 40,000,000 attributes.
    loadSheet(state, utf16le(doctype + ">]>" + Root + cells + SheetEnd));
}
BENCHMARK(BM_SheetUtf16AttributeDefaults)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SheetNamespaces(benchmark::State& state)
{
    loadSheet(state, sheetNamespaces());
}
BENCHMARK(BM_SheetNamespaces)->Iterations(1)->Unit(benchmark::kMillisecond);

// 40 MB of cells read by QXmlStreamReader, then an element of too many attributes at the end.
void BM_SheetStreamLateRefusal(benchmark::State& state)
{
    QByteArray body;
    // row % 50 + 1 keeps the rows between 1 and the 50 that Root states: 49 gives 50, and 50 gives
    // 1.
    for (int row = 1; body.size() < (40 << 20); ++row)
        body += "<Cell col=\"1\" row=\"" + QByteArray::number(row % 50 + 1)
            + "\" text=\"12345678901234567890\"/>";
    loadSheet(state,
        "<?xml version=\"1.0\" standalone=\"yes\"?>" + Root + body + "<Cell" + attributes(1000) + "/>"
            + SheetEnd);
}
BENCHMARK(BM_SheetStreamLateRefusal)->Iterations(1)->Unit(benchmark::kMillisecond);

// An honest sheet of 1,000,000 cells in the XML form, by the sheet's own reader and by QXmlStreamReader.
QByteArray honestSheetXml()
{
    grid::SheetModel m;
    // The limits are set before the fill, which goes up to column 10 and row 100,000. Row 3 of
    // column 2 gets 0.75 + 2, the text "2.75".
    m.setMaxCols(10);
    m.setMaxRows(100000);
    for (int c = 1; c <= 10; ++c)
        for (int r = 1; r <= 100000; ++r)
            m.setText(c, r, QString::number(r * 0.25 + c));
    return m.save();
}

void BM_HonestSheetOwnReader(benchmark::State& state)
{
    // The argument is built before the timed loop starts, so making and saving the sheet is not
    // measured.
    loadSheet(state, honestSheetXml());
}
BENCHMARK(BM_HonestSheetOwnReader)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_HonestSheetStreamReader(benchmark::State& state)
{
    QByteArray xml = honestSheetXml();
    // The declaration is the one thing that differs from the run above, so it decides which reader
    // is used. Should save() write another declaration, the replacement would find nothing and
    // both runs would measure the same reader.
    xml.replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\" standalone=\"yes\"?>");
    loadSheet(state, xml);
}
BENCHMARK(BM_HonestSheetStreamReader)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ChartUtf16ManyAttributes(benchmark::State& state)
{
    loadChart(state,
        utf16le("<?xml version=\"1.0\" encoding=\"UTF-16\"?><OrvexChart version=\"1\"><Header"
            + attributes(100000, "a" + U3022) + "/></OrvexChart>"));
}
BENCHMARK(BM_ChartUtf16ManyAttributes)->Iterations(1)->Unit(benchmark::kMillisecond);

// One Y value of 100,000,000 digits.
void BM_ChartLongNumber(benchmark::State& state)
{
    loadChart(state, chartLongNumber());
}
BENCHMARK(BM_ChartLongNumber)->Iterations(1)->Unit(benchmark::kMillisecond);

// An honest chart of 2,000,000 points.
void BM_HonestChart(benchmark::State& state)
{
    chart::ChartModel m;
    // A reference into m, so what is set through g is what m.save() writes.
    chart::ChartGroup& g = m.group(1);
    g.setNumSeries(2);
    for (int s = 1; s <= 2; ++s) {
        // Made anew for each series, since assignY is handed the vector by move.
        std::vector<double> ys(1000000);
        for (size_t p = 0; p < ys.size(); ++p)
            ys[p] = double(p) * 0.125 + s;
        g.assignY(s, std::move(ys));
    }
    loadChart(state, m.save());
}
BENCHMARK(BM_HonestChart)->Iterations(3)->Unit(benchmark::kMillisecond);

// The walk Open makes of a packed sheet before any part is read: 20 columns of 2,000,000 numbers.
void BM_PackedSheetWalk(benchmark::State& state)
{
    grid::SheetModel m;
    m.setMaxCols(20);
    m.setMaxRows(2000000);
    std::vector<double> column(2000000);
    for (int c = 1; c <= 20; ++c) {
        for (size_t r = 0; r < column.size(); ++r)
            column[r] = double(r % 977) * 0.5 + c;
        // Passed without a move, so the one buffer can be refilled for the next column.
        m.setNumbers(c, 1, column);
    }
    const QByteArray bytes = m.savePacked();
    for (auto _ : state) {
        Stretches s;
        qint64 at = 0;
        // New in each iteration, like the offset, so that no walk starts from what an earlier one
        // was given.
        grid::SheetModel::UnpackAllowance allowance;
        const bool walked = grid::SheetModel::weighPackedFrom(
            [&](char* into, qint64 most) {
                const qint64 n = std::min(most, qint64(bytes.size()) - at);
                std::memcpy(into, bytes.constData() + at, size_t(n));
                at += n;
                return n;
            },
            bytes.size(), allowance, nullptr, s.keepGoing());
        s.report(state);
        state.counters["walked"] = walked;
    }
    state.counters["MB"] = double(bytes.size()) / (1 << 20);
}
BENCHMARK(BM_PackedSheetWalk)->Iterations(3)->Unit(benchmark::kMillisecond);

// A bar group of 20,000,000 bars built into its view, its x back and forth.
void BM_TwentyMillionBars(benchmark::State& state)
{
    constexpr size_t Points = 20000000;
    for (auto _ : state) {
        // Filling 40,000,000 values is kept out of the benchmark's time. Stretches is made only
        // after timing resumes, so its seconds cover the build alone.
        state.PauseTiming();
        chart::ChartView view;
        chart::ChartGroup& g = view.model().group(1);
        g.setChartType(chart::ChartType::Bar);
        g.setNumSeries(1);
        std::vector<double> xs(Points), ys(Points);
        for (size_t i = 0; i < Points; ++i) {
            // 7919 shares no factor with 20,000,000, so each x from 0 to 19,999,999 comes exactly
            // once, out of order: i = 2525 gives 19,995,475 and i = 2526 wraps round to 3,394.
            xs[i] = double((i * 7919) % Points);
            ys[i] = double(i % 7);
        }
        g.assignX(1, std::move(xs));
        g.assignY(1, std::move(ys));
        state.ResumeTiming();
        Stretches s;
        const bool built = view.buildNow(s.keepGoing());
        s.report(state);
        state.counters["built"] = built;
    }
}
BENCHMARK(BM_TwentyMillionBars)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
