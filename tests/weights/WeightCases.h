// Tests and the weights table: honest projects of every kind, made by the program's own models and
// writer, for what Open charges them against what opening them takes.
#pragma once

#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartTypes.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetTypes.h"
#include "project/ProjectFile.h"

#include <QString>
#include <QStringEncoder>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace weights {

// A chart of one group of `series` series of `points` points each, of the chart type given, y only or
// with its own x (ascending, or running back and forth); its numbers short (small whole numbers) or
// with their decimals.
enum class OwnX { None, Ascending, BackAndForth };
inline chart::ChartModel seriesChart(int type, int series, int points, OwnX ownX, bool shortNumbers = false)
{
    chart::ChartModel m;
    chart::ChartGroup& g = m.group(1);
    g.setChartType(type);
    g.setNumSeries(series);
    for (int s = 1; s <= series; ++s) {
        std::vector<double> y(static_cast<size_t>(points)), x(static_cast<size_t>(points));
        for (int i = 0; i < points; ++i) {
            y[size_t(i)]
                = shortNumbers ? double((i * 7 + s) % 10) : double((qint64(i) * 7919 + s) % 100003) / 7.0;
            const qint64 back = qint64(i) * 104729 % points;
            x[size_t(i)] = shortNumbers      ? double(ownX == OwnX::BackAndForth ? back % 10 : i)
                : ownX == OwnX::BackAndForth ? double(back) / 3.0
                                             : double(i) / 3.0;
        }
        g.assignY(s, std::move(y));
        if (ownX != OwnX::None)
            g.assignX(s, std::move(x));
    }
    return m;
}

// cols columns of rows numbers each: numbers of a few digits, or of fifteen significant digits.
inline void fillNumbers(grid::SheetModel& s, int cols, int rows, bool longNumbers = false)
{
    s.setMaxRows(std::max(rows, s.maxRows()));
    s.setMaxCols(std::max(cols, s.maxCols()));
    std::vector<double> v(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i)
        v[size_t(i)] = longNumbers ? 1000.0 + double(i % 9973) / 7.0 : double(i % 9973) / 8.0;
    for (int c = 1; c <= cols; ++c)
        s.setNumbers(c, 1, v);
}

// Our writer's XML of a sheet in UTF-16 (little-endian, with a byte order mark), as a tool that
// re-encodes it writes it.
inline QByteArray inUtf16(const QByteArray& xml)
{
    QString text = QString::fromUtf8(xml);
    text.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"UTF-16\""));
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

// A project of one or more windows; the windows a case makes refer to the charts and sheets it keeps in
// the containers it is given.
struct Case {
    std::string kind;
    std::function<std::vector<project::SavedWindow>(
        std::deque<chart::ChartModel>&, std::deque<grid::SheetModel>&)>
        make;
};

// A project of one worksheet that fill makes, packed or in the XML form.
inline Case sheetCase(std::string kind, bool xml, std::function<void(grid::SheetModel&)> fill)
{
    return { std::move(kind), [=](std::deque<chart::ChartModel>&, std::deque<grid::SheetModel>& sheets) {
                sheets.emplace_back();
                fill(sheets.back());
                project::SavedWindow w { "0", "Sheet", {}, {}, {}, nullptr };
                if (xml)
                    w.grid = sheets.back().save();
                else
                    w.gridSheet = &sheets.back();
                return std::vector<project::SavedWindow> { w };
            } };
}

