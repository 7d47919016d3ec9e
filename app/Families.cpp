// The list of families. A new family adds its registration here and touches no shell file.
#include "Families.h"

#include "capability/CapabilityProcedures.h"
#include "chartprops/ChartPropertyOpen.h"
#include "anova/AnovaProcedures.h"
#include "controlcharts/ControlChartProcedures.h"
#include "controlcharts/TimeWeightedProcedures.h"
#include "distributions/DistributionForm.h"
#include "graphs/GraphProcedures.h"
#include "doe/DesignProcedures.h"
#include "gage/GageProcedures.h"
#include "project/ProjectProcedures.h"
#include "regression/RegressionProcedures.h"
#include "shell/CommandTable.h"
#include "statistics/StatisticsRegistration.h"

namespace app {

// Only addresses are handed over here; no registrar is called in this function. The program calls
// it before the shell runs, while the benchmarks call it once their QApplication stands, so it
// must work in both orders.
void registerAllFamilies()
{
    // The whole list goes over in one call. A family may have several entries: control charts give
    // two, one for the time-weighted charts.
    shell::setFamilyRegistrations({
        &controlcharts::registerControlCharts,
        &controlcharts::registerTimeWeightedCharts,
        &capability::registerCapability,
        &distributions::registerDistributions,
        &graphs::registerGraphs,
        &doe::registerDoe,
        &gage::registerGage,
        &project::registerProject,
        &statistics::registerStatistics,
        &anova::registerAnova,
        &regression::registerRegression,
        &chartprops::registerChartProps,
    });
}

}  // namespace app
