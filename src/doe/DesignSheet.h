// The design-sheet layouts of one-way, two-way and 2^k factorial experiments, and their parameter text.
#pragma once

#include <QString>

namespace grid {
class SheetModel;
}

namespace doe {

// What the design dialogs hand to the generator, and what the analyses read back from a sheet.
enum DesignKind : short { DesignOneWay = 1, DesignTwoWay = 2, DesignFactorial = 3 };

struct DesignVariables {
    double DesignReplicates = 0;
    double DesignLevelsA = 0;
    double DesignLevelsB = 0;
    double DesignFactorCount = 0;
};

inline const QString OneWayCaption = QStringLiteral("One-way Design");
inline const QString TwoWayCaption = QStringLiteral("Two-way Design");
inline const QString FactorialCaption = QStringLiteral("Factorial Design");
inline const QString StartButtonCaption = QStringLiteral("Start ANOVA");

// A number as the sheet's header texts write it: a blank in front of a number of 0 or more.
QString designNumberText(double value);

// The grid's Tag: replicates first, then the levels of A (and B), or the factor count, joined by ";".
QString DesignParameterText(DesignKind kind, const DesignVariables& v);
QString designCaption(DesignKind kind);

// Lays out a new design sheet of the kind: size first (so every row exists while it is written), then
// headers, widths, heights, the grey button row and the start button, and the Tag. The counts are whole
// numbers (the dialogs accept no fraction).
void layoutDesignSheet(grid::SheetModel& sheet, DesignKind kind, const DesignVariables& v);

// The treatment-combination label of run t (from 1) of a 2^k design: "(1)", "a", "b", "ab", ...
QString treatmentLabel(int run, int factors);

} // namespace doe
