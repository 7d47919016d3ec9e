// Projects of big sheets through File > Save and File > Open: a million rows come back exactly, a file
// written before sheets were packed still opens as it was, and Cancel or a failed save changes nothing.
#include "ProjectSafetyFixture.h"

#include "ProgressCancelClick.h"
#include "platform/archive/Archive.h"
#include "platform/basic/MemoryBudget.h"
#include "platform/chart/ChartModel.h"
#include "platform/grid/SheetView.h"
#include "project/ImportSteps.h"
#include "project/ProjectFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

// A packed sheet of cols columns of a million numbers each, every column stated in 24 bytes: a run of short
// decimals of no width, every number 0.
QByteArray zeroRunsSheet(quint32 cols)
{
    grid::SheetModel tall;
    tall.setMaxRows(1000000);
    tall.setMaxCols(int(cols));
    tall.setNumber(1, 1, 1.0);
    const QByteArray packed = tall.savePacked();
    QByteArray sheet = packed.left(packed.indexOf("C\x01\x00\x00\x00", 16));
    for (quint32 c = 1; c <= cols; ++c) {
        sheet += 'C';
        sheet.append(reinterpret_cast<const char*>(&c), sizeof c);
        const quint32 fields[2] = { 1, 1000000 };
        sheet += 'D';
        sheet.append(reinterpret_cast<const char*>(fields), sizeof fields);
        sheet += QByteArray(10, '\0'); // scale 0, width 0, base 0
    }
    return sheet + 'E';
}

} // namespace

class ProjectBigSheet : public ProjectSafetyFixture {
protected:
    static bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
    // The double a typed or imported text gives, whatever the C library's locale.
    static double parsed(const char* text)
    {
        double v = 0;
        std::from_chars(text, text + std::strlen(text), v);
        return v;
    }
    // The double of v's text with that many decimals, as typed.
    static double typed(double v, int decimals)
    {
        char text[64];
        const char* end = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals).ptr;
        double back = 0;
        std::from_chars(text, end, back);
        return back;
    }
    // The worksheet of the earlier packed forms' fixtures, as written (see the fixtures' README); the
    // second form's file has the typed columns E and F besides.
    void expectEarlierPackedFormSheet(bool typedColumns)
    {
        ASSERT_NO_FATAL_FAILURE(expectOnlyTheClosingQuestion());
        grid::SheetModel* s = openSheet(QStringLiteral("WorkSheet 1"));
        ASSERT_NE(s, nullptr);
        char text[32];
        for (int r = 2; r <= 201; ++r) {
            std::snprintf(text, sizeof text, "74.%04d", (r * 37) % 201);
            ASSERT_TRUE(sameBits(s->value(1, r), parsed(text))) << r;
            if (typedColumns) {
                ASSERT_EQ(s->text(5, r), QString::fromLatin1(text)) << r;
                ASSERT_TRUE(sameBits(s->value(5, r), parsed(text))) << r;
            }
        }
        for (int r = 2; r <= 60; ++r)
            ASSERT_EQ(s->value(2, r), -5.25 * r) << r;
        for (int r = 100; r <= 140; ++r)
            ASSERT_EQ(s->value(2, r), r * 1000.0) << r;
        EXPECT_EQ(s->text(2, 61), QString());
        EXPECT_EQ(s->text(1, 1), QStringLiteral("X1"));
        EXPECT_EQ(s->text(2, 1), QStringLiteral("Shift"));
        EXPECT_EQ(s->text(3, 2), QStringLiteral("74.0020"));
        EXPECT_EQ(s->value(3, 2), 74.002);
        EXPECT_EQ(s->text(3, 3), QStringLiteral("-0"));
        EXPECT_EQ(s->text(3, 4), QString::fromUtf8("\xec\xb8\xa1\xec\xa0\x95 ok"));
        EXPECT_TRUE(sameBits(s->value(4, 2), 0.1 + 0.2));
        EXPECT_EQ(s->value(4, 3), 1e308);
        EXPECT_TRUE(sameBits(s->value(4, 4), 5e-324));
        EXPECT_EQ(s->value(4, 5), 0.0);
        EXPECT_TRUE(s->fontBold(4, 1));
        EXPECT_FALSE(s->fontBold(4, 2));
        EXPECT_EQ(s->dataRowCnt(), 201);
        if (!typedColumns) {
            EXPECT_EQ(s->dataColCnt(), 4);
            return;
        }
        EXPECT_EQ(s->text(5, 1), QStringLiteral("Typed"));
        const char* typed[] = { "-0.0", "0.10", "1.0E5", "12.000", "-74.0100", "0.0000000000100" };
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(typed[i]);
            EXPECT_EQ(s->text(6, 2 + i), QString::fromLatin1(typed[i]));
            EXPECT_TRUE(sameBits(s->value(6, 2 + i), parsed(typed[i])));
        }
        EXPECT_TRUE(s->fontBold(6, 1));
        EXPECT_EQ(s->dataColCnt(), 6);
    }
};

// Written by the program before sheets were packed (see the fixtures' README): a worksheet with texts,
// numbers typed in several forms, a bold header row and a wide column, and a histogram window.
TEST_F(ProjectBigSheet, AProjectWrittenBeforeSheetsWerePackedOpensAsItWas)
{
    ASSERT_TRUE(openFixture("orx/sheets_in_xml.orx"));
    ASSERT_NO_FATAL_FAILURE(expectOnlyTheClosingQuestion());
    std::vector<std::pair<QString, QString>> windows;
    for (shell::DocumentWindow* w : main->documentWindows())
        if (!w->isUnloaded())
            windows.emplace_back(w->caption(), w->tag());
    std::sort(windows.begin(), windows.end());
    EXPECT_EQ(
        windows, (std::vector<std::pair<QString, QString>> { { "Histogram", "2" }, { "WorkSheet 1", "4" } }));

    grid::SheetModel* s = openSheet(QStringLiteral("WorkSheet 1"));
    ASSERT_NE(s, nullptr);
    struct Expect {
        int col, row;
        const char* text;
        double value;
    };
    const Expect cells[] = {
        { 1, 1, "Lot", 0 },
        { 2, 2, "0.1", 0.1 },
        { 2, 3, "-0", 0 },
        { 2, 4, "1E308", 1e308 },
        { 2, 5, "-12.5", -12.5 },
        { 2, 7, "0.3", 0.3 }, // 0.1 + 0.2 was kept as its 15-digit text
        { 3, 2, "74.0020", 74.002 },
        { 3, 3, "1e-300", 1e-300 },
        { 3, 5, "3", 3 },
        { 4, 2, "checked, ok", 0 },
        { 4, 4,
            "\xc3\xbcn\xc3\xaf"
            "code \xe2\x82\xac",
            0 },
        { 4, 5, "<&\"tag\">", 0 },
    };
    for (const Expect& c : cells) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(s->text(c.col, c.row), QString::fromUtf8(c.text));
        EXPECT_EQ(s->value(c.col, c.row), c.value);
    }
    EXPECT_EQ(s->text(4, 3), QString());
    EXPECT_TRUE(s->fontBold(3, 1));
    EXPECT_FALSE(s->fontBold(3, 2));
    EXPECT_EQ(s->colWidth(4), 20.0);
    EXPECT_EQ(s->dataRowCnt(), 7);

    analysis::DataChart* histogram = nullptr;
    for (shell::DocumentWindow* w : main->documentWindows())
        if (auto* r = qobject_cast<analysis::DataChart*>(w); r && !w->isUnloaded())
            histogram = r;
    ASSERT_NE(histogram, nullptr);
    EXPECT_EQ(histogram->DataView()->text(1, 1), QStringLiteral("N"));
    EXPECT_EQ(histogram->DataView()->value(2, 1), 25.0);
    EXPECT_EQ(histogram->DataChartView()->model().header().text, QStringLiteral("Histogram of X1"));
}