// Honest projects of every kind, of about N points or cells each.
inline std::vector<Case> honestCases(const int N)
{
    using chart::ChartModel;
    using Charts = std::deque<ChartModel>;
    using Sheets = std::deque<grid::SheetModel>;
    // A window of kind "1" of the chart, in the packed form or the XML form.
    auto chartWindow = [](const ChartModel& m, bool xml, const QString& caption = QStringLiteral("Chart")) {
        project::SavedWindow w { "1", caption, {}, {}, {}, nullptr };
        if (xml)
            w.chartOne = m.save();
        else
            w.chartOneModel = &m;
        return w;
    };
    std::vector<Case> cases;
    for (const bool xml : { false, true }) {
        const char* form = xml ? " (XML)" : " (packed)";
        auto one = [&](std::string kind, std::function<ChartModel()> make) {
            cases.push_back({ kind + form, [=](Charts& charts, Sheets&) {
                                 charts.push_back(make());
                                 return std::vector<project::SavedWindow> { chartWindow(charts.back(), xml) };
                             } });
        };
        const int n = xml ? N / 4 : N;
        namespace ChartType = chart::ChartType;
        one("line, y only", [=] { return seriesChart(ChartType::Plot, 1, n, OwnX::None); });
        one("line, own x", [=] { return seriesChart(ChartType::Plot, 1, n, OwnX::Ascending); });
        one("line, x back and forth", [=] { return seriesChart(ChartType::Plot, 1, n, OwnX::BackAndForth); });
        // Drawing takes more than reading the short numbers did.
        one("line, x back and forth, short numbers",
            [=] { return seriesChart(ChartType::Plot, 1, n, OwnX::BackAndForth, true); });
        // Points without an x of their own stand at their numbers, after an own x beyond them.
        one("line, own x at its first point only", [=] {
            ChartModel m = seriesChart(ChartType::Plot, 1, n, OwnX::None);
            m.group(1).setX(1, 1, double(n));
            return m;
        });
        // Series without an x of their own take series 1's, back and forth.
        one("ten series on the first's x back and forth", [=] {
            ChartModel m = seriesChart(ChartType::Plot, 10, n / 10, OwnX::BackAndForth);
            for (int s = 2; s <= 10; ++s)
                m.group(1).assignX(s, {});
            return m;
        });
        one("many series of repeated values", [=] {
            ChartModel m;
            m.group(1).setNumSeries(n / 2000);
            for (int s = 1; s <= n / 2000; ++s)
                m.group(1).fillY(s, 1000, 70.0 + s % 10);
            return m;
        });
        one("one repeated value", [=] {
            ChartModel m;
            m.group(1).setNumSeries(1);
            m.group(1).fillY(1, n, 74.5);
            return m;
        });
        one("many series", [=] { return seriesChart(ChartType::Plot, 1000, n / 1000, OwnX::None); });
        one("bars in order", [=] { return seriesChart(ChartType::Bar, 1, n, OwnX::None); });
        one("bars out of order", [=] { return seriesChart(ChartType::Bar, 1, n, OwnX::BackAndForth); });
        one("point and value labels", [=] {
            ChartModel m = seriesChart(ChartType::Plot, 1, n / 10, OwnX::None);
            QStringList labels;
            for (int i = 0; i < n / 10; ++i)
                labels << QStringLiteral("S%1").arg(i);
            m.group(1).pointLabels() = labels;
            for (int i = 0; i < n / 10; ++i)
                m.axis(1).addValueLabel(i * 0.5, QStringLiteral("L%1").arg(i));
            return m;
        });
        // Symbols of a colour a series, of the largest size the properties dialog offers: more looks than
        // the pictures' cache of every window holds, which take most of what the chart takes.
        one("symbols of a colour a series", [=] {
            ChartModel m = seriesChart(ChartType::Plot, 2000, 10, OwnX::None);
            for (int s = 1; s <= 2000; ++s)
                m.group(1).style(s).symbol = { chart::Shape::FilledCircle, 20, quint32(s) * 40503u };
            return m;
        });
        one("pie", [=] { return seriesChart(ChartType::Pie, 1, n / 1000, OwnX::None); });
        one("radar", [=] { return seriesChart(ChartType::Radar, 10, n / 40, OwnX::None); });
        one("high-low", [=] { return seriesChart(ChartType::HiLo, 2, n / 8, OwnX::None); });
        one("candle", [=] { return seriesChart(ChartType::Candle, 4, n / 16, OwnX::None); });
        one("text labels and markers", [=] {
            ChartModel m = seriesChart(ChartType::Plot, 1, 1000, OwnX::None);
            for (int i = 0; i < n / 100; ++i) {
                chart::ChartLabel l;
                l.text = QStringLiteral("label %1").arg(i);
                l.point = i % 1000 + 1;
                m.addLabel(l);
                m.marker(QStringLiteral("m%1").arg(i)).isShowing = true;
            }
            return m;
        });
    }
    cases.push_back({ "control window (packed)", [=](Charts& charts, Sheets& sheets) {
                         charts.push_back(seriesChart(chart::ChartType::Plot, 1, N / 2, OwnX::None));
                         charts.push_back(seriesChart(chart::ChartType::Plot, 1, N / 2, OwnX::None));
                         sheets.emplace_back();
                         sheets.back().setText(1, 1, QStringLiteral("UCL"));
                         project::SavedWindow w { "5", "Control", sheets.back().save(), {}, {}, nullptr };
                         w.chartOneModel = &charts[charts.size() - 2];
                         w.chartTwoModel = &charts.back();
                         return std::vector<project::SavedWindow> { w };
                     } });
    cases.push_back({ "control window (XML)", [=](Charts& charts, Sheets& sheets) {
                         charts.push_back(seriesChart(chart::ChartType::Plot, 1, N / 8, OwnX::None));
                         sheets.emplace_back();
                         sheets.back().setText(1, 1, QStringLiteral("UCL"));
                         const QByteArray xml = charts.back().save();
                         return std::vector<project::SavedWindow> { { "5", "Control", sheets.back().save(),
                             xml, xml, nullptr } };
                     } });
    // A chart's window whose grid is a sheet of numbers given in the packed form, as a tool writes it.
    cases.push_back(
        { "chart and packed grid window", [=](Charts& charts, Sheets& sheets) {
             charts.push_back(seriesChart(chart::ChartType::Plot, 1, 100, OwnX::None));
             sheets.emplace_back();
             fillNumbers(sheets.back(), 8, N / 8);
             project::SavedWindow w { "2", "Histogram", sheets.back().savePacked(), {}, {}, nullptr };
             w.chartOneModel = &charts.back();
             return std::vector<project::SavedWindow> { w };
         } });
    // Sheets of every kind, of about N cells (a small one of a few hundred), packed or in the XML form.
    for (const bool xml : { false, true }) {
        const char* form = xml ? " (XML)" : " (packed)";
        auto sheet = [&](std::string kind, std::function<void(grid::SheetModel&)> fill) {
            cases.push_back(sheetCase(kind + form, xml, std::move(fill)));
        };
        const int n = xml ? N / 4 : N;
        sheet("sheet of numbers", [=](grid::SheetModel& s) { fillNumbers(s, 8, n / 8); });
        sheet("sheet of long numbers", [=](grid::SheetModel& s) { fillNumbers(s, 8, n / 8, true); });
        sheet("small sheet", [=](grid::SheetModel& s) { fillNumbers(s, 4, 100); });
        sheet("sheet of many columns", [=](grid::SheetModel& s) { fillNumbers(s, 2000, n / 2000); });
        // Numbers carried to four decimals ("70.1200"), as instruments write them: numbers that keep the
        // decimals their texts show.
        sheet("sheet of numbers carried to decimals", [=](grid::SheetModel& s) {
            s.setMaxRows(n / 4);
            for (int c = 1; c <= 4; ++c)
                for (int r = 1; r <= n / 4; ++r)
                    s.setText(c, r, QString::number(70 + (r % 997) / 100.0, 'f', 4));
        });
        sheet("sheet of texts", [=](grid::SheetModel& s) {
            s.setMaxRows(n / 4);
            for (int r = 1; r <= n / 4; ++r) {
                s.setText(1, r, QStringLiteral("Lot %1").arg(r));
                s.setText(2, r, QStringLiteral("Operator %1").arg(r % 7));
            }
        });
        sheet("sheet of Base64 texts", [=](grid::SheetModel& s) {
            s.setMaxRows(n / 8);
            for (int r = 1; r <= n / 8; ++r)
                s.setText(1, r, QStringLiteral("Lot\x01%1").arg(r));
        });
        sheet("sheet of titles and formats", [=](grid::SheetModel& s) {
            fillNumbers(s, 4, n / 4);
            s.setColHeaderRows(2);
            for (int c = 1; c <= 4; ++c) {
                s.setText(c, grid::HeaderRow1, QStringLiteral("Title %1").arg(c));
                s.setText(c, grid::HeaderRow2, QStringLiteral("Unit %1").arg(c));
            }
            for (int r = 1; r <= 1000; ++r) {
                s.setFontBold(grid::Block { 1, r * 7, 2, r * 7 + 1 }, true);
                s.setBackColor(grid::Block { 3, r * 5, 4, r * 5 }, 0xffee00u + quint32(r));
            }
        });
    }
    // A sheet's XML in another encoding than UTF-8: read from the text it decodes to.
    cases.push_back({ "sheet of texts in UTF-16 (XML)",
        [=](Charts&, Sheets& sheets) {
            sheets.emplace_back();
            grid::SheetModel& s = sheets.back();
            s.setMaxRows(N / 16);
            for (int r = 1; r <= N / 16; ++r) {
                s.setText(1, r, QStringLiteral("Lot %1").arg(r));
                s.setNumber(2, r, r / 8.0);
            }
            return std::vector<project::SavedWindow> { { "0", "Sheet", inUtf16(s.save()), {}, {}, nullptr } };
        } });
    cases.push_back({ "20 chart windows", [=](Charts& charts, Sheets&) {
                         std::vector<project::SavedWindow> out;
                         for (int i = 0; i < 20; ++i) {
                             charts.push_back(seriesChart(chart::ChartType::Plot, 100, N / 2000, OwnX::None));
                             out.push_back(
                                 chartWindow(charts.back(), false, QStringLiteral("Chart %1").arg(i)));
                         }
                         return out;
                     } });
    // Windows of a few points and cells each: what they take is their windows'.
    auto smallWindows = [=](int charts, int sheets) {
        return [=](Charts& chartModels, Sheets& sheetModels) {
            std::vector<project::SavedWindow> out;
            for (int i = 0; i < std::max(charts, sheets); ++i) {
                if (i < charts) {
                    chartModels.push_back(seriesChart(chart::ChartType::Plot, 1, 10, OwnX::None));
                    out.push_back(chartWindow(chartModels.back(), false, QStringLiteral("Chart %1").arg(i)));
                }
                if (i < sheets) {
                    sheetModels.emplace_back();
                    sheetModels.back().setText(1, 1, QStringLiteral("Lot"));
                    sheetModels.back().setNumber(2, 1, 74.5);
                    project::SavedWindow w { "0", QStringLiteral("Sheet %1").arg(i), {}, {}, {}, nullptr };
                    w.gridSheet = &sheetModels.back();
                    out.push_back(w);
                }
            }
            return out;
        };
    };
    cases.push_back({ "one small chart window", smallWindows(1, 0) });
    cases.push_back({ "one small sheet window", smallWindows(0, 1) });
    cases.push_back({ "20 small chart windows", smallWindows(20, 0) });
    cases.push_back({ "20 small sheet windows", smallWindows(0, 20) });
    cases.push_back({ "1,000 small chart and sheet windows", smallWindows(500, 500) });
    // Chart windows of six series of ten points, each series in a look of its own (a colour each, of the
    // largest size the properties dialog offers): every window's looks go through the one cache of pictures.
    cases.push_back({ "200 small chart windows of six looks", [=](Charts& charts, Sheets&) {
                         std::vector<project::SavedWindow> out;
                         for (int i = 0; i < 200; ++i) {
                             charts.push_back(seriesChart(chart::ChartType::Plot, 6, 10, OwnX::None));
                             for (int s = 1; s <= 6; ++s)
                                 charts.back().group(1).style(s).symbol
                                     = { chart::Shape::FilledCircle, 20, quint32(6 * i + s) * 40503u };
                             out.push_back(
                                 chartWindow(charts.back(), false, QStringLiteral("Chart %1").arg(i)));
                         }
                         return out;
                     } });
    return cases;
}

