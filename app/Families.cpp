// The list of families. A new family adds its registration here and touches no shell file.
#include "Families.h"

#include "controlcharts/ControlChartProcedures.h"
#include "distributions/DistributionForm.h"
#include "doe/DesignProcedures.h"
#include "shell/CommandTable.h"

namespace app {

void registerAllFamilies()
{
    shell::setFamilyRegistrations({
        &controlcharts::registerControlCharts,
        &distributions::registerDistributions,
        &doe::registerDoe,
    });
}

}  // namespace app