// Written by the program in the first packed form, before short decimals were packed apart, and in the
// second, before numbers typed with trailing zeros were kept as numbers (see the fixtures' README): every
// number keeps its double, every text its characters.
TEST_F(ProjectBigSheet, AProjectOfAnEarlierPackedFormOpensAsItWas)
{
    for (const char* fixture : { "orx/sheets_packed_v1.orx", "orx/sheets_packed_v2.orx" }) {
        SCOPED_TRACE(fixture);
        ASSERT_TRUE(openFixture(fixture));
        ASSERT_NO_FATAL_FAILURE(expectEarlierPackedFormSheet(std::strstr(fixture, "v2") != nullptr));
    }
}

// A million rows of 26 columns: every number comes back with its exact double, and the cells typed in
// a form of their own keep their texts, beside formats and a wide column.
TEST_F(ProjectBigSheet, AMillionRowsOf26ColumnsSaveAndReopenExactly)
{
    constexpr int Rows = 1000000;
    constexpr int Cols = 26;
    grid::SheetModel& s = sheet();
    s.setMaxRows(Rows);
    s.setMaxCols(Cols + 1);
    // Four-decimal numbers as an import leaves them: value(col, row) below, computed again to check.
    auto valueAt = [](int col, int row) {
        return double((row * 7919LL + col * 104729LL) % 2000001 - 1000000) / 10000.0;
    };
    std::vector<double> column(Rows);
    for (int c = 1; c <= Cols; ++c) {
        for (int r = 1; r <= Rows; ++r)
            column[size_t(r - 1)] = valueAt(c, r);
        s.setNumbers(c, 1, column);
    }
    struct Tricky {
        int col, row;
        const char* typed; // null: the number below, set as a number
        double number;
    };
    const Tricky tricky[] = {
        { 1, 1, "0.1", 0 },
        { 2, 1, "-0", 0 },
        { 3, 1, "1e-300", 0 },
        { 4, 1, "74.0020", 0 },
        { 5, 1, "1E308", 0 },
        { 6, 1, "X1 (mm)", 0 },
        { 7, 500000, "n/a", 0 },
        { 8, 999999, "\xc3\xa9t\xc3\xa9 \xec\x8b\x9c", 0 },
        { 9, Rows, "  74.5", 0 },
        { 10, 2, nullptr, 0.1 + 0.2 }, // a computed number: its 17-digit double
        { 11, 3, nullptr, -0.0 },
        { 12, 4, nullptr, 5e-324 },
        { 27, Rows, "last", 0 },
    };
    for (const Tricky& t : tricky) {
        if (t.typed)
            s.setText(t.col, t.row, QString::fromUtf8(t.typed));
        else
            s.setNumber(t.col, t.row, t.number);
    }
    s.setFontBold({ 1, 1, Cols, 1 }, true);
    s.setColWidth(8, 17.5);
    auto before = [&](int col, int row) { return std::make_pair(s.text(col, row), s.value(col, row)); };
    std::vector<std::pair<int, int>> probes;
    for (const Tricky& t : tricky)
        probes.emplace_back(t.col, t.row);
    std::vector<std::pair<QString, double>> expected;
    for (const auto& [c, r] : probes)
        expected.push_back(before(c, r));
    const double sum = 0.1 + 0.2;

    const QString caption = doc->caption();
    const QString p = path("million.orx");
    saveKnown(p);
    ASSERT_TRUE(ordered.calls.empty()) << messages();
    // The file is a standard zip: its one entry is listed under the window's name.
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const auto listed = archive::ArchiveReader::fromFile(f.handle());
        ASSERT_NE(listed, nullptr);
        ASSERT_EQ(listed->count(), 1);
        EXPECT_EQ(listed->name(0), QStringLiteral("4") + caption + QStringLiteral("W0000000.tmp"));
    }
    ASSERT_TRUE(reopen(p));
    ASSERT_NO_FATAL_FAILURE(expectOnlyTheClosingQuestion());
    grid::SheetModel* back = openSheet(caption);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->maxRows(), Rows);
    for (size_t i = 0; i < probes.size(); ++i) {
        const auto [c, r] = probes[i];
        SCOPED_TRACE(testing::Message() << "column " << c << " row " << r);
        EXPECT_EQ(back->text(c, r), expected[i].first);
        EXPECT_TRUE(sameBits(back->value(c, r), expected[i].second));
    }
    EXPECT_TRUE(sameBits(back->value(10, 2), sum));
    EXPECT_EQ(back->text(2, 1), QStringLiteral("-0"));
    EXPECT_EQ(back->text(4, 1), QStringLiteral("74.0020"));
    EXPECT_TRUE(back->fontBold(20, 1));
    EXPECT_FALSE(back->fontBold(20, 2));
    EXPECT_EQ(back->colWidth(8), 17.5);
    // Every other number, exactly.
    long long mismatches = 0;
    long long numbers = 0;
    std::set<std::pair<int, int>> own(probes.begin(), probes.end());
    for (int c = 1; c <= Cols; ++c) {
        back->visitNumbers(c, 1, Rows, [&](int row, double v) {
            if (own.count({ c, row }))
                return;
            ++numbers;
            mismatches += !sameBits(v, valueAt(c, row));
        });
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(numbers, 1LL * Rows * Cols - 12);
}

// Numbers of every kind through File > Save and File > Open, bit for bit: short decimals as measurements
// are typed (one scale, mixed scales, negative, integers, a constant column, a long run over many
// pieces of the file, tiny ones at the largest scale, 22 decimals), and among them numbers no short
// decimal gives back (-0, 0.1 + 0.2, the smallest and largest doubles, integers beyond 2^53, a root),
// alone or every other one. Short decimals take fewer bytes than their doubles.
TEST_F(ProjectBigSheet, NumbersOfEveryKindComeBackBitForBit)
{
    constexpr int Long = 200000;
    grid::SheetModel& s = sheet();
    s.setMaxRows(Long);
    std::vector<std::vector<double>> cols(9);
    for (int r = 0; r < 500; ++r) {
        const double wobble = double((r * 7919) % 21 - 10);
        cols[0].push_back(typed(74.002 + wobble / 1000.0, 3));
        cols[1].push_back(typed(-12.5 - r * 0.25, 2));
        cols[2].push_back(double(r) * 123456789.0);
        cols[3].push_back(74.0);
        cols[4].push_back(typed(74.0 + wobble / 997.0, r % 3 == 0 ? 1 : r % 3 == 1 ? 4 : 6));
        cols[5].push_back(typed(74.0 + wobble / 1000.0, 3));
        cols[6].push_back(r % 2 ? std::sqrt(double(r)) : typed(74.0 + wobble / 1000.0, 3));
        // "1e-22", "2e-22", ... "500e-22", as typed.
        char text[32];
        char* end = std::to_chars(text, text + sizeof text, r + 1).ptr;
        std::memcpy(end, "e-22", 5);
        cols[8].push_back(parsed(text));
    }
    const double odd[] = { -0.0, 0.1 + 0.2, 5e-324, 1e308, -1e308, 9007199254740993.0, 18014398509481984.0,
        std::sqrt(2.0), 1e-20, 2.2250738585072014e-308 };
    for (size_t i = 0; i < std::size(odd); ++i)
        cols[5][10 + 37 * i] = odd[i];
    for (int r = 0; r < Long; ++r)
        cols[7].push_back(typed(-0.5 + double((r * 104729LL) % 10007) / 10000.0, 4));
    for (size_t c = 0; c < cols.size(); ++c)
        s.setNumbers(int(c) + 1, 1, cols[c]);
    // Column 9: numbers typed with a fixed count of decimals ("74.0100") and texts that only look like
    // such a number ("-0.0", "1.0E5", more decimals than a number is carried to): each its own text.
    std::vector<std::string> fixed;
    for (int r = 0; r < 500; ++r) {
        char text[32];
        const int m = 740000 + (r * 7919) % 2001 - 1000;
        std::snprintf(text, sizeof text, r % 5 == 0 ? "-%d.%04d" : "%d.%04d", m / 10000, m % 10000);
        fixed.push_back(text);
    }
    const char* lookalikes[] = { "-0.0", "0.10", "1.0E5", "12.000", "0.0000000000100", "007.50",
        "74.0000000000000000000000000000", "74.00000000000000000000000000000", "1234567890123456.0" };
    for (size_t i = 0; i < std::size(lookalikes); ++i)
        fixed[7 + 41 * i] = lookalikes[i];
    for (size_t r = 0; r < fixed.size(); ++r)
        s.setText(9, int(r) + 1, QString::fromLatin1(fixed[r]));
    size_t numbers = 0;
    for (const auto& col : cols)
        numbers += col.size();
    EXPECT_LT(s.packedSize(), qint64(3 * numbers));
    {
        // The run at the largest scale takes two bytes a number (500 integers of 1 to 500): some 3,000
        // bytes less than the same numbers one step off, which no short decimal gives.
        grid::SheetModel tiny, off;
        tiny.setNumbers(1, 1, cols[8]);
        std::vector<double> nudged = cols[8];
        for (double& v : nudged)
            v = std::nextafter(v, 1.0);
        off.setNumbers(1, 1, nudged);
        EXPECT_LT(tiny.packedSize() + 2500, off.packedSize());
    }
    // What the sheet holds (it keeps -0 as 0) and shows is what must come back.
    std::vector<std::vector<double>> held(cols.size());
    for (size_t c = 0; c < cols.size(); ++c)
        s.visitNumbers(int(c) + 1, 1, Long, [&](int, double v) { held[c].push_back(v); });
    ASSERT_EQ(held[7].size(), size_t(Long));
    std::vector<QString> shown;
    for (size_t i = 0; i < std::size(odd); ++i)
        shown.push_back(s.text(6, int(11 + 37 * i)));

    const QString caption = doc->caption();
    const QString p = path("kinds.orx");
    saveKnown(p);
    ASSERT_TRUE(ordered.calls.empty()) << messages();
    ASSERT_TRUE(reopen(p));
    ASSERT_NO_FATAL_FAILURE(expectOnlyTheClosingQuestion());
    grid::SheetModel* back = openSheet(caption);
    ASSERT_NE(back, nullptr);
    for (size_t c = 0; c < cols.size(); ++c) {
        SCOPED_TRACE(testing::Message() << "column " << c + 1);
        long long mismatches = 0;
        size_t seen = 0;
        back->visitNumbers(int(c) + 1, 1, Long, [&](int row, double v) {
            ++seen;
            mismatches += size_t(row) > held[c].size() || !sameBits(v, held[c][size_t(row - 1)]);
        });
        EXPECT_EQ(seen, held[c].size());
        EXPECT_EQ(mismatches, 0);
    }
    for (size_t i = 0; i < std::size(odd); ++i)
        EXPECT_EQ(back->text(6, int(11 + 37 * i)), shown[i]);
    for (size_t r = 0; r < fixed.size(); ++r) {
        ASSERT_EQ(back->text(9, int(r) + 1), QString::fromLatin1(fixed[r])) << r;
        ASSERT_TRUE(sameBits(back->value(9, int(r) + 1), parsed(fixed[r].c_str()))) << fixed[r];
    }
}

