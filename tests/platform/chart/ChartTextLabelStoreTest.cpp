// A chart's text labels kept compact: what is put in is what is read back, whatever was changed or removed
// on the way, and a chart read from a file of a million labels keeps each in the room of its point and its
// texts, not in a label's own strings.
#include "HeapInUse.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartTextLabels.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace chart;

namespace {

// Label i of a run of labels of few looks: a text of its own or none, a look of four in turn (a
// background, a font, an anchor, or none of them).
ChartLabel nthLabel(int i)
{
    ChartLabel l;
    l.name = i % 3 ? QStringLiteral("Label%1").arg(i) : QString();
    l.text = i % 5 ? QStringLiteral("Lot %1 (%2%)").arg(i).arg(i % 7) : QString();
    l.group = 1 + i % 2;
    l.series = i % 11;
    l.point = i;
    switch (i % 4) {
    case 1:
        l.hasBackground = true;
        l.backgroundColor = rgb(255, 235, 205);
        break;
    case 2:
        l.font = FontSpec { QStringLiteral("Courier New"), 11.5, true, false, true, false };
        break;
    case 3:
        l.anchor = Anchor::East | Anchor::South;
        l.offset = -7.25;
        l.rotation = TextRotation::Rotate90;
        break;
    default:
        break;
    }
    return l;
}

void expectSame(const TextLabels& store, const std::vector<ChartLabel>& kept)
{
    ASSERT_EQ(store.size(), kept.size());
    for (size_t k = 0; k < kept.size(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(store[k], kept[k]);
        EXPECT_EQ(store.text(k), kept[k].text);
        EXPECT_EQ(store.name(k), kept[k].name);
        EXPECT_EQ(store.group(k), kept[k].group);
        EXPECT_EQ(store.mayShow(k), kept[k].isShowing && !kept[k].text.isEmpty());
    }
}

QByteArray chartOfLabels(const QByteArray& label, int count)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><OrvexChart version=\"1\">";
    xml.reserve(xml.size() + label.size() * count + 16);
    for (int i = 0; i < count; ++i)
        xml += label;
    return xml + "</OrvexChart>";
}

} // namespace

// Labels added, changed (texts, looks, points) and removed read back as a plain list of the same labels
// changed alike reads them, in the models' equality and their file.
TEST(ChartTextLabelStore, LabelsReadBackAsPutInWhateverChangedOnTheWay)
{
    TextLabels store;
    std::vector<ChartLabel> kept;
    for (int i = 0; i < 200; ++i) {
        store.append(nthLabel(i));
        kept.push_back(nthLabel(i));
    }
    expectSame(store, kept);
    const struct {
        const char* what;
        void (*change)(ChartLabel&);
    } changes[] = {
        { "hidden", [](ChartLabel& l) { l.isShowing = false; } },
        { "a longer text", [](ChartLabel& l) { l.text += QStringLiteral(" and more"); } },
        // Texts long enough that those no label reads any more are soon let go.
        { "a long text",
            [](ChartLabel& l) { l.text = QString(300, QChar(u'x')) + QString::number(l.point); } },
        { "another long text", [](ChartLabel& l) { l.text = QString(300, QChar(u'y')) + l.name; } },
        { "no text", [](ChartLabel& l) { l.text.clear(); } },
        { "renamed", [](ChartLabel& l) { l.name = QStringLiteral("renamed"); } },
        { "moved", [](ChartLabel& l) { l.point += 1000; } },
        { "turned", [](ChartLabel& l) { l.rotation = TextRotation::Rotate270; } },
        { "in another font", [](ChartLabel& l) { l.font.size = 30; } },
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        for (size_t k = 3; k < kept.size(); k += 7) {
            c.change(kept[k]);
            store.set(k, kept[k]);
        }
        expectSame(store, kept);
    }
    for (size_t k : { size_t(0), size_t(57), size_t(197) }) { // the first, one between, the last
        store.erase(k);
        kept.erase(kept.begin() + std::ptrdiff_t(k));
    }
    expectSame(store, kept);

    ChartModel m;
    for (const ChartLabel& l : kept)
        m.addLabel(l);
    ChartModel back;
    QString error;
    ASSERT_TRUE(back.load(m.save(), &error)) << error.toStdString();
    EXPECT_TRUE(back == m);
    expectSame(back.labels(), kept);
    store.clear();
    expectSame(store, {});
}

// A label whose text is changed over and over keeps only its last text: the texts no label reads any more
// are let go once they are many.
TEST(ChartTextLabelStore, TextsChangedOverAndOverAreLetGo)
{
    const QuietHeap quiet;
    TextLabels store;
    ChartLabel l = nthLabel(1);
    store.append(l);
    const qint64 before = qint64(heapInUse());
    for (int i = 0; i < 20000; ++i) {
        l.text = QString(1000, QChar(u'a' + i % 26));
        store.set(0, l);
    }
    EXPECT_EQ(store[0], l);
    // 20,000 texts of 2,000 bytes were written: 40 MB kept would be all of them.
    EXPECT_LT(qint64(heapInUse()) - before, qint64(1) << 20);
}

// A million labels read from a chart's XML keep, each, its point and where its texts stand: no more than
// 32 bytes a label beside their texts' units (a label of its own strings and look took 136), and no more
// was taken while they were read than was charged and what the bytes are charged.
TEST(ChartTextLabelStore, AMillionLabelsReadFromAFileTakeTheRoomOfTheirPointsAndTexts)
{
    constexpr int N = 1000000;
    const struct {
        const char* what;
        QByteArray label;
        qint64 units; // of each label's texts
    } cases[] = {
        { "empty", "<Label/>", 0 },
        { "a letter at a point", "<Label text=\"l\" point=\"7\"/>", 1 },
        { "as the writer writes them",
            "<Label name=\"L\" text=\"t\" group=\"1\" series=\"1\" point=\"3\" anchor=\"0\" offset=\"0\" "
            "rotation=\"1\" isShowing=\"1\" hasBackground=\"0\" backgroundColor=\"16777215\" "
            "borderType=\"1\" borderWidth=\"1\"><Font name=\"Arial\" size=\"9\" bold=\"0\" italic=\"0\" "
            "underline=\"0\" strikethrough=\"0\"/></Label>",
            2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray xml = chartOfLabels(c.label, N);
        const QuietHeap quiet;
        const qint64 before = qint64(heapInUse());
        qint64 peak = 0;
        ChartModel m;
        ChartModel::UnpackAllowance charged;
        QString error;
        ASSERT_TRUE(m.load(xml, &error, &charged, [&] {
            peak = std::max(peak, qint64(heapInUse()) - before);
            return true;
        })) << error.toStdString();
        const qint64 kept = qint64(heapInUse()) - before;
        ASSERT_EQ(m.labelCount(), N);
        EXPECT_LE(kept, N * (32 + 2 * c.units)) << kept << " bytes kept";
        EXPECT_LE(peak, charged.used + 3 * xml.size())
            << peak << " bytes taken, " << charged.used << " charged";
        EXPECT_GE(charged.used, kept);
        ChartModel one;
        ASSERT_TRUE(one.load(chartOfLabels(c.label, 1)));
        EXPECT_EQ(m.label(N), one.label(1));
    }
}
