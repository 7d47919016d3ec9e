// The database-table import: an Access file's user table into the active worksheet.
#pragma once

#include "analysis/OrvexDialog.h"

class QListWidget;
class QPushButton;

namespace project {

// The table choice: the user tables of the file; OK stores the chosen name in DBTableName and -1 in
// DialogValue2, Cancel (and the close box) logs "Cancel selection of variables" and stores -2.
class DBTableListField : public analysis::OrvexDialog {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("DBTableListField");
    explicit DBTableListField(shell::OrvexMainMDI* main);

    QListWidget* DBList;
    QPushButton* BtnOk;
    QPushButton* BtfCancle;

protected:
    void userClose() override;

private:
    void BtnOk_Click();
    void BtfCancle_Click();
};

// File > MS Access DataBase: file dialog, table choice, the whole table read by name into the worksheet,
// its field names as the column titles.
void DBConnect(shell::OrvexMainMDI& main);

} // namespace project