// Long columns typed as instruments write them come back as typed, cell for cell: a title, then 100,000
// numbers of a fixed 4 decimals (those ending in zeros keep them) with one text among them; numbers
// each showing 1 to 4 decimals; and a run that starts part way down the sheet. Each number keeps the
// double of its text.
TEST_F(ProjectBigSheet, LongColumnsOfTypedDecimalsComeBackAsTyped)
{
    constexpr int Rows = 100000;
    grid::SheetModel& s = sheet();
    s.setMaxRows(Rows + 10);
    std::vector<std::vector<std::string>> typedTexts(3, std::vector<std::string>(size_t(Rows + 2)));
    char text[32];
    typedTexts[0][1] = "Length";
    for (int r = 2; r <= Rows + 1; ++r) {
        const int m = 740000 + (r * 7919) % 2001 - 1000;
        std::snprintf(text, sizeof text, "%d.%04d", m / 10000, m % 10000);
        typedTexts[0][size_t(r)] = r == 50001 ? "n/a" : text;
    }
    for (int r = 1; r <= Rows; ++r) {
        char* end = std::to_chars(
            text, text + sizeof text, double((r * 31) % 997) / 10.0, std::chars_format::fixed, 1 + r % 4)
                        .ptr;
        typedTexts[1][size_t(r)] = std::string(text, size_t(end - text));
    }
    for (int r = 5003; r <= Rows; ++r) {
        std::snprintf(text, sizeof text, "-%d.%02d", r % 50, (r * 7) % 10 * 10);
        typedTexts[2][size_t(r)] = text;
    }
    for (size_t c = 0; c < typedTexts.size(); ++c)
        for (size_t r = 1; r < typedTexts[c].size(); ++r)
            if (!typedTexts[c][r].empty())
                s.setText(int(c) + 1, int(r), QString::fromStdString(typedTexts[c][r]));

    const QString caption = doc->caption();
    const QString p = path("typed.orx");
    saveKnown(p);
    ASSERT_TRUE(ordered.calls.empty()) << messages();
    ASSERT_TRUE(reopen(p));
    grid::SheetModel* back = openSheet(caption);
    ASSERT_NE(back, nullptr);
    for (size_t c = 0; c < typedTexts.size(); ++c) {
        SCOPED_TRACE(testing::Message() << "column " << c + 1);
        long long filled = 0, wrongText = 0, wrongValue = 0;
        int firstWrong = 0;
        back->forEachFilledCell(
            int(c) + 1, 1, Rows + 10, [&](int row, const QString& shown, bool numeric, double value) {
                ++filled;
                const std::string& want = typedTexts[c][size_t(row)];
                const bool textOk = shown.toStdString() == want;
                const bool isNumber = want != "Length" && want != "n/a";
                const bool valueOk
                    = numeric == isNumber && (!isNumber || sameBits(value, parsed(want.c_str())));
                wrongText += !textOk;
                wrongValue += !valueOk;
                if ((!textOk || !valueOk) && firstWrong == 0)
                    firstWrong = row;
            });
        EXPECT_EQ(filled, std::count_if(typedTexts[c].begin(), typedTexts[c].end(), [](const std::string& t) {
            return !t.empty();
        }));
        EXPECT_EQ(wrongText, 0) << "first at row " << firstWrong;
        EXPECT_EQ(wrongValue, 0) << "first at row " << firstWrong;
    }
}

// Cancel in the progress of File > Open: the windows and their data stay as they were, and nothing is
// said beyond the questions that came before the reading (the unsaved change let go, the windows to
// close). Through the test seam, then with a click on the real dialog's button.
TEST_F(ProjectBigSheet, CancelWhileAProjectOpensChangesNothing)
{
    for (int r = 1; r <= 5000; ++r)
        sheet().setNumber(1, r, 74.0 + r * 0.0001);
    const QString p = path("to open.orx");
    saveKnown(p);
    ASSERT_TRUE(ordered.calls.empty());
    sheet().setText(2, 2, QStringLiteral("changed after the save"));
    main->setCaption(QStringLiteral("Orvex 2.0"));
    main->state().ProjectPath.clear();
    const auto before = shownWindows();

    runner.working.clear();
    runner.expect(
        project::ReadProgress::FormName, [](QDialog* d) { static_cast<QProgressDialog*>(d)->cancel(); });
    const QStringList asked { QStringLiteral("Save changes to Untitled?"), ClosingQuestion };
    ordered.clear();
    ordered.queueFile(p);
    ordered.queueAnswer(ui::Answer::Discard);
    ordered.queueAnswer(ui::Answer::Ok);
    click("mnuOpen");
    EXPECT_EQ(runner.working, QStringList { project::ReadProgress::FormName });
    EXPECT_EQ(ordered.texts(), asked) << messages();
    EXPECT_EQ(shownWindows(), before);
    EXPECT_EQ(main->caption(), QStringLiteral("Orvex 2.0"));
    EXPECT_TRUE(main->isProjectModified());

    ClickedProgress clicked;
    clickCancelWhenShown(main.get(), &clicked);
    ordered.clear();
    ordered.queueFile(p);
    ordered.queueAnswer(ui::Answer::Discard);
    ordered.queueAnswer(ui::Answer::Ok);
    click("mnuOpen");
    EXPECT_EQ(clicked.title, QStringLiteral("Open"));
    EXPECT_EQ(clicked.label, QStringLiteral("Reading to open.orx ..."));
    EXPECT_EQ(ordered.texts(), asked) << messages();
    EXPECT_EQ(shownWindows(), before);
    EXPECT_EQ(main->findChild<QProgressDialog*>(project::ReadProgress::FormName), nullptr);
}

