// Apply and OK: the dialog's controls read as plain values, and the baseline that tells what changed.
#include "chartprops/ChartPropertyApplyCommands.h"

#include "chartprops/ChartPropertyApplyKinds.h"
#include "chartprops/ChartPropertyForm.h"
#include "chartprops/ChartPropertyFormTables.h"

#include "platform/chart/ChartView.h"
#include "shell/OrvexMainMDI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace chartprops {

namespace {

// Reads the property dialog's controls into plain values and runs its Apply and OK buttons. One
// snapshot, the baseline, hangs on the form as a child object; Apply takes a fresh snapshot and
// hands both over, so that what differs gets written to the chart. Picking another series moves
// only the matching part of the baseline. After an accepted Apply the adjusted values go back into
// the controls and the baseline is taken anew. connectApplyCommands has to run first, on a loaded
// form: without a baseline Apply returns false.
const char* const commandsBaselineName = "ApplyBaseline";

// The controls as they were loaded, or as the last accepted Apply left them.
class CommandsBaseline : public QObject {
public:
    explicit CommandsBaseline(QObject* parent)
        : QObject(parent)
    {
        // The class declares no meta-object of its own, so findChild tells it from the form's
        // other children by this name.
        setObjectName(QLatin1String(commandsBaselineName));
    }
    ChartPropertyValues values;
};

int commandsCheckValue(const QCheckBox* box)
{
    switch (box->checkState()) {
    case Qt::Unchecked:
        return 0;
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        // Grayed leaves the switch and becomes 2. For an "Auto" box that is neither on nor off,
        // and axesBounds then leaves the bounds alone.
        break;
    }
    return 2;
}

LineEntry commandsLine(const QComboBox* pattern, const QComboBox* width, const ColorSwatch* colour)
{
    // The width stays text. For axis lines it is parsed, and perhaps refused, only when it differs
    // from the baseline's text.
    return { selectedKey(pattern), width->currentText(), colour->color() };
}

CommandsBaseline* commandsBaseline(ChartPropertyForm& form)
{
    return form.findChild<CommandsBaseline*>(QLatin1String(commandsBaselineName), Qt::FindDirectChildrenOnly);
}

} // namespace

// Both sides of every comparison come from here. A control left out keeps its field's default in
// both snapshots, so a change to it would go unnoticed.
ChartPropertyValues shownValues(const ChartPropertyForm& f)
{
    ChartPropertyValues v;
    v.seriesPosition = f.Seriescount->currentRow();
    v.seriesLinePosition = f.SeriesLinecount->currentRow();
    v.subListPosition = f.SubList->currentRow();
    v.labelListPosition = f.Labellist->currentRow();

    v.marker = { selectedKey(f.ComboShape[0]), f.SymbolSize[0]->currentText(), f.BColor[0]->color() };
    for (size_t i = 0; i < v.lines.size(); ++i)
        v.lines[i] = commandsLine(f.ComboLine[i], f.LineSize[i], f.LineBackColor[i]);
    v.barType = f.BarType->currentText();
    v.barColor = f.BarBackcolor->color();
    // Taken from the preview chart's own model, since the pattern shown there is the one to
    // compare.
    v.barPreviewPattern = f.BarGraph->model().group(1).style(1).fill.pattern;

    for (size_t i = 0; i < v.axisLines.size(); ++i)
        v.axisLines[i] = commandsLine(f.AxisShape[i], f.AxisSize[i], f.AxisBackColor[i]);
    for (size_t i = 0; i < v.fonts.size(); ++i) {
        // The font settings are static members of the form class, not controls. An unset bold,
        // italic or strikethrough reads as false, so going from unset to false is no change.
        v.fonts[i] = { ChartPropertyForm::AxisFontName[i], ChartPropertyForm::AxisFontSize[i],
            ChartPropertyForm::AxisFontBold[i].value_or(false),
            ChartPropertyForm::AxisFontItalic[i].value_or(false), ChartPropertyForm::AxisFontUnderline[i],
            ChartPropertyForm::AxisFontStrikethrough[i].value_or(false) };
    }
    v.xTitle = f.AxisText->text();
    v.yTitle = f.AxisYText->text();
    // The boxes are not grouped by axis: texts 10, 0, 2, 50 mean y from 2 to 10 and x from 0 to
    // 50.
    for (size_t i = 0; i < v.intervals.size(); ++i)
        v.intervals[i] = f.AxisInterval[i]->text();
    v.autoY = commandsCheckValue(f.Autocheck);
    v.autoX = commandsCheckValue(f.Autocheckx);

    v.plotAreaColor = f.ChartColor1->color();
    v.chartAreaColor = f.ChartColor2->color();
    v.outerColor = f.ChartColor3->color();
    v.header = f.ChartName->text();
    v.footer = f.ChartNametwo->text();

    v.legendTitle = f.SubMain->text();
    v.seriesTitle = f.SubMaintxt->text();
    v.seriesColor = f.SubBackColor->color();
    v.fillName = f.BarTypeGraph->currentText();
    v.sliceOffset = f.ChartOffset->currentText();
    v.labelOffset = f.Labelsize->currentText();
    v.labelAngle = f.LabelAngle->currentText();
    v.labelsShown = commandsCheckValue(f.Labelcheck);

    v.pageOnTop = f.ChartTab->currentIndex();
    return v;
}

