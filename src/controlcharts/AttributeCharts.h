// The attribute control charts (p, u, c, np) computed from worksheet cell texts.
#pragma once

#include "controlcharts/ControlWindowResult.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace controlcharts {

namespace AttributeTexts {
inline const QString PStart = QStringLiteral("p control chart generation is starting");
inline const QString PCompleted = QStringLiteral("p control chart generation is completed");
inline const QString PCancel = QStringLiteral("Cancel p control chart generation");
inline const QString PCountCancel = QStringLiteral("cancel p control chart generation");
inline const QString PImproper = QStringLiteral("Improper data for p control chart");
inline const QString PUnequal = QStringLiteral("p control chart must be equal valid data");
inline const QString UStart = QStringLiteral("u control chart generation is starting");
inline const QString UCompleted = QStringLiteral("u control chart generation is completed");
inline const QString UCancel = QStringLiteral("Cancel u control chart generation");
inline const QString UImproper = QStringLiteral("Improper data for u control chart");
inline const QString CStart = QStringLiteral("c control chart generation is starting");
inline const QString CCompleted = QStringLiteral("c control chart generation is completed");
inline const QString CCancel = QStringLiteral("Cancel c control chart generation");
inline const QString CImproper = QStringLiteral("Improper data for c control chart");
inline const QString NpStart = QStringLiteral("np control chart generation is starting");
inline const QString NpCompleted = QStringLiteral("np control chart generation is completed");
inline const QString NpCancel = QStringLiteral("Cancel np control chart generation");
inline const QString NpImproper = QStringLiteral("Improper data for np control chart");
inline const QString NpCannot = QStringLiteral("Control chart can't be done with selected data");
inline const QString InvalidData = QStringLiteral("Please, input valid data");
} // namespace AttributeTexts

// Typed limits as the limit dialog accepted them (whole-text numbers).
struct AttributeTypedLimits {
    double UCL = 0;
    double CL = 0;
    double LCL = 0;
};

// One cell as the p and u charts read it: a data value (a whole-text finite number), or not one, when
// value is 0 (or the infinity of a number too large for a double).
struct AttributeCell {
    double value = 0;
    bool data = false;
};

// The cell read from its text.
AttributeCell attributeCell(const QString& text);

// The p and u charts: sample sizes and counts, one pair per sample in block order.
struct AttributePairInput {
    std::vector<AttributeCell> sizes;
    std::vector<AttributeCell> counts;
    std::optional<QStringList> labelTexts; // empty: labelled by sample number
    double labelAngle = 0;
};

ControlWindowOutcome computePChart(const AttributePairInput& input);
ControlWindowOutcome computeUChart(const AttributePairInput& input);

// The c and np charts: one column of counts. Every cell must be a data value.
struct AttributeCountInput {
    std::vector<double> counts;
    std::optional<AttributeTypedLimits> typed; // empty: estimated from the data
    double subgroupSize = 0; // np with estimated limits
    std::optional<QStringList> labelTexts;
    double labelAngle = 0;
};

ControlWindowOutcome computeCChart(const AttributeCountInput& input);
ControlWindowOutcome computeNpChart(const AttributeCountInput& input);

// The counts of a column that are data values; nullopt when some cell is not one.
std::optional<std::vector<double>> readCounts(const std::vector<QString>& texts);

} // namespace controlcharts