// Cancel pressed while the first pieces of a big packed sheet are read stops the reading there, not once
// the whole sheet is in: the damage at the sheet's far end (bytes after its end) is never reached, so
// nothing is said, and the windows stay as they were.
TEST_F(ProjectBigSheet, CancelDuringTheFirstPiecesOfABigSheetStopsTheReadingThere)
{
    sheet().setText(1, 1, QStringLiteral("kept"));
    const auto before = shownWindows();
    // 400,000 roots keep their 8 bytes each: the sheet takes some 3 MB, several pieces of the reading.
    grid::SheetModel big;
    big.setMaxRows(400000);
    std::vector<double> roots(400000);
    for (size_t i = 0; i < roots.size(); ++i)
        roots[i] = std::sqrt(double(i + 2));
    big.setNumbers(1, 1, roots);
    const QByteArray part = big.savePacked() + "E";
    ASSERT_GT(part.size(), 3 * 1024 * 1024);
    const QString p = path("big and damaged.orx");
    writeFile(p, project::writeProject({ { "4", "WorkSheet 9", part, {}, {}, nullptr } }));
    // Read to its end, the sheet is refused as damaged.
    expectOpenRefused(p);
    EXPECT_TRUE(openRefusal().contains(QStringLiteral("bytes after the end"))) << openRefusal().toStdString();

    openCancelledAtOnce(p);
    EXPECT_EQ(shownWindows(), before);
}

// Cancel in the progress of File > Save keeps the old file, and leaves nothing else in its folder.
TEST_F(ProjectBigSheet, CancelWhileAProjectIsSavedKeepsTheOldFile)
{
    for (int r = 1; r <= 5000; ++r)
        sheet().setNumber(1, r, 74.0 + r * 0.0001);
    const QString p = path("kept.orx");
    saveKnown(p);
    ASSERT_TRUE(ordered.calls.empty());
    const QByteArray old = bytesOf(p);
    sheet().setText(2, 2, QStringLiteral("not saved"));
    main->setProjectModified(true);

    runner.working.clear();
    runner.expect(
        project::ReadProgress::FormName, [](QDialog* d) { static_cast<QProgressDialog*>(d)->cancel(); });
    saveKnown(p);
    EXPECT_EQ(runner.working, QStringList { project::ReadProgress::FormName });
    EXPECT_TRUE(ordered.calls.empty()) << messages();
    EXPECT_EQ(bytesOf(p), old);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "kept.orx" });
    EXPECT_TRUE(main->isProjectModified());
}

