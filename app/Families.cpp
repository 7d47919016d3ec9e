// The list of families. A new family adds its registration here and touches no shell file.
#include "Families.h"

#include "anova/AnovaProcedures.h"
#include "controlcharts/ControlChartProcedures.h"
#include "distributions/DistributionForm.h"
#include "shell/CommandTable.h"

namespace app {

void registerAllFamilies()
{
    shell::setFamilyRegistrations({
        &controlcharts::registerControlCharts,
        &distributions::registerDistributions,
        &anova::registerAnova,
    });
}

}  // namespace app
