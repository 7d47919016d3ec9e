// Command rows and the list of family registrations.
#include "shell/CommandTable.h"

#include "shell/OrvexMainMDI.h"

namespace shell {

// Finds command rows by exact name, hands procedures on to the main window instead of storing them
// here, and keeps one program-wide list of family registrations.
void CommandTable::addProcedure(const QString& name, std::function<void(bool confirmed)> procedure)
{
    main_.registerProcedure(name, std::move(procedure));
}

const CommandRow* CommandTable::find(const QString& name) const
{
    for (const CommandRow& row : rows_) {
        // Of two rows with equal names the one added first wins; the returned pointer leads into
        // rows_, so a later add may invalidate it.
        if (row.name == name)
            return &row;
    }
    return nullptr;
}

namespace {
std::vector<FamilyRegistration>& familyList()
{
    static std::vector<FamilyRegistration> families;
    return families;
}
}  // namespace

void setFamilyRegistrations(std::vector<FamilyRegistration> families)
{
    familyList() = std::move(families);
}

const std::vector<FamilyRegistration>& familyRegistrations()
{
    return familyList();
}

}  // namespace shell