// A packed sheet that is cut, runs on after its end or holds what no writer makes is refused whole:
// File > Open says why and changes nothing.
TEST_F(ProjectBigSheet, ADamagedPackedSheetIsRefusedAndChangesNothing)
{
    sheet().setText(1, 1, QStringLiteral("kept"));
    const auto before = shownWindows();
    grid::SheetModel good;
    good.setNumbers(1, 1, std::vector<double> { 74.001, 74.002, 74.003 });
    good.setText(2, 1, QStringLiteral("Lot"));
    const QByteArray packed = good.savePacked();
    ASSERT_TRUE(grid::SheetModel::isPacked(packed.constData(), packed.size()));
    const qsizetype cells = packed.indexOf("C\x01\x00\x00\x00N", 0);
    ASSERT_GT(cells, 0);
    QByteArray huge = packed.left(cells + 6);
    huge += QByteArray("\x01\x00\x00\x00\xff\xff\xff\xff", 8); // four billion numbers that never come
    huge += QByteArray(16, '\0');
    QByteArray unknown = packed;
    unknown.insert(cells, "Z");
    QByteArray newer = packed;
    newer[8] = '\x09';
    // Rows and columns come in rising order: a damaged order would put each run before the others.
    auto number = [](int row, double v) {
        QByteArray r("N");
        const quint32 fields[2] = { quint32(row), 1 };
        r.append(reinterpret_cast<const char*>(fields), sizeof fields);
        r.append(reinterpret_cast<const char*>(&v), sizeof v);
        return r;
    };
    const QByteArray head = packed.left(cells);
    const QByteArray column1("C\x01\x00\x00\x00", 5), column2("C\x02\x00\x00\x00", 5);
    // A run of short decimals: its head, then width planes of count bytes that the caller appends.
    auto decimals = [](quint32 count, quint8 scale, quint8 width) {
        QByteArray r("D");
        const quint32 fields[2] = { 1, count };
        r.append(reinterpret_cast<const char*>(fields), sizeof fields);
        r.append(char(scale));
        r.append(char(width));
        const qint64 base = 740010;
        r.append(reinterpret_cast<const char*>(&base), sizeof base);
        return r;
    };
    QByteArray formOne = head;
    formOne[8] = '\x01';
    QByteArray formTwo = head;
    formTwo[8] = '\x02';
    // The decimals the texts of a stretch of numbers show, one byte a row from first; or k for the rows
    // whose bit is set, of count rows.
    auto shown = [](quint32 first, const QByteArray& bytes) {
        QByteArray r("P");
        const quint32 fields[2] = { first, quint32(bytes.size()) };
        r.append(reinterpret_cast<const char*>(fields), sizeof fields);
        return r + '\0' + bytes;
    };
    auto shownBits = [](quint32 first, quint32 count, char k, const QByteArray& bits) {
        QByteArray r("P");
        const quint32 fields[2] = { first, count };
        r.append(reinterpret_cast<const char*>(fields), sizeof fields);
        return r + k + bits;
    };
    // A text of one row, and count rows from first each repeating the text of a slot.
    auto text = [](quint32 row, const char* latin) {
        QByteArray r("T");
        const quint32 fields[2] = { row, quint32(std::strlen(latin)) };
        r.append(reinterpret_cast<const char*>(fields), sizeof fields);
        for (const char* c = latin; *c; ++c)
            r.append(*c).append('\0');
        return r;
    };
    auto repeat = [](quint32 first, quint32 count, quint16 slot) {
        QByteArray r("R");
        const quint32 fields[2] = { first, count };
        r.append(reinterpret_cast<const char*>(fields), sizeof fields);
        for (quint32 i = 0; i < count; ++i)
            r.append(reinterpret_cast<const char*>(&slot), sizeof slot);
        return r;
    };
    {
        // Texts named again: rows 2 to 4 "Lot 7", 6 "2024-03-15", 7 "Lot 7", column 2's row 3 "Lot 7" again.
        grid::SheetModel repeated;
        ASSERT_TRUE(repeated.load(head + column1 + text(1, "Lot 7") + repeat(2, 3, 0) + text(5, "2024-03-15")
            + repeat(6, 1, 1) + repeat(7, 1, 0) + column2 + repeat(3, 1, 0) + "E"));
        for (const auto& [col, row, want] :
            { std::tuple { 1, 1, "Lot 7" }, { 1, 4, "Lot 7" }, { 1, 5, "2024-03-15" }, { 1, 6, "2024-03-15" },
                { 1, 7, "Lot 7" }, { 2, 3, "Lot 7" }, { 1, 8, "" }, { 2, 2, "" } })
            EXPECT_EQ(repeated.text(col, row), QString::fromLatin1(want)) << col << " " << row;
        EXPECT_EQ(repeated.dataRowCnt(), 7);
        // Weighed as cells sharing the text of the record they name: 100,000 rows of "Lot 7" weigh what
        // they weigh written out as texts, less the 100,000 strings of 5 units (28 bytes at least) they do
        // not take, and no more is taken.
        const QByteArray many = head + column1 + text(1, "Lot 7") + repeat(2, 100000, 0) + "E";
        QByteArray written = head + column1;
        for (quint32 r = 1; r <= 100001; ++r)
            written += text(r, "Lot 7");
        written += "E";
        grid::SheetModel::UnpackAllowance asTexts, asRepeats;
        QString why;
        ASSERT_TRUE(repeated.load(written, &why, &asTexts)) << why.toStdString();
        ASSERT_TRUE(repeated.load(many, &why, &asRepeats)) << why.toStdString();
        ASSERT_GT(asRepeats.used, 100000 * 10);
        EXPECT_LE(asRepeats.used, asTexts.used - 100000 * 28);
        grid::SheetModel::UnpackAllowance tight { asRepeats.used - 1 }, enough { asRepeats.used };
        EXPECT_FALSE(repeated.load(many, &why, &tight));
        EXPECT_TRUE(why.contains(QStringLiteral("unpack to more than"))) << why.toStdString();
        ASSERT_TRUE(repeated.load(many, &why, &enough)) << why.toStdString();
        EXPECT_EQ(repeated.text(1, 500), QStringLiteral("Lot 7")); // the last row of the sheet
    }
    // Rows 1 to 4 hold (740010 + 0, 1, 2, 3) / 10^4.
    const QByteArray run = column1 + decimals(4, 4, 1) + QByteArray("\x00\x01\x02\x03", 4);
    {
        // The same head whole.
        grid::SheetModel whole;
        ASSERT_TRUE(whole.load(head + run + "E"));
        EXPECT_EQ(whole.value(1, 1), 74.001);
        EXPECT_EQ(whole.value(1, 3), 74.0012);
        EXPECT_EQ(whole.text(1, 4), QStringLiteral("74.0013"));
        // Texts carried by zeros to the decimals given, for all the stretch's rows or some.
        ASSERT_TRUE(whole.load(head + run + shown(1, QByteArray("\x04\x00\x06\x00", 4)) + "E"));
        EXPECT_EQ(whole.text(1, 1), QStringLiteral("74.0010"));
        EXPECT_EQ(whole.text(1, 2), QStringLiteral("74.0011"));
        EXPECT_EQ(whole.text(1, 3), QStringLiteral("74.001200"));
        EXPECT_EQ(whole.value(1, 3), 74.0012);
        ASSERT_TRUE(whole.load(head + run + shown(2, QByteArray("\x05\x05", 2)) + "E"));
        EXPECT_EQ(whole.text(1, 1), QStringLiteral("74.001"));
        EXPECT_EQ(whole.text(1, 3), QStringLiteral("74.00120"));
        EXPECT_EQ(whole.text(1, 4), QStringLiteral("74.0013"));
        // A bit a row (rows 1 and 4 of the four) for one count of decimals.
        ASSERT_TRUE(whole.load(head + run + shownBits(1, 4, '\x06', QByteArray(1, '\x09')) + "E"));
        EXPECT_EQ(whole.text(1, 1), QStringLiteral("74.001000"));
        EXPECT_EQ(whole.text(1, 2), QStringLiteral("74.0011"));
        EXPECT_EQ(whole.text(1, 3), QStringLiteral("74.0012"));
        EXPECT_EQ(whole.text(1, 4), QStringLiteral("74.001300"));
        // Twenty-one rows, every third carried to 6 decimals: whole bytes of bits and the rows after them.
        QByteArray offsets(21, '\0'); // rows 1 to 21 hold (740010 + 0 .. 20) / 10^4
        for (int i = 0; i < 21; ++i)
            offsets[i] = char(i);
        QByteArray bits(3, '\0');
        for (int i = 2; i < 21; i += 3)
            bits[i / 8] = char(bits[i / 8] | (1 << (i % 8)));
        ASSERT_TRUE(
            whole.load(head + column1 + decimals(21, 4, 1) + offsets + shownBits(1, 21, '\x06', bits) + "E"));
        for (int r = 1; r <= 21; ++r) {
            const QString four = QStringLiteral("74.%1").arg(9 + r, 4, 10, QLatin1Char('0'));
            QString shortest = four;
            while (shortest.endsWith(u'0'))
                shortest.chop(1);
            EXPECT_EQ(whole.text(1, r), r % 3 == 0 ? four + QStringLiteral("00") : shortest) << r;
        }
    }
    const QByteArray rowsBackwards = head + column1 + number(5, 74.1) + number(2, 74.2) + "E";
    const QByteArray rowTwice = head + column1 + number(2, 74.1) + number(2, 74.2) + "E";
    const QByteArray columnsBackwards = head + column2 + number(1, 74.1) + column1 + number(1, 74.2) + "E";
    const QByteArray columnTwice = head + column1 + number(1, 74.1) + column1 + number(2, 74.2) + "E";
    const std::pair<const char*, QByteArray> cases[] = {
        { "cut before its end", packed.chopped(1) },
        { "bytes after its end", packed + "E" },
        { "numbers that never come", huge },
        { "an unknown record", unknown },
        { "a newer form", newer },
        { "rows out of order", rowsBackwards },
        { "a row twice", rowTwice },
        { "columns out of order", columnsBackwards },
        { "a column twice", columnTwice },
        { "a decimal run of a scale no double holds",
            head + column1 + decimals(4, 23, 1) + QByteArray(4, '\x01') + "E" },
        { "a decimal run wider than 8 bytes",
            head + column1 + decimals(4, 4, 9) + QByteArray(36, '\x01') + "E" },
        { "a decimal run longer than a run may be", head + column1 + decimals((1u << 20) + 1, 4, 0) + "E" },
        { "decimal planes cut", head + column1 + decimals(4, 4, 2) + QByteArray(7, '\x01') },
        { "a decimal run in a part of form 1",
            formOne + column1 + decimals(4, 4, 1) + QByteArray(4, '\x01') + "E" },
        { "decimals of no numbers", head + column1 + shown(1, QByteArray(1, '\x04')) + "E" },
        { "decimals of rows past the numbers", head + run + shown(2, QByteArray(4, '\x04')) + "E" },
        { "decimals of rows before the numbers", head + run + shown(0, QByteArray(2, '\x04')) + "E" },
        { "decimals twice",
            head + run + shown(1, QByteArray(4, '\x04')) + shown(1, QByteArray(4, '\x04')) + "E" },
        { "decimals of numbers before a text",
            head + run + QByteArray("T\x05\x00\x00\x00\x01\x00\x00\x00x\x00", 11)
                + shown(1, QByteArray(4, '\x04')) + "E" },
        { "more decimals than a text is carried to", head + run + shown(1, QByteArray(4, '\x1f')) + "E" },
        { "decimals cut", head + run + shown(1, QByteArray(4, '\x04')).chopped(2) },
        { "decimal bits cut", head + run + shownBits(1, 4, '\x04', QByteArray()) },
        { "more decimals than a text is carried to, for each bit set",
            head + run + shownBits(1, 4, '\x1f', QByteArray(1, '\x01')) + "E" },
        { "decimals in a part of form 2", formTwo + run + shown(1, QByteArray(4, '\x04')) + "E" },
        { "a repeat before any text", head + column1 + repeat(1, 1, 0) + "E" },
        { "a repeat of a slot no text took", head + column1 + text(1, "Lot 7") + repeat(2, 1, 1) + "E" },
        { "a repeat of a slot past the last", head + column1 + text(1, "Lot 7") + repeat(2, 1, 4096) + "E" },
        { "a repeat of no rows", head + column1 + text(1, "Lot 7") + repeat(2, 0, 0) + "E" },
        { "a repeat over the rows before it", head + column1 + text(3, "Lot 7") + repeat(2, 2, 0) + "E" },
        { "a cell over a repeat's rows",
            head + column1 + text(1, "Lot 7") + repeat(2, 3, 0) + number(4, 74.1) + "E" },
        { "a repeat cut", head + column1 + text(1, "Lot 7") + repeat(2, 3, 0).chopped(2) },
        { "a repeat of a text too long to be named",
            head + column1 + text(1, std::string(65, 'a').c_str()) + repeat(2, 1, 0) + "E" },
        { "a repeat in a part of form 2", formTwo + column1 + text(1, "Lot 7") + repeat(2, 1, 0) + "E" },
    };
    for (const auto& [what, part] : cases) {
        SCOPED_TRACE(what);
        grid::SheetModel probe;
        EXPECT_FALSE(probe.load(part));
        const QString p = path("damaged.orx");
        QFile::remove(p);
        writeFile(p, project::writeProject({ { "4", "WorkSheet 9", part, {}, {}, nullptr } }));
        ASSERT_NO_FATAL_FAILURE(expectOpenRefused(p));
        EXPECT_EQ(shownWindows(), before);
    }
    // Form 0 was never written by any program: such a sheet is damaged, not of a newer form.
    QByteArray zero = packed;
    zero[8] = '\0';
    grid::SheetModel probe;
    QString why;
    EXPECT_FALSE(probe.load(zero, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("damaged"))) << why.toStdString();
    EXPECT_FALSE(why.contains(QStringLiteral("newer"))) << why.toStdString();
}

