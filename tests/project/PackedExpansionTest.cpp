// Cells that a packed sheet makes from few or no bytes of its own (a column of one number, texts that come
// again) through File > Save and File > Open: they come back as they were, and the reading and writing
// of them ask whether to go on as the cells are made, so that Cancel stops them there.
#include "ProjectSafetyFixture.h"

#include "project/ProjectFile.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <functional>
#include <vector>

class PackedExpansion : public ProjectSafetyFixture {
protected:
    // A sheet of `cols` columns of `rows` rows, each column one number all the way down, as a paste
    // of one value leaves it: 8 bytes a cell in memory, a few bytes a column in the file.
    static void fillConstantColumns(grid::SheetModel& m, int cols, int rows)
    {
        m.setMaxRows(rows);
        m.setMaxCols(cols);
        const std::vector<double> column(size_t(rows), 74.5);
        for (int c = 1; c <= cols; ++c)
            m.setNumbers(c, 1, column);
    }
    // A sheet of one column of `rows` rows cycling through ten part numbers.
    static void fillRepeatedTexts(grid::SheetModel& m, int rows)
    {
        m.setMaxRows(rows);
        for (int r = 1; r <= rows; ++r)
            m.setText(1, r, QStringLiteral("P-%1").arg(r % 10));
    }
    // The project of one worksheet holding the sheet, written as Save writes it.
    void writeSheetProject(const QString& p, const grid::SheetModel& m)
    {
        QString error;
        const QByteArray bytes
            = project::writeProject({ { "4", QStringLiteral("WorkSheet 1"), {}, {}, {}, &m } }, &error);
        ASSERT_FALSE(bytes.isEmpty()) << error.toStdString();
        writeFile(p, bytes);
    }
    // Reads the project as File > Open does, asking `keepGoing`; whether it was read.
    static bool readAsking(const QString& p, const std::function<bool()>& keepGoing, QString& error)
    {
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        std::vector<project::LoadedParts> loaded;
        return project::readProjectFile(f.handle(), &error, &loaded, keepGoing).has_value();
    }
};

// A sheet of more short texts than the repeat slots hold, some of which come again after their slot
// was taken by a later text, saves and reopens with every cell as it was typed: a repeat names only a
// text still in its slot, and the reader keeps as many slots as the writer counts on.
TEST_F(PackedExpansion, TextsThatComeAgainAfterTheirSlotsWereTakenReopenAsTyped)
{
    struct Case {
        const char* what;
        std::vector<int> parts; // the part number of each row, from row 1
    };
    std::vector<Case> cases(2);
    cases[0].what = "6,007 part numbers cycled three times";
    for (int cycle = 0; cycle < 3; ++cycle)
        for (int k = 0; k < 6007; ++k)
            cases[0].parts.push_back(k);
    cases[1].what = "5,000 part numbers, then the last 4,000 again";
    for (int k = 0; k < 5000; ++k)
        cases[1].parts.push_back(k);
    for (int k = 1000; k < 5000; ++k)
        cases[1].parts.push_back(k);
    auto partText = [](int k) {
        char text[16];
        std::snprintf(text, sizeof text, "PN-%05d", k);
        return QString::fromLatin1(text);
    };
    const QString caption = doc->caption();
    grid::SheetModel* s = &sheet();
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s->clearRange(1, 1, s->maxCols(), s->maxRows(), true);
        s->setMaxRows(int(c.parts.size()));
        for (size_t i = 0; i < c.parts.size(); ++i)
            s->setText(1, int(i + 1), partText(c.parts[i]));
        const QString p = path(round++ == 0 ? "parts 1.orx" : "parts 2.orx");
        s = saveAndReopen(p, caption);
        ASSERT_NE(s, nullptr);
        int wrong = 0;
        int firstWrong = 0;
        for (size_t i = 0; i < c.parts.size(); ++i) {
            if (s->text(1, int(i + 1)) != partText(c.parts[i]) && wrong++ == 0)
                firstWrong = int(i + 1);
        }
        EXPECT_EQ(wrong, 0) << "first at row " << firstWrong << ": " << s->text(1, firstWrong).toStdString();
        EXPECT_EQ(s->dataRowCnt(), int(c.parts.size()));
    }
}