// An XML sheet as another program writes it: cell by cell along each row, its attributes in another order
// than ours, an element a line (so Qt's reader reads it); numbers of three decimals, some of them ending
// in zeros ("12.050").
inline QByteArray otherWritersSheet(int cols, int rows)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrvexSheet version=\"1\" maxCols=\""
        + QByteArray::number(cols) + "\" maxRows=\"" + QByteArray::number(rows) + "\">\n";
    xml.reserve(qsizetype(cols) * rows * 44 + 256);
    char number[16];
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) {
            const int v = int((qint64(r) * 7919 + qint64(c) * 104729) % 100000);
            std::snprintf(number, sizeof number, "%d.%03d", v / 1000, v % 1000);
            xml += "  <Cell row=\"" + QByteArray::number(r) + "\" col=\"" + QByteArray::number(c)
                + "\" text=\"" + number + "\"/>\n";
        }
    xml += "</OrvexSheet>\n";
    return xml;
}

// Honest sheets whose cells their columns keep in pages of every kind: one-letter texts, numbers between
// texts, and numbers from another program, in one sheet or in many: about N / 5 cells a sheet (the sheet
// of another program's numbers 2.5 N, and `sheets` sheets of N / 100).
inline std::vector<Case> sheetStorageCases(const int N, const int sheets = 200)
{
    using Charts = std::deque<chart::ChartModel>;
    using Sheets = std::deque<grid::SheetModel>;
    std::vector<Case> cases;
    for (const bool xml : { false, true }) {
        const char* form = xml ? " (XML)" : " (packed)";
        auto sheet = [&](std::string kind, std::function<void(grid::SheetModel&)> fill) {
            cases.push_back(sheetCase(kind + form, xml, std::move(fill)));
        };
        const int rows = N / 20;
        sheet("sheet of one-letter texts", [=](grid::SheetModel& s) {
            s.setMaxRows(rows);
            for (int c = 1; c <= 4; ++c)
                for (int r = 1; r <= rows; ++r)
                    s.setText(c, r, QString(QChar(u'a' + (r + c) % 26)));
        });
        sheet("sheet of numbers between texts", [=](grid::SheetModel& s) {
            s.setMaxRows(rows);
            for (int c = 1; c <= 4; ++c)
                for (int r = 1; r <= rows; ++r) {
                    if (r % 2)
                        s.setNumber(c, r, double(r % 9973) / 8.0);
                    else
                        s.setText(c, r, QStringLiteral("n/a"));
                }
        });
    }
    cases.push_back({ "sheet of another program's numbers (XML)", [=](Charts&, Sheets&) {
                         return std::vector<project::SavedWindow> { { "0", "Sheet",
                             otherWritersSheet(8, int(qint64(N) * 5 / 16)), {}, {}, nullptr } };
                     } });
    cases.push_back(
        { std::to_string(sheets) + " sheets of another program's numbers (XML)", [=](Charts&, Sheets&) {
             std::vector<project::SavedWindow> out;
             const QByteArray xml = otherWritersSheet(8, N / 800);
             for (int i = 0; i < sheets; ++i)
                 out.push_back({ "0", QStringLiteral("Sheet %1").arg(i), xml, {}, {}, nullptr });
             return out;
         } });
    return cases;
}