// Save's limit of one part stops a part written whole, not a sheet written piece by piece into its cells:
// under a limit of 64 KB a part, a packed sheet of 160 KB saves and opens again, while the same sheet in
// the XML form is refused by Save. Open holds no entry to a limit of its own: that file opens within what
// one open may take in all. The sheet counts against that total, at what its cells take, where Save and
// Open meet again.
TEST_F(ProjectBigSheet, APackedSheetIsWeighedByTheTotalAndAWholePartByThePartLimit)
{
    constexpr int Rows = 20000;
    std::vector<double> numbers(Rows);
    for (int r = 0; r < Rows; ++r)
        numbers[size_t(r)] = 74.0 + std::sqrt(double(r)); // computed: 8 bytes each
    sheet().setMaxRows(Rows);
    sheet().setNumbers(1, 1, numbers);
    const QString caption = doc->caption();
    const QByteArray xml = sheet().save();
    const qint64 packed = sheet().packedSize();
    const qint64 weight = sheet().packedWeight();
    ASSERT_GT(weight, 8 * Rows);
    project::ProjectLimits limits;
    limits.archive.maxEntryBytes = 64 * 1024;
    ASSERT_GT(packed, 2 * limits.archive.maxEntryBytes);

    const QString p = path("packed.orx");
    const QString old = path("xml.orx");
    writeFile(old, project::writeProject({ { "4", caption, xml, {}, {}, nullptr } }));
    {
        const project::ScopedProjectLimits small(limits);
        grid::SheetModel* back = saveAndReopen(p, caption);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->value(1, Rows), numbers.back());
        EXPECT_EQ(back->dataRowCnt(), Rows);

        ASSERT_TRUE(reopen(old));
        ASSERT_NO_FATAL_FAILURE(expectOnlyTheClosingQuestion());
        const grid::SheetModel* fromXml = openSheet(caption);
        ASSERT_NE(fromXml, nullptr);
        EXPECT_EQ(fromXml->dataRowCnt(), Rows);
        EXPECT_NEAR(fromXml->value(1, Rows), numbers.back(), 1e-9);
        QString error;
        EXPECT_TRUE(project::writeProject({ { "4", caption, xml, {}, {}, nullptr } }, &error).isEmpty());
        EXPECT_TRUE(error.contains(QStringLiteral("65536 bytes"))) << error.toStdString();
    }
    limits.archive.maxTotalBytes = weight - 1;
    const project::ScopedProjectLimits belowTheSheet(limits);
    const QByteArray saved = bytesOf(p);
    saveKnown(p);
    ASSERT_EQ(ordered.calls.size(), 1u);
    EXPECT_TRUE(ordered.calls[0].text.contains(QStringLiteral("%1 bytes").arg(weight - 1)))
        << ordered.calls[0].text.toStdString();
    EXPECT_EQ(bytesOf(p), saved);
    ASSERT_TRUE(reopen(p));
    ASSERT_NO_FATAL_FAILURE(expectOpenRefusal());
}

// Short decimals take a few bytes each in the file but 8 in memory: the limits weigh them as the doubles
// they unpack to, Save and Open alike. At the total Save names, both go through; a byte less, both
// refuse. A part that states millions of numbers in a few bytes is refused before they are unpacked.
TEST_F(ProjectBigSheet, ShortDecimalsAreWeighedAsTheDoublesTheyUnpackTo)
{
    constexpr int Rows = 20000;
    std::vector<double> numbers;
    char text[32];
    for (int r = 0; r < Rows; ++r) {
        std::snprintf(text, sizeof text, "74.%04d", (r * 7919) % 1000);
        numbers.push_back(parsed(text));
    }
    sheet().setMaxRows(Rows);
    sheet().setNumbers(1, 1, numbers);
    const QString caption = doc->caption();
    const qint64 weight = sheet().packedWeight();
    const qint64 bytes = sheet().packedSize();
    ASSERT_GT(weight, 8 * Rows);
    ASSERT_LT(bytes, 3 * Rows);

    // The total Save weighs, from its refusal under a limit below the sheet's weight.
    const QString p = path("decimals.orx");
    project::ProjectLimits limits;
    limits.archive.maxTotalBytes = weight - 1;
    {
        const project::ScopedProjectLimits below(limits);
        saveKnown(p);
    }
    ASSERT_EQ(ordered.calls.size(), 1u);
    const QRegularExpressionMatch total
        = QRegularExpression(QStringLiteral("the windows take (\\d+) bytes")).match(ordered.calls[0].text);
    ASSERT_TRUE(total.hasMatch()) << ordered.calls[0].text.toStdString();
    const qint64 weighed = total.captured(1).toLongLong();
    EXPECT_GE(weighed, weight);
    EXPECT_FALSE(QFile::exists(p));

    limits.archive.maxTotalBytes = weighed;
    {
        const project::ScopedProjectLimits at(limits);
        grid::SheetModel* back = saveAndReopen(p, caption);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->value(1, Rows), numbers.back());
    }
    limits.archive.maxTotalBytes = weighed - 1;
    {
        const project::ScopedProjectLimits below(limits);
        const auto before = shownWindows();
        ASSERT_NO_FATAL_FAILURE(expectOpenRefused(p));
        EXPECT_TRUE(openRefusal().contains(QStringLiteral("opening the project needs")))
            << openRefusal().toStdString();
        EXPECT_EQ(shownWindows(), before);
    }

    // 40 columns of a million numbers each, in 24 bytes a column: 320 MB of cells, refused under a total
    // of 64 MB before any is made.
    const QByteArray bomb = zeroRunsSheet(40);
    limits.archive.maxTotalBytes = 64 * 1024 * 1024;
    const project::ScopedProjectLimits small(limits);
    const QString b = path("bomb.orx");
    archive::Archive hostile; // Save would not write it
    ASSERT_TRUE(hostile.add(QStringLiteral("4WorkSheet 9W0000000.tmp"), bomb));
    writeFile(b, hostile.toBytes());
    ASSERT_LT(bytesOf(b).size(), 64 * 1024);
    const auto before = shownWindows();
    ASSERT_NO_FATAL_FAILURE(expectOpenRefused(b));
    EXPECT_TRUE(openRefusal().contains(QStringLiteral("opening the project needs")))
        << openRefusal().toStdString();
    EXPECT_EQ(shownWindows(), before);
}

// Worksheets of 32 MB of cells each, stated in a few bytes (runs of short decimals of no width), every one
// within what one project may take, together far beyond it: every packed sheet is walked for what its
// records state before any part is read, so File > Open refuses the project, the windows as they were,
// having made no cells on the way.
TEST_F(ProjectBigSheet, SheetsBeyondTheBudgetTogetherAreRefusedBeforeAnyIsRead)
{
    sheet().setText(1, 1, QStringLiteral("kept"));
    const QByteArray bomb = zeroRunsSheet(4);
    archive::Archive hostile;
    for (int i = 1; i <= 12; ++i)
        ASSERT_TRUE(
            hostile.add(QStringLiteral("4WorkSheet %1W%2.tmp").arg(i).arg(i, 7, 10, QLatin1Char('0')), bomb));
    const QString p = path("many sheets.orx");
    writeFile(p, hostile.toBytes());
    ASSERT_LT(bytesOf(p).size(), 64 * 1024);
    // Where one project may take 256 MB: a sheet's 32 MB of cells fit, twelve do not.
    project::ProjectLimits limits;
    limits.archive.maxTotalBytes = qint64(256) << 20;
    const project::ScopedProjectLimits roomy(limits);
    const auto before = shownWindows();
    ASSERT_NO_FATAL_FAILURE(expectOpenRefused(p));
    EXPECT_TRUE(openRefusal().contains(QStringLiteral("opening the project needs")))
        << openRefusal().toStdString();
    EXPECT_EQ(shownWindows(), before);

    // The memory taken while the project is read, as often as it asks whether to go on.
    EXPECT_LT(heapWhileRefused(p), qint64(16) << 20) << "bytes taken before the project was refused";
}

