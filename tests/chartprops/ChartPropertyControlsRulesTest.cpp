// Input rules of the property dialog's typed boxes, and the colour popup on its own.
#include "TestSupport.h"

#include "chartprops/ChartPropertyControlsRules.h"
#include "chartprops/ColourPopup.h"
#include "platform/chart/ChartTypes.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"

#include <QPushButton>
#include <gtest/gtest.h>
#include <vector>

using namespace chartprops;

namespace {

struct SizeKeyCase {
    const char* before;
    int key;
    SizeKeyResult::Action action;
    int size;
};

} // namespace

// Marker size box, 2 to 20: Enter applies a whole number in range; Enter below the range or on a text
// that is not one number refuses; any key while the box holds more than 20 refuses.
TEST(ChartPropertyControlsRules, SymbolSizeKeys)
{
    const std::vector<SizeKeyCase> cases {
        { "2", 13, SizeKeyResult::Apply, 2 },
        { "20", 13, SizeKeyResult::Apply, 20 },
        { " 7 ", 13, SizeKeyResult::Apply, 7 },
        { "2.5", 13, SizeKeyResult::Apply, 2 }, // half to even
        { "3.5", 13, SizeKeyResult::Apply, 4 },
        { "1", 13, SizeKeyResult::Refuse, 0 },
        { "", 13, SizeKeyResult::Refuse, 0 },
        { "abc", 13, SizeKeyResult::Refuse, 0 },
        { "5x", 13, SizeKeyResult::Refuse, 0 }, // leading number in range, but not one number
        { "25", '1', SizeKeyResult::Refuse, 0 },
        { "25", 8, SizeKeyResult::Refuse, 0 },
        { "25", 13, SizeKeyResult::Refuse, 0 },
        { "7", '3', SizeKeyResult::Nothing, 0 },
        { "", 'a', SizeKeyResult::Nothing, 0 },
        { "1", '2', SizeKeyResult::Nothing, 0 },
    };
    for (const SizeKeyCase& c : cases) {
        const SizeKeyResult r = sizeKey(QString::fromLatin1(c.before), c.key, SymbolSizeLow, SymbolSizeHigh);
        EXPECT_EQ(r.action, c.action) << c.before << " key " << c.key;
        if (c.action == SizeKeyResult::Apply) {
            EXPECT_EQ(r.size, c.size) << c.before;
        }
    }
}

// Typed line widths stop at 10: the text 12 is refused at the next key, 15 with Enter too.
TEST(ChartPropertyControlsRules, LineWidthKeys)
{
    EXPECT_EQ(sizeKey("12", '3', LineSizeLow, LineSizeTypedHigh).action, SizeKeyResult::Refuse);
    EXPECT_EQ(sizeKey("15", 13, LineSizeLow, LineSizeTypedHigh).action, SizeKeyResult::Refuse);
    EXPECT_EQ(sizeKey("0", 13, LineSizeLow, LineSizeTypedHigh).action, SizeKeyResult::Refuse);
    EXPECT_EQ(sizeKey("0", '4', LineSizeLow, LineSizeTypedHigh).action, SizeKeyResult::Nothing);
    EXPECT_EQ(sizeKey("10", 13, LineSizeLow, LineSizeTypedHigh).size, 10);
    EXPECT_FALSE(acceptedSize("21", LineSizeLow, LineSizeListHigh));
    EXPECT_EQ(acceptedSize("15", LineSizeLow, LineSizeListHigh), 15);
    EXPECT_FALSE(acceptedSize("", LineSizeLow, LineSizeListHigh));
}

// Pie offsets: 0..50 for the slice, -50..50 for the label; a text that is not a number takes the lower bound.
TEST(ChartPropertyControlsRules, PieNumberGuards)
{
    struct Case {
        const char* text;
        int low, high;
        const char* replaced; // nullptr: the text stands
    };
    const std::vector<Case> cases {
        { "75", 0, 50, "50" },
        { "-3", 0, 50, "0" },
        { "0", 0, 50, nullptr },
        { "50", 0, 50, nullptr },
        { "12.5", 0, 50, nullptr },
        { "", 0, 50, "0" },
        { "60", -50, 50, "50" },
        { "-70", -50, 50, "-50" },
        { "-50", -50, 50, nullptr },
        { "", -50, 50, "-50" },
        { "-", -50, 50, "-50" },
        { "12abc", -50, 50, "-50" },
    };
    for (const Case& c : cases) {
        const std::optional<QString> r = boundedNumberText(QString::fromLatin1(c.text), c.low, c.high);
        if (c.replaced)
            EXPECT_EQ(r, std::optional<QString>(QString::fromLatin1(c.replaced))) << c.text;
        else
            EXPECT_FALSE(r) << c.text;
    }
}

