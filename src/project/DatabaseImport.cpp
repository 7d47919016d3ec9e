// The database-table import through the mdb layer: tables are read by name, never through SQL text.
#include "project/DatabaseImport.h"

#include "platform/grid/SheetModel.h"
#include "platform/mdb/MdbReader.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"
#include "shell/OrvexDoc.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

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

// The field names become the column titles; the first header row shows the automatic labels again.
void importHeader(grid::SheetModel& sheet, const QStringList& fields)
{
    sheet.setColHeaderRows(2);
    for (int c = 0; c < fields.size(); ++c)
        sheet.setText(c + 1, grid::HeaderRow2, fields[c]);
    sheet.setColHeadersAutoText(1);
    sheet.setColHeadersAutoTextIndex(0);
}

} // namespace

void DBConnect(shell::OrvexMainMDI& main)
{
    auto* doc = qobject_cast<shell::OrvexDoc*>(main.activeChild());
    if (!doc)
        return;
    const QString path = ui::prompter().openFileName(QStringLiteral("Open MS Access Database"),
        QStringLiteral("MS Access Database File(*.mdb)|*.mdb"), QString());
    if (path.isEmpty())
        return;
    shell::SharedState& st = main.state();
    QString error;
    const std::optional<QStringList> tables = mdb::listTables(path, &error);
    if (!tables) {
        databaseNotice(QStringLiteral("Fail Database Open"));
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
    grid::SheetModel* sheet = doc->OrvexSheet();
    const std::optional<mdb::MdbTable> table
        = mdb::readTable(path, st.DBTableName, grid::MaxGridSize, grid::MaxGridSize, &error);
    if (!table) {
        databaseNotice(QStringLiteral("Fail Database Open"));
        return;
    }
    if (sheet->maxCols() < table->fieldNames.size())
        sheet->setMaxCols(int(table->fieldNames.size()));
    if (sheet->maxRows() < int(table->rows.size()))
        sheet->setMaxRows(int(table->rows.size()));
    for (size_t r = 0; r < table->rows.size(); ++r)
        for (int c = 0; c < table->rows[r].size(); ++c)
            sheet->setText(c + 1, int(r) + 1, table->rows[r][c]);
    importHeader(*sheet, table->fieldNames);
    databaseNotice(QStringLiteral("Success Database Open"));
}

} // namespace project