namespace {

// Sets the unpacked size the zip's local header and central directory state for its one entry.
void claimUnpackedSize(QByteArray& zip, quint32 size)
{
    const qsizetype local = zip.indexOf(QByteArray("PK\x03\x04", 4));
    const qsizetype central = zip.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_EQ(local, 0);
    ASSERT_GT(central, 0);
    std::memcpy(zip.data() + local + 22, &size, 4);
    std::memcpy(zip.data() + central + 24, &size, 4);
}

} // namespace

// An entry that holds more than the project's directory says it unpacks to is damaged, whether it is
// read piece by piece (a worksheet) or whole (a chart): File > Open refuses it and changes nothing. The
// part up to the stated size is sound (a packed sheet ends there, a chart's XML may end in a blank), so
// only the byte beyond it tells.
TEST_F(ProjectBigSheet, AnEntryHoldingMoreThanItsDirectoryStatesIsRefused)
{
    sheet().setText(1, 1, QStringLiteral("kept"));
    const auto before = shownWindows();
    grid::SheetModel lot;
    lot.setNumbers(1, 1, std::vector<double> { 74.001, 74.002, 74.003, 74.004, 74.005 });
    lot.setText(2, 1, QStringLiteral("Lot"));
    const QByteArray sheetPart = lot.savePacked();
    chart::ChartModel histogram;
    histogram.header().text = QStringLiteral("Weights");
    const QByteArray chartPart = histogram.save();
    struct Case {
        const char* what;
        project::SavedWindow window;
        qsizetype stated; // what the directory says the entry unpacks to: a byte less than it holds
    };
    const Case cases[] = {
        { "a worksheet read piece by piece", { "4", "WorkSheet 9", sheetPart + "x", {}, {}, nullptr },
            sheetPart.size() },
        { "a chart read whole", { "1", "Histogram", {}, chartPart + "\n", {}, nullptr }, chartPart.size() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray zip = project::writeProject({ c.window });
        claimUnpackedSize(zip, quint32(c.stated));
        const QString p = path("more than stated.orx");
        QFile::remove(p);
        writeFile(p, zip);
        expectOpenRefused(p);
        EXPECT_TRUE(openRefusal().endsWith(QStringLiteral("entry 0 is damaged")))
            << openRefusal().toStdString();
        EXPECT_EQ(shownWindows(), before);
    }
}

// A file of a few hundred bytes whose directory says its sheet unpacks to some 900 MB, and whose sheet
// says its header or a text takes nearly as much, is refused as damaged (its few bytes cannot hold what
// the directory states), even with little memory to spare: Open takes memory for the bytes that come, not
// for the sizes the file states. (Open is held to the limits of a small machine here, which let
// the stated sizes through: with its own budget, this process would refuse them for the little memory it
// has.)
TEST_F(ProjectBigSheet, AFileThatStatesSizesItDoesNotHoldIsRefusedWithoutTakingThatMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    grid::SheetModel good;
    good.setText(1, 1, QStringLiteral("Lot"));
    const QByteArray packed = good.savePacked();
    quint32 xmlLength = 0;
    std::memcpy(&xmlLength, packed.constData() + 12, 4);
    const QByteArray head = packed.left(16 + qsizetype(xmlLength));
    constexpr quint32 Stated = 0x3A000000; // 928 MB, within what one open may unpack
    QByteArray longText = head + QByteArray("C\x01\x00\x00\x00T\x01\x00\x00\x00\x00\x00\x00\x1c", 14);
    longText += QByteArray(64, 'x');
    QByteArray longHeader = packed.left(12) + QByteArray("\x00\x00\x00\x38", 4) + packed.mid(16, 64);
    const struct {
        const char* what;
        QByteArray part;
        QString reason;
    } cases[] = {
        { "a text of 900 MB", longText, QStringLiteral("is damaged: it states 973078528 bytes") },
        { "a header of 900 MB", longHeader, QStringLiteral("is damaged: it states 973078528 bytes") },
    };
    const qint64 inUse = qint64(basic::readMemory().addressSpaceInUse);
    ASSERT_GT(inUse, 0);
    for (const auto& [what, part, reason] : cases) {
        SCOPED_TRACE(what);
        QByteArray zip = project::writeProject({ { "4", "WorkSheet 9", part, {}, {}, nullptr } });
        claimUnpackedSize(zip, Stated);
        const QString p = path("claims.orx");
        QFile::remove(p);
        writeFile(p, zip);
        auto openWithLittleMemory = [&] {
            const project::ScopedProjectLimits smallMachine { project::ProjectLimits() };
            rlimit limit {};
            limit.rlim_cur = limit.rlim_max = rlim_t(inUse + 384 * 1024 * 1024);
            ::setrlimit(RLIMIT_AS, &limit);
            ordered.clear();
            ordered.queueFile(p);
            click("mnuOpen");
            const QString said = ordered.calls.empty() ? QString() : ordered.calls.back().text;
            std::fputs(said.toLocal8Bit().constData(), stderr);
            const bool refused = ordered.calls.size() == 2 && ordered.calls[0].text == ClosingQuestion
                && said.startsWith(QStringLiteral("The project file could not be opened:"))
                && said.contains(reason);
            std::_Exit(refused ? 0 : 1);
        };
        EXPECT_EXIT(openWithLittleMemory(), ::testing::ExitedWithCode(0), "");
    }
}

// Two worksheets of a million rows and 70 columns, 140 million numbers (1.1 GB of doubles), save and
// reopen exactly under this machine's limits, which follow its memory.
TEST_F(ProjectBigSheet, TwoSheetsOfAMillionRowsAnd70ColumnsSaveAndReopenExactly)
{
    if (qint64(::sysconf(_SC_PHYS_PAGES)) * ::sysconf(_SC_PAGESIZE) < (qint64(8) << 30))
        GTEST_SKIP() << "a machine of less than 8 GB of memory";
    constexpr int Rows = 1000000;
    constexpr int Cols = 70;
    // Four-decimal numbers as an import leaves them, different in each sheet.
    auto valueAt = [](int s, int col, int row) {
        return double((row * 7919LL + col * 104729LL + s * 15485863LL) % 2000001 - 1000000) / 10000.0;
    };
    click("mnuNew");
    const QString captions[2] = { doc->caption(), QStringLiteral("WorkSheet 2") };
    std::vector<double> column(Rows);
    for (int s = 0; s < 2; ++s) {
        grid::SheetModel* m = openSheet(captions[s]);
        ASSERT_NE(m, nullptr);
        m->setMaxRows(Rows);
        m->setMaxCols(Cols);
        for (int c = 1; c <= Cols; ++c) {
            for (int r = 1; r <= Rows; ++r)
                column[size_t(r - 1)] = valueAt(s, c, r);
            m->setNumbers(c, 1, column);
        }
    }
    const QString p = path("two sheets.orx");
    saveKnown(p);
    ASSERT_TRUE(ordered.calls.empty()) << ordered.calls[0].text.toStdString();
    ASSERT_TRUE(reopen(p));
    ASSERT_EQ(ordered.calls.size(), 1u) << ordered.calls.back().text.toStdString();
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(captions[s].toStdString());
        const grid::SheetModel* back = openSheet(captions[s]);
        ASSERT_NE(back, nullptr);
        long long numbers = 0;
        long long mismatches = 0;
        for (int c = 1; c <= Cols; ++c) {
            back->visitNumbers(c, 1, Rows, [&](int row, double v) {
                ++numbers;
                mismatches += !sameBits(v, valueAt(s, c, row));
            });
        }
        EXPECT_EQ(numbers, 1LL * Rows * Cols);
        EXPECT_EQ(mismatches, 0);
    }
}

