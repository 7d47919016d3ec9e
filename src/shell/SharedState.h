// The program's cross-window variables under their own names, owned by the main window.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

namespace shell {

// Which analysis the shared selection and limit dialogs serve.
enum AnalysisModeCode : int {
    ModeNone = 0,
    ModeScatter = 1,
    ModePareto = 2,
    ModePChart = 3,
    ModeUChart = 4,
    ModeTwoSampleEstimate = 5,
    ModePairedEstimate = 6,
    ModeVarianceRatioEstimate = 7,
    ModeTwoVarianceTest = 8,
    ModeTwoSampleTTest = 9,
    ModePairedTTest = 10,
    ModeCorrelation = 11,
    ModeRegression = 12,
    ModeOnewayAnova = 13,
    ModeTwowayOrLineGraph = 14,
    ModeBarChart = 15,
    ModePieChart = 16,
    ModeNpChart = 20,
    ModeCChart = 21,
    ModeCVChart = 22,
    ModeXbarR = 23,
    ModeXMR = 24,
    ModeXbarS = 25,
    ModeRadarChart = 26,
    ModeClosing = 100,
};

// What the find dialog was opened for.
enum FindModeCode : int { FindModeFind = 1, FindModeNext = 2, FindModeReplace = 3 };

// The Tag text of a document window.
namespace WindowKind {
inline const QString KindFailed = QStringLiteral("-1");
inline const QString KindGridOnly = QStringLiteral("0");
inline const QString KindChartOnly = QStringLiteral("1");
inline const QString KindChartAndGrid = QStringLiteral("2");
inline const QString KindWorkSheet = QStringLiteral("4");
inline const QString KindTwoCharts = QStringLiteral("5");
inline const QString KindChartOneAndGrid = QStringLiteral("6");
inline const QString KindChartTwoAndGrid = QStringLiteral("7");
inline const QString KindDesignSheet = QStringLiteral("8");
}  // namespace WindowKind

// Sentinels left in dialog result slots (which hold doubles, so the sentinels are doubles too).
inline constexpr double ResultEstimate = -1, ResultCancelled = -2, ResultEstimateMeanSigma = -3;

struct SharedState {
    // Window variables: the newest window of each kind, cleared when any window of that kind unloads.
    QPointer<QWidget> CurrentWorkSheet;
    QPointer<QWidget> CurrentDesignSheet;
    QPointer<QWidget> CurrentDataChart;
    QPointer<QWidget> CurrentControlForm;
    QPointer<QWidget> CurrentFindDialog;
    int ActiveChildHwnd = 0;

    // Mode and hand-over variables.
    int AnalysisMode = ModeNone;
    int FindMode = 0;
    // The last Find's hit where it lay on a hidden row or column, and the shown cell the active cell went
    // to instead: Find Next goes on after the hit while the active cell is still there.
    struct HiddenFindHit {
        QPointer<QObject> sheet;
        int col = 0, row = 0;
        int landedCol = 0, landedRow = 0;
    } LastHiddenFindHit;
    int HeaderColumn = 0;
    QString RenameText;
    bool CloseWithoutPrompt = false;
    QString ProjectPath;
    QString ProjectFolder;
    QStringList ColumnHeaders;  // index 0 unused: titles start at 1
    QString DBTableName;

    // Dialog results.
    bool SelectionConfirmed = false;
    int SelectedColumn1 = 0;
    double SelectedColumn2 = 0;  // a column number, a count, or the run chart's subgroup size as typed
    QVector<int> GraphColumns;
    int XLabelColumn = 0;
    int XLabelAngle = 0;
    bool UserLimits = false;
    QString UserUCL1, UserCL1, UserLCL1, UserUCL2, UserCL2, UserLCL2;
    double DialogValue1 = 0, DialogValue2 = 0, DialogValue3 = 0, DialogValue4 = 0, DialogValue5 = 0;
    double HypothDifference = 0;
    double NpSubgroupSize = 0;  // as typed: the np chart refuses what it cannot use
    int NpValidCount = 0;
    bool CpkUpperGiven = false, CpkLowerGiven = false;
    bool CpkSubgrouped = false;

    // The chart the chart commands act on (copy, picture, print, properties).
    bool EditChartOne = false;
    bool EditChartTwo = false;
    bool EditDataChart = false;

    // Levels of factor A, of factor B and the replicates per cell of the latest two-way analysis.
    double AnovaLevelsA = 0, AnovaLevelsB = 0, AnovaReplicates = 0;

    // Data block of the analysis in progress.
    int BlockCol = 0, BlockCol2 = 0, BlockRow = 0, BlockRow2 = 0;
    int BlockColStep = 1, BlockRowStep = 1;
};

}  // namespace shell
