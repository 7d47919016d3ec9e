// The rows of the command table and the registration of each family's rows and procedures.
#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace shell {

class OrvexMainMDI;

// One tool's command: when clicked, AnalysisMode is set to mode (unless mode is NoMode), the action runs,
// and then, for the column-choice analyses, SelectionConfirmed is cleared.
struct CommandRow {
    static constexpr int NoMode = -1;
    QString name;
    int mode = NoMode;
    std::function<void(OrvexMainMDI&)> action;
    bool clearSelection = false;
    // The procedure the row starts directly (or through its dialog), so a test can check it exists.
    QString procedure {};
};

class CommandTable {
public:
    explicit CommandTable(OrvexMainMDI& main) : main_(main) {}

    void add(CommandRow row) { rows_.push_back(std::move(row)); }
    // A procedure that dialogs and design sheets start by name.
    void addProcedure(const QString& name, std::function<void(bool confirmed)> procedure);

    OrvexMainMDI& main() { return main_; }
    const std::vector<CommandRow>& rows() const { return rows_; }
    const CommandRow* find(const QString& name) const;

private:
    OrvexMainMDI& main_;
    std::vector<CommandRow> rows_;
};

// A family's registration: adds its rows and procedures to the table.
using FamilyRegistration = void (*)(CommandTable&);

// The composition root lists the families once at start-up; every main window built afterwards registers
// them, in that order, after the shell's own rows.
void setFamilyRegistrations(std::vector<FamilyRegistration> families);
const std::vector<FamilyRegistration>& familyRegistrations();

}  // namespace shell