// Cancel is asked while the sheet of a result window is read from its part archive, piece by piece, as
// while a worksheet is read: a bigger sheet asks more often, and a stop there ends the reading.
TEST_F(ProjectBigSheet, CancelIsAskedWhileTheSheetOfAResultWindowIsRead)
{
    analysis::DataChart* result = resultWindow(QStringLiteral("Histogram"), QStringLiteral("N"));
    grid::SheetModel* grid = result->DataView();
    const QString p = path("result.orx");
    auto asksWhileRead = [&](int cols) {
        // Computed numbers keep their 8 bytes: a column of 250,000 packs to 2 MB.
        std::vector<double> numbers(250000);
        for (size_t r = 0; r < numbers.size(); ++r)
            numbers[r] = std::sqrt(double(r) + 0.5);
        grid->setMaxRows(int(numbers.size()));
        grid->setMaxCols(cols + 1);
        for (int c = 2; c <= cols + 1; ++c)
            grid->setNumbers(c, 1, numbers);
        saveKnown(p);
        EXPECT_TRUE(ordered.calls.empty());
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        int asked = 0;
        QString error;
        std::vector<project::LoadedParts> loaded;
        EXPECT_TRUE(project::readProjectFile(f.handle(), &error, &loaded, [&] { return ++asked > 0; }))
            << error.toStdString();
        // Stopped at its last question, the reading returns nothing and says nothing.
        int left = asked;
        EXPECT_FALSE(project::readProjectFile(f.handle(), &error, &loaded, [&] { return --left > 0; }));
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return asked;
    };
    const int small = asksWhileRead(1);
    const int big = asksWhileRead(8);
    // 14 MB more of the result window's sheet: a question at least every 2 MB of it.
    EXPECT_GE(big - small, 7) << small << " questions, then " << big;
}

namespace {

// The process's resident memory and its peak since the last reset, in bytes; -1 where the system does
// not say.
struct ResidentMemory {
    qint64 now = -1;
    qint64 peak = -1;
};
ResidentMemory residentMemory()
{
    ResidentMemory m;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return m;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        qint64* field = line.startsWith("VmRSS:") ? &m.now : line.startsWith("VmHWM:") ? &m.peak : nullptr;
        if (!field)
            continue;
        const QByteArray kb = line.mid(6).trimmed().split(' ').value(0);
        if (std::from_chars(kb.constData(), kb.constData() + kb.size(), *field).ec == std::errc {})
            *field *= 1024;
    }
    return m;
}
// Starts the peak again from the memory resident now; false where the system does not allow it.
bool resetResidentPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace

// A text of 32 million characters (64 MB) read from a project takes about its own size at its peak: it
// goes from the file straight into its string, with no window grown to hold it and no copy made after.
TEST_F(ProjectBigSheet, ALongTextIsReadStraightIntoItsCell)
{
    constexpr qsizetype Units = qsizetype(1) << 25;
    const QString text(Units, u'x');
    // A sheet of no window (a window would lay the text out to show it).
    grid::SheetModel sheet;
    sheet.setText(1, 1, text);
    sheet.setText(1, 2, QStringLiteral("after"));
    const QString p = path("long text.orx");
    writeFile(p, project::writeProject({ { "4", QStringLiteral("WorkSheet 1"), {}, {}, {}, &sheet } }));
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString error;
    std::vector<project::LoadedParts> loaded;
    if (!resetResidentPeak() || residentMemory().peak < 0)
        GTEST_SKIP() << "the system does not tell the peak of resident memory";
    const qint64 before = residentMemory().now;
    ASSERT_TRUE(project::readProjectFile(f.handle(), &error, &loaded, {})) << error.toStdString();
    const qint64 peak = residentMemory().peak - before;
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].grid->text(1, 1), text);
    EXPECT_EQ(loaded[0].grid->text(1, 2), QStringLiteral("after"));
    EXPECT_LT(peak, 2 * Units + Units / 2)
        << peak / (1 << 20) << " MB at the peak for a text of " << 2 * Units / (1 << 20) << " MB";
}

// Memory running out while the file is written (a sheet's writer allocates as it goes, inside libzip's
// writing) fails the save like any other failure: the reason is said and the old file stays.
TEST_F(ProjectBigSheet, MemoryRunningOutWhileTheFileIsWrittenKeepsTheOldFile)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // A text of 50 million characters, in a row the window does not show (it would lay the text out):
    // the writer's piece for it is the one large allocation of the save.
    sheet().setMaxRows(5000);
    sheet().setText(1, 5000, QString(50000000, u'x'));
    ASSERT_EQ(sheet().text(1, 5000).size(), 50000000);
    const QString p = path("kept.orx");
    saveKnown(p);
    ASSERT_TRUE(ordered.calls.empty());
    const QByteArray old = bytesOf(p);
    sheet().setText(1, 2, QStringLiteral("not saved"));
    auto saveWithLittleMemory = [&] {
        const qint64 inUse = qint64(basic::readMemory().addressSpaceInUse);
        rlimit limit {};
        limit.rlim_cur = limit.rlim_max = rlim_t(inUse + 64 * 1024 * 1024);
        ::setrlimit(RLIMIT_AS, &limit);
        saveKnown(p);
        const QString said = ordered.calls.empty() ? QString() : ordered.calls.back().text;
        std::fputs(said.toLocal8Bit().constData(), stderr);
        const bool kept = ordered.calls.size() == 1
            && said.startsWith(QStringLiteral("The project file could not be saved:"))
            && said.endsWith(QStringLiteral("there is not enough memory to write the file"))
            && bytesOf(p) == old
            && QDir(folder.path()).entryList(QDir::Files | QDir::Hidden) == QStringList { "kept.orx" };
        std::_Exit(kept ? 0 : 1);
    };
    EXPECT_EXIT(saveWithLittleMemory(), ::testing::ExitedWithCode(0), "");
}

// A picture cell whose format carries a picture of a few kilobytes (4,000 Base64 characters and more, where
// the reader takes room for a long value at once) opens through File > Open in either form of the sheet, the
// packed form File > Save writes and the XML form, and its cell shows what it showed before.
TEST_F(ProjectBigSheet, APictureOfSomeKilobytesInACellsFormatComesBackAsItWasShown)
{
    // A picture of noise, which does not compress: its PNG is about 3 KB, its Base64 over 4,100 characters.
    QImage noise(32, 32, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            noise.setPixel(x, y, 0xFF000000u | (seed >> 8));
        }
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && noise.save(&buffer, "PNG"));
    ASSERT_GT(png.toBase64().size(), 4100);
    sheet().setRowHeight(2, 60);
    sheet().setColWidth(2, 20);
    sheet().setCellType(grid::Block::cell(2, 2), grid::CellType::pictureOf(png));
    sheet().setText(1, 1, QStringLiteral("X1"));
    const QString caption = doc->caption();
    // The cell as drawn, and the sheet's view around it.
    auto shown = [&](grid::SheetModel* s) {
        shell::OrvexDoc* window = nullptr;
        for (shell::DocumentWindow* w : main->documentWindows())
            if (auto* d = qobject_cast<shell::OrvexDoc*>(w); d && d->OrvexSheet() == s)
                window = d;
        auto* view = window ? window->findChild<grid::SheetView*>() : nullptr;
        if (!view)
            return QImage();
        view->resize(400, 300);
        QApplication::processEvents();
        const QRect cell = view->visualRect(view->model()->index(1, 1));
        return view->viewport()->grab(cell).toImage();
    };
    const QImage before = shown(&sheet());
    ASSERT_FALSE(before.isNull());
    // The picture is drawn there: the cell holds many colours, not a blank box.
    std::set<QRgb> colours;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            colours.insert(before.pixel(x, y));
    ASSERT_GT(colours.size(), 100u);

    const QString packed = path("picture packed.orx");
    const QString xml = path("picture xml.orx");
    writeFile(xml, project::writeProject({ { "4", caption, sheet().save(), {}, {}, nullptr } }));
    saveKnown(packed);
    ASSERT_TRUE(ordered.calls.empty()) << messages();
    for (const QString& p : { packed, xml }) {
        SCOPED_TRACE(p.toStdString());
        ASSERT_TRUE(reopen(p));
        ASSERT_NO_FATAL_FAILURE(expectOnlyTheClosingQuestion());
        grid::SheetModel* back = openSheet(caption);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->cellType(2, 2).picture, png);
        EXPECT_TRUE(shown(back) == before) << "the picture's cell is drawn differently";
    }
}