TEST(ChartPropertyControlsRules, LabelAngleGuard)
{
    for (const char* stays : { "90", "270", "90.0", "None" })
        EXPECT_FALSE(guardedAngleText(QString::fromLatin1(stays))) << stays;
    for (const char* none : { "45", "abc", "", "0" })
        EXPECT_EQ(guardedAngleText(QString::fromLatin1(none)), std::optional<QString>("None")) << none;
    EXPECT_EQ(angleTextForRotation(2), std::optional<QString>("90"));
    EXPECT_EQ(angleTextForRotation(3), std::optional<QString>("270"));
    EXPECT_EQ(angleTextForRotation(1), std::optional<QString>("None"));
    EXPECT_FALSE(angleTextForRotation(4));
}

TEST(ChartPropertyControlsRules, BoundTexts)
{
    EXPECT_TRUE(boundTextIsNumeric(" -12.5 "));
    EXPECT_FALSE(boundTextIsNumeric("5abc"));
    EXPECT_FALSE(boundTextIsNumeric(""));
    EXPECT_FALSE(boundsInOrder("3", "3"));
    EXPECT_TRUE(boundsInOrder("2.9", "3"));
    EXPECT_EQ(restoredBoundText("007.50"), "7.5");
    EXPECT_EQ(restoredBoundText("abc"), "0");
}

// The palette by row and column (hex red-green-blue); the value keeps red in the lowest byte.
TEST(ChartPropertyControlsRules, PaletteEntries)
{
    EXPECT_EQ(ChartColorPalette[0], chart::White);
    EXPECT_EQ(ChartColorPalette[17], chart::rgb(255, 0, 0));
    EXPECT_EQ(ChartColorPalette[18], 33023u); // FF8000
    EXPECT_EQ(ChartColorPalette[40], chart::Black);
    EXPECT_EQ(ChartColorPalette[42], chart::rgb(0x80, 0x40, 0x40));
    EXPECT_EQ(ChartColorPalette[47], chart::rgb(0x40, 0x00, 0x40));
}

class ColourPopupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::setPrompter(&prompter);
        ui::setDialogRunner(&runner);
    }
    void TearDown() override
    {
        ui::setPrompter(nullptr);
        ui::setDialogRunner(nullptr);
    }
    // Shows a popup for target and runs script on it; returns what it applied.
    std::vector<std::pair<int, quint32>> show(
        std::optional<int> target, std::function<void(ChartColor*)> script)
    {
        std::vector<std::pair<int, quint32>> applied;
        ChartColor popup(
            nullptr, target, chart::rgb(1, 2, 3), [&](int t, quint32 c) { applied.emplace_back(t, c); });
        runner.expect("ChartColor", [&](QDialog* d) { script(static_cast<ChartColor*>(d)); });
        ui::showModal(&popup);
        return applied;
    }
    ui::ScriptedPrompter prompter;
    ui::ScriptedDialogRunner runner;
};

TEST_F(ColourPopupTest, PaletteClickAppliesAndCloses)
{
    bool stillOpen = true;
    const auto applied = show(3, [&](ChartColor* p) {
        p->Color1(17)->click();
        stillOpen = p->isVisible();
    });
    EXPECT_FALSE(stillOpen);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0], std::make_pair(3, chart::rgb(255, 0, 0)));
}

TEST_F(ColourPopupTest, WithoutTargetAPaletteClickOnlyCloses)
{
    bool stillOpen = true;
    const auto applied = show(std::nullopt, [&](ChartColor* p) {
        p->Color1(0)->click();
        stillOpen = p->isVisible();
    });
    EXPECT_FALSE(stillOpen);
    EXPECT_TRUE(applied.empty());
}

// A confirmed custom colour reaches every swatch, the bar and legend swatches (12, 13) included.
TEST_F(ColourPopupTest, CustomColourAppliesForEveryTarget)
{
    for (int target : { 1, 11, 12, 13, 14 }) {
        prompter.colours.push_back(int(chart::rgb(10, 20, 30)));
        bool stillOpen = true;
        const auto applied = show(target, [&](ChartColor* p) {
            p->OtherColor()->click();
            stillOpen = p->isVisible();
        });
        EXPECT_FALSE(stillOpen) << target;
        ASSERT_EQ(applied.size(), 1u) << target;
        EXPECT_EQ(applied[0], std::make_pair(target, chart::rgb(10, 20, 30)));
    }
}

TEST_F(ColourPopupTest, CancelledColourDialogKeepsThePopupOpen)
{
    bool openAfterCancel = false;
    const auto applied = show(1, [&](ChartColor* p) {
        p->OtherColor()->click(); // no colour queued: the dialog is cancelled
        openAfterCancel = p->isVisible();
        prompter.colours.push_back(int(chart::rgb(0, 0, 200)));
        p->OtherColor()->click(); // a second try confirms
    });
    EXPECT_TRUE(openAfterCancel);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].second, chart::rgb(0, 0, 200));
}

TEST_F(ColourPopupTest, Layout)
{
    ChartColor popup(nullptr, 1, 0, {});
    EXPECT_EQ(popup.OtherColor()->text(), "The others...");
    // Row 2, column 1 sits below row 0 and right of column 0.
    EXPECT_GT(popup.Color1(17)->y(), popup.Color1(1)->y());
    EXPECT_GT(popup.Color1(17)->x(), popup.Color1(16)->x());
}
