// The shared steps of the imports; see ImportSteps.h.
#include "project/ImportSteps.h"

#include "platform/grid/SheetModel.h"
#include "platform/ui/Prompter.h"
#include "shell/OrvexDoc.h"

#include <QFileInfo>

namespace project {

namespace {

// The data columns (from 1) with a title of their own in either column-header row.
std::vector<int> titledColumns(const grid::SheetModel& sheet)
{
    // Columns below 1 are dropped, so text over column 0 alone neither raises the question in
    // replaceConfirmed nor is emptied by ReplacedTitles, whereas clearColumnTitles does empty it.
    std::vector<int> cols = sheet.colsWithHeaderText();
    std::erase_if(cols, [](int c) { return c < 1; });
    return cols;
}

void clearTitlesOf(grid::SheetModel& sheet, int col)
{
    for (const int headerRow : { grid::HeaderRow1, grid::HeaderRow2 })
        sheet.setText(col, headerRow, QString());
}

} // namespace

bool replaceConfirmed(const shell::OrvexDoc& doc)
{
    // Titles are data too: titles typed over an empty sheet are not replaced without a question.
    const grid::SheetModel* sheet = doc.OrvexSheet();
    if (sheet->dataRowCnt() == 0 && sheet->dataColCnt() == 0 && titledColumns(*sheet).empty())
        return true;
    // Only Yes lets the import go on; whatever else the prompt returns leaves the sheet as it is.
    return ui::prompter().message(
               doc.caption() + QStringLiteral(" holds data. Replace its cells with the imported file?"),
               ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Confirmation"), ui::Answer::No)
        == ui::Answer::Yes;
}

void clearColumnTitles(grid::SheetModel& sheet)
{
    for (const int headerRow : { grid::HeaderRow1, grid::HeaderRow2 })
        for (int c = 0; c <= sheet.maxCols(); ++c)
            if (!sheet.text(c, headerRow).isEmpty())
                sheet.setText(c, headerRow, QString());
}

ReplacedTitles::ReplacedTitles(const grid::SheetModel& sheet)
{
    // Must run before the import, while the old cells are still there to be found; a titled column
    // without cells in rows 1 to maxRows is not noted.
    for (const int c : titledColumns(sheet))
        if (sheet.holdsText({ c, 1, c, sheet.maxRows() }))
            holdingCells_.push_back(c);
}

void ReplacedTitles::clearIn(grid::SheetModel& sheet) const
{
    // The noted columns are emptied even where the import does not reach: old cells in column 5
    // and an import of three columns still clear title 5.
    for (const int c : holdingCells_)
        clearTitlesOf(sheet, c);
    // Read after the import, so it is the new extent: with titles over empty columns 2 and 6 and
    // cells imported up to column 4, title 2 goes and title 6 stays.
    const int reached = sheet.dataColCnt();
    for (const int c : titledColumns(sheet))
        if (c <= reached)
            clearTitlesOf(sheet, c);
}

QString withReason(const QString& message, const QString& reason)
{
    return reason.isEmpty() ? message : message + QStringLiteral("\r\n\r") + reason;
}

ReadProgress::ReadProgress(
    QWidget* parent, const QString& title, const QString& fileName, const QString& doing)
    : progress_(
        parent, title, QStringLiteral("%1 %2 ...").arg(doing, QFileInfo(fileName).fileName()), FormName)
{
}

} // namespace project
