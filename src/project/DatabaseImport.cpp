// The database-table import through the mdb layer: tables are read by name, never through SQL text.
#include "project/DatabaseImport.h"

#include "platform/basic/NumberRules.h"
#include "platform/grid/SheetHeaderView.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "platform/mdb/MdbReader.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"
#include "project/DataExchange.h"
#include "project/ImportSteps.h"
#include "shell/CommandDispatcher.h"
#include "shell/OrvexDoc.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace project {

DBTableListField::DBTableListField(shell::OrvexMainMDI* main)
    : OrvexDialog(main, FormName, QStringLiteral("Select DB Table"), 3600, 3900)
{
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("DB Table List"), this);
    label->setObjectName(QStringLiteral("Label1"));
    DBList = new QListWidget(this);
    DBList->setObjectName(QStringLiteral("DBList"));
    BtnOk = makeButton(QStringLiteral("BtnOk"), QStringLiteral("OK"));
    BtfCancle = makeButton(QStringLiteral("BtfCancle"), QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtfCancle);
    layout->addWidget(label);
    layout->addWidget(DBList);
    layout->addLayout(buttons);
    connect(BtnOk, &QPushButton::clicked, this, &DBTableListField::BtnOk_Click);
    connect(BtfCancle, &QPushButton::clicked, this, &DBTableListField::BtfCancle_Click);
}

void DBTableListField::BtnOk_Click()
{
    state().DialogValue2 = shell::ResultEstimate;
    QListWidgetItem* item = DBList->currentItem();
    state().DBTableName = item ? item->text() : QString();
    unloadForm();
}

void DBTableListField::BtfCancle_Click()
{
    log(QStringLiteral("Cancel selection of variables"));
    state().DialogValue2 = shell::ResultCancelled;
    unloadForm();
}

void DBTableListField::userClose()
{
    BtfCancle_Click();
}

namespace {

void databaseNotice(const QString& text)
{
    ui::prompter().message(text, ui::Buttons::Ok, ui::Icon::None, QString());
}

// The field names become the column titles; whatever both header rows held before is gone, and the
// first one shows the automatic labels again.
void importHeader(grid::SheetModel& sheet, const QStringList& fields)
{
    sheet.setColHeaderRows(2);
    clearColumnTitles(sheet);
    for (int c = 0; c < fields.size(); ++c)
        sheet.setText(c + 1, grid::HeaderRow2, fields[c]);
    sheet.setColHeadersAutoText(1);
    sheet.setColHeadersAutoTextIndex(0);
    // Field names are often longer than a column: each column takes its title's width, so it reads whole.
    grid::widenColumnsToTitles(sheet, 1, int(fields.size()));
}

} // namespace

namespace {

void databaseConnectSteps(shell::OrvexMainMDI& main)
{
    auto* doc = qobject_cast<shell::OrvexDoc*>(main.activeChild());
    if (!doc)
        return;
    const QString path = ui::prompter().openFileName(QStringLiteral("Open MS Access Database"),
        QStringLiteral("MS Access Database File(*.mdb)|*.mdb"), QString());
    if (path.isEmpty())
        return;
    const QString failed = QStringLiteral("Fail Database Open");
    shell::SharedState& st = main.state();
    QString error = importFileProblem(path);
    if (!error.isEmpty()) {
        databaseNotice(withReason(failed, error));
        return;
    }
    std::optional<QStringList> tables;
    {
        ReadProgress progress(&main, QStringLiteral("MS Access DataBase"), path);
        tables = mdb::listTables(path, &error, progress.watcher());
        if (!progress.finishAsking())
            return;
    }
    if (!tables) {
        databaseNotice(withReason(failed, error));
        return;
    }
    auto* dialog = new DBTableListField(&main);
    dialog->DBList->addItems(*tables);
    if (dialog->DBList->count() > 0)
        dialog->DBList->setCurrentRow(0);
    st.DialogValue2 = shell::ResultCancelled; // a dialog closed by other means counts as Cancel
    ui::showModal(dialog);
    if (st.DialogValue2 == shell::ResultCancelled) {
        databaseNotice(QStringLiteral("Cancel Database Connection"));
        return;
    }
    if (!replaceConfirmed(*doc))
        return;
    // The whole table is read before the sheet is touched, as the worksheet import does, to the same budget.
    const ImportOptions options = importOptionsFor(path);
    ImportedCells cells(options);
    QStringList fieldNames;
    bool overBudget = false;
    bool tooLong = false;
    ReadProgress progress(&main, QStringLiteral("MS Access DataBase"), path);
    const bool ok = mdb::readTable(
        path, st.DBTableName, grid::MaxGridSize, grid::MaxGridSize,
        [&fieldNames](const QStringList& names) {
            fieldNames = names;
            return true;
        },
        [&](const QStringList& values) {
            const int row = cells.rows() + 1;
            tooLong = std::any_of(values.begin(), values.end(),
                [](const QString& v) { return v.size() > grid::MaxCellTextChars; });
            for (int c = 0; c < values.size() && !overBudget && !tooLong; ++c)
                overBudget = !values[c].isEmpty() && !cells.add(c + 1, row, values[c]);
            cells.extendTo(int(values.size()), row);
            return !overBudget && !tooLong;
        },
        &error, progress.watcher());
    // The last question before the cells go into the sheet: a Cancel pressed meanwhile leaves it as it was.
    if (!progress.finishAsking())
        return;
    if (!ok) {
        const QString tooLongReason = QStringLiteral("A field of the table is longer than the %1 characters a cell can hold.")
                                          .arg(basic::countText(grid::MaxCellTextChars));
        databaseNotice(withReason(failed, tooLong ? tooLongReason : overBudget ? cells.budgetReason() : error));
        return;
    }
    grid::SheetModel* sheet = doc->OrvexSheet();
    cells.extendTo(int(fieldNames.size()), 0);
    // The columns are widened to the numbers before the titles: a column a title widened further has a
    // width of its own.
    doc->sheetView()->widenToNumbers(cells.replaceCellsOf(*sheet));
    importHeader(*sheet, fieldNames);
    databaseNotice(QStringLiteral("Success Database Open"));
}

} // namespace

void DBConnect(shell::OrvexMainMDI& main)
{
    shell::runCommand(main, [&main] { databaseConnectSteps(main); });
}

} // namespace project