// Cells that need no bytes of their own in the file (a run of one number, a text named again) are read
// asking whether to go on as they are made, about every megabyte of them; told no, the reading stops
// at that question, long before the sheet is built, and says nothing.
TEST_F(PackedExpansion, OpenAsksAsCellsAreMadeAndStopsWhereItIsTold)
{
    struct Case {
        const char* what;
        std::function<void(grid::SheetModel&)> fill;
    };
    const Case cases[] = {
        { "four columns of one number a million rows long",
            [](grid::SheetModel& m) { fillConstantColumns(m, 4, 1000000); } },
        { "300,000 rows of ten part numbers", [](grid::SheetModel& m) { fillRepeatedTexts(m, 300000); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString p = path("made.orx");
        qint64 weight = 0; // what the cells take once read, as the reading charges them
        {
            grid::SheetModel m;
            c.fill(m);
            weight = m.packedWeight();
            ASSERT_NO_FATAL_FAILURE(writeSheetProject(p, m));
        }
        ASSERT_GT(weight, qint64(8) << 20);
        ASSERT_LT(QFile(p).size(), 64 * 1024) << "the cells take almost no bytes of the file";
        int asked = 0;
        QString error;
        EXPECT_TRUE(readAsking(
            p, [&] { return ++asked > 0; }, error))
            << error.toStdString();
        EXPECT_GE(asked, weight >> 21)
            << "a question at least every 2 MB of the " << weight << " bytes of cells";
        // No at the third question: the reading ends there, nothing read and nothing said.
        int stoppedAt = 0;
        EXPECT_FALSE(readAsking(
            p, [&] { return ++stoppedAt < 3; }, error));
        EXPECT_EQ(stoppedAt, 3);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
}

// Saving such a sheet asks whether to go on as its cells are walked, not only as packed bytes come out
// (a million rows of one number pack to a few bytes); told no, the save stops there and leaves no file.
// A window whose sheet is packed into its part archive before the file is written asks as well.
TEST_F(PackedExpansion, SaveAsksAsCellsAreWalkedAndStopsWhereItIsTold)
{
    grid::SheetModel m;
    fillConstantColumns(m, 4, 1000000);
    const QString p = path("walked.orx");
    auto saveAsking = [&](const std::function<bool()>& keepGoing, QString& error) {
        project::ProjectWriter writer;
        return writer.add({ "4", QStringLiteral("WorkSheet 1"), {}, {}, {}, &m }, &error)
            && writer.finishTo(p, keepGoing, &error);
    };
    int asked = 0;
    QString error;
    ASSERT_TRUE(saveAsking([&] { return ++asked > 0; }, error)) << error.toStdString();
    EXPECT_LT(QFile(p).size(), 64 * 1024);
    // Four million cells: a question at least every 256 K of them.
    EXPECT_GE(asked, 16);
    QFile::remove(p);
    int stoppedAt = 0;
    EXPECT_FALSE(saveAsking([&] { return ++stoppedAt < 3; }, error));
    EXPECT_EQ(stoppedAt, 3);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // A result window: its sheet and its chart go into a part archive as the window is added.
    const QByteArray chart
        = resultWindow(QStringLiteral("Histogram"), QStringLiteral("N"))->DataChartView()->model().save();
    const project::SavedWindow result { "2", QStringLiteral("Histogram"), {}, chart, {}, &m };
    asked = 0;
    {
        project::ProjectWriter writer;
        EXPECT_TRUE(writer.add(result, &error, [&] { return ++asked > 0; })) << error.toStdString();
    }
    EXPECT_GE(asked, 16);
    stoppedAt = 0;
    project::ProjectWriter writer;
    EXPECT_FALSE(writer.add(result, &error, [&] { return ++stoppedAt < 3; }));
    EXPECT_EQ(stoppedAt, 3);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

// A long text read in pieces into its cell has each lone surrogate replaced, as the XML form reads it,
// wherever the piece that holds it stands; a pair, even one the pieces' border cuts, comes back as it was.
TEST_F(PackedExpansion, LoneSurrogatesOfLongTextsAreReplacedWhicheverPieceHoldsThem)
{
    const QChar lone(char16_t(0xDC00));
    const QString pair = QString::fromUtf8("\xf0\x9f\x98\x80");
    // A text past the first piece of 16 M characters (32 MB) is read in two.
    constexpr qsizetype Long = (qsizetype(1) << 24) + 100;
    struct Case {
        const char* what;
        qsizetype length;
        qsizetype at; // where the surrogate goes
        QString put;
        QString expected;
    };
    const Case cases[] = {
        { "a lone half in a text of one piece", 100, 50, lone, QString(QChar::ReplacementCharacter) },
        { "a lone half in the second piece", Long, Long - 10, lone, QString(QChar::ReplacementCharacter) },
        { "a pair across the pieces' border", Long, (qsizetype(1) << 24) - 1, pair, pair },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString text(c.length, u'x');
        text.replace(c.at, c.put.size(), c.put);
        QString expected = text;
        expected.replace(c.at, c.put.size(), c.expected);
        QByteArray part;
        {
            grid::SheetModel m;
            m.setText(1, 1, text);
            text.clear();
            part = m.savePacked();
        }
        grid::SheetModel back;
        QString error;
        ASSERT_TRUE(back.load(part, &error)) << error.toStdString();
        EXPECT_TRUE(back.text(1, 1) == expected);
    }
}

// A sheet in the XML form whose one cell holds a long text asks whether to go on while that text is
// read, about every megabyte of it, and while a very long one is copied into its cell, every 4 M
// characters; told no, it stops there and says so, without a second reading.
TEST_F(PackedExpansion, AnXmlSheetAsksWhileALongTextIsRead)
{
    struct Case {
        const char* what;
        qsizetype length;
        int leastQuestions;
    };
    const Case cases[] = {
        { "8 M characters", qsizetype(8) << 20, 7 },
        // 16 M characters and more are copied in parts of 4 M: four questions more than its megabytes.
        { "20 M characters", qsizetype(20) << 20, 19 + 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray xml;
        {
            grid::SheetModel m;
            m.setText(1, 1, QString(c.length, u'x'));
            xml = m.save();
        }
        int asked = 0;
        grid::SheetModel back;
        QString error;
        ASSERT_TRUE(back.load(xml, &error, nullptr, [&] { return ++asked > 0; })) << error.toStdString();
        EXPECT_EQ(back.text(1, 1).size(), c.length);
        EXPECT_GE(asked, c.leastQuestions);
        // Told no at the last question, the reading stops there.
        int stoppedAt = 0;
        EXPECT_FALSE(back.load(xml, &error, nullptr, [&] { return ++stoppedAt < asked; }));
        EXPECT_EQ(stoppedAt, asked);
        EXPECT_EQ(error, QStringLiteral("the reading was stopped"));
        EXPECT_EQ(back.text(1, 1).size(), c.length);
    }
}
