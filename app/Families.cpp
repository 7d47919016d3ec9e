// The list of families. A new family adds its registration here and touches no shell file.
#include "Families.h"

#include "capability/CapabilityProcedures.h"
#include "anova/AnovaProcedures.h"
#include "controlcharts/ControlChartProcedures.h"
#include "distributions/DistributionForm.h"
#include "graphs/GraphProcedures.h"
#include "doe/DesignProcedures.h"
#include "gage/GageProcedures.h"
#include "project/ProjectProcedures.h"
#include "shell/CommandTable.h"
#include "statistics/StatisticsRegistration.h"

namespace app {

void registerAllFamilies()
{
    shell::setFamilyRegistrations({
        &controlcharts::registerControlCharts,
        &capability::registerCapability,
        &distributions::registerDistributions,
        &graphs::registerGraphs,
        &doe::registerDoe,
        &gage::registerGage,
        &project::registerProject,
        &statistics::registerStatistics,
        &anova::registerAnova,
    });
}

}  // namespace app