void connectApplyCommands(shell::OrvexMainMDI& main, ChartPropertyForm& form)
{
    // A second call would otherwise connect the buttons twice and write each Apply two times.
    if (commandsBaseline(form))
        return;
    auto* baseline = new CommandsBaseline(&form);
    baseline->values = shownValues(form);
    // Choosing another entry in a series list reloads the frames it feeds from that series (the handlers
    // connected before loading run first): what they then show is the chart's, not the user's. A shape
    // the pickers cannot show stays unwritten, instead of the previous series' shape going in.
    const auto rebase = [&form, baseline](auto part) {
        // Only the fields named by part are copied. A width typed in an axis frame still differs
        // from the baseline after another series is picked.
        return [&form, baseline, part] { part(baseline->values, shownValues(form)); };
    };
    QObject::connect(form.Seriescount, &QListWidget::currentRowChanged, baseline,
        rebase([](ChartPropertyValues& b, const ChartPropertyValues& v) {
            // With the position moved along, markerMoved() stays false at the next Apply, so
            // merely browsing the series writes no marker.
            b.seriesPosition = v.seriesPosition;
            b.marker = v.marker;
        }));
    QObject::connect(form.SeriesLinecount, &QListWidget::currentRowChanged, baseline,
        rebase([](ChartPropertyValues& b, const ChartPropertyValues& v) {
            b.seriesLinePosition = v.seriesLinePosition;
            // Only the series line follows this list; edits to the limit, centre and zone lines
            // still count as changes.
            b.lines[LineIndex::Series] = v.lines[LineIndex::Series];
        }));
    QObject::connect(form.SubList, &QListWidget::currentRowChanged, baseline,
        rebase([](ChartPropertyValues& b, const ChartPropertyValues& v) {
            b.subListPosition = v.subListPosition;
            b.seriesTitle = v.seriesTitle;
            b.seriesColor = v.seriesColor;
            b.fillName = v.fillName;
        }));
    QObject::connect(form.Labellist, &QListWidget::currentRowChanged, baseline,
        rebase([](ChartPropertyValues& b, const ChartPropertyValues& v) {
            // labelsShown is not rebased, so a tick the user changed survives a move in the list.
            b.labelListPosition = v.labelListPosition;
            b.sliceOffset = v.sliceOffset;
            b.labelOffset = v.labelOffset;
            b.labelAngle = v.labelAngle;
        }));
    QObject::connect(
        form.CmdApply, &QPushButton::clicked, &form, [&main, &form] { CmdApply_Click(main, form); });
    QObject::connect(form.CmdOk, &QPushButton::clicked, &form, [&main, &form] { CmdOk_Click(main, form); });
}

bool CmdApply_Click(shell::OrvexMainMDI& main, ChartPropertyForm& form)
{
    CommandsBaseline* baseline = commandsBaseline(form);
    if (!baseline)
        return false;
    // One snapshot serves both the writing and the comparison below, so they judge the same
    // values.
    const ChartPropertyValues shown = shownValues(form);
    const ApplyOutcome out = applyToEditedChart(main, baseline->values, shown,
        [&form](int page, bool visible) { form.ChartTab->setTabVisible(page, visible); });
    // The baseline stays as it was, so the next Apply tries the same changes again along with the
    // correction.
    if (!out.accepted)
        return false;
    // A restyled chart is part of the project's work; Apply without a changed setting changes nothing.
    if (!(shown == baseline->values))
        main.setProjectModified(true);
    // What the writing put back into the controls: swatches made to agree, radar bounds refused.
    form.LineBackColor[LineIndex::Series]->setColor(out.shown.lines[LineIndex::Series].color);
    form.SubBackColor->setColor(out.shown.seriesColor);
    for (int i : { IntervalIndex::YMax, IntervalIndex::YMin }) {
        // For a radar with "Auto" cleared, a typed maximum of 5 against data reaching 8 comes back
        // as 8.
        if (form.AxisInterval[size_t(i)]->text() != out.shown.intervals[size_t(i)])
            form.AxisInterval[size_t(i)]->setText(out.shown.intervals[size_t(i)]);
    }
    // Read from the controls after the write-back, so the adjusted values are not taken for user
    // changes next time.
    baseline->values = shownValues(form);
    return true;
}

void CmdOk_Click(shell::OrvexMainMDI& main, ChartPropertyForm& form)
{
    // Unloading comes last because Apply still reads and sets the controls after writing.
    if (CmdApply_Click(main, form))
        form.unloadForm();
}

} // namespace chartprops