// Sheets in the XML form no writer of ours writes, each element making something the sheet keeps: `many`
// row formats, hidden rows or row heights (in a sheet of as many rows), or four values, fonts and button
// texts of `chars` characters; in our writer's form (read by the sheet's own reader) or an element a line
// (Qt's reader).
inline std::vector<Case> craftedSheetCases(const int many, const int chars)
{
    using Charts = std::deque<chart::ChartModel>;
    using Sheets = std::deque<grid::SheetModel>;
    std::vector<Case> cases;
    const QByteArray longText(chars, 'x');
    auto crafted = [&](std::string kind, std::function<void(QByteArray&, int)> element, int count) {
        for (const bool lines : { false, true })
            cases.push_back(
                { kind + (lines ? " (XML, an element a line)" : " (XML)"), [=](Charts&, Sheets&) {
                     QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><OrvexSheet "
                                      "version=\"1\" maxCols=\"10\" maxRows=\""
                         + QByteArray::number(std::max(count, 100)) + "\">";
                     for (int i = 1; i <= count; ++i) {
                         element(xml, i);
                         if (lines)
                             xml += '\n';
                     }
                     xml += "</OrvexSheet>";
                     return std::vector<project::SavedWindow> { { "0", "Sheet", xml, {}, {}, nullptr } };
                 } });
    };
    crafted(
        "row formats",
        [](QByteArray& xml, int i) {
            xml += "<Format layer=\"row\" row=\"" + QByteArray::number(i) + "\" bold=\"1\"/>";
        },
        many);
    crafted(
        "hidden rows",
        [](QByteArray& xml, int i) { xml += "<HiddenRow row=\"" + QByteArray::number(i) + "\"/>"; }, many);
    crafted(
        "row heights",
        [](QByteArray& xml, int i) {
            xml += "<RowHeight row=\"" + QByteArray::number(i) + "\" height=\"20\"/>";
        },
        many);
    crafted(
        "value names of many characters",
        [longText](QByteArray& xml, int i) {
            xml += "<Value name=\"" + longText + QByteArray::number(i) + "\" text=\"1\"/>";
        },
        4);
    crafted(
        "font names of many characters",
        [longText](QByteArray& xml, int i) {
            xml += "<Format layer=\"column\" col=\"" + QByteArray::number(i) + "\" fontName=\"" + longText
                + "\"/>";
        },
        4);
    crafted(
        "button texts of many characters",
        [longText](QByteArray& xml, int i) {
            xml += "<Format layer=\"column\" col=\"" + QByteArray::number(i)
                + "\" cellKind=\"button\" buttonText=\"" + longText + "\"/>";
        },
        4);
    return cases;
}

} // namespace weights
