// The chart's XML looked over before Qt's stream reader is handed it: what the writer never writes is
// refused, and what reading the rest will make is weighed.
#pragma once

#include "platform/basic/ChunkedForms.h"
#include "platform/chart/ChartTypes.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

namespace chart::chartxml {

// What reading a chart's XML makes beyond what its bytes cover, charged when the scan meets it (see
// ChartXmlScan.cpp). The bytes themselves, the text Qt decodes them to, a text on its way and the texts
// of the fixed settings (header, footer, legend, axis titles, fonts) all stay within a few times the
// bytes: a project weighs a chart part's bytes for them. What grows with the count of elements does not.
//
// A text label, kept in a vector that doubles: while it moves, the old room and the new, three labels
// a label at worst.
constexpr qint64 LabelWeight = 3 * qint64(sizeof(ChartLabel));
constexpr qint64 MarkerWeight = 3 * qint64(sizeof(Marker));
// A series or point label: a string in a list that doubles.
constexpr qint64 ListedTextWeight = 3 * qint64(sizeof(QString));
// An axis's value label: its value and where its text ends, in vectors that double; its text's units in a
// third one, so three times two bytes a unit.
constexpr qint64 ValueLabelWeight = 3 * qint64(sizeof(double) + sizeof(quint32));
constexpr qint64 ValueLabelUnitWeight = 3 * 2;
// A text of a label or marker: a block of its own (its units, a terminating one, the string's header
// and the C library's header and rounding); an empty one takes none. A value's units are no more than
// its text's in the file (an escape or Base64 only shortens it).
inline qint64 listedTextWeight(qint64 units)
{
    return units == 0 ? 0 : 40 + 2 * units;
}
// A number of a series' point list: the list read (8 bytes), then the series' y and own x (8 bytes
// each) as the model keeps them.
constexpr qint64 PointWeight = 24;

// Looks bytes (a chart's XML) over with the look every XML part gets (basic::lookAtXml, with the chart's
// count of attributes) and charges allowance what reading it makes, in the same pass. A document in an
// encoding other than UTF-8 is decoded first, into decoded (isDecoded set), which the reader must then be
// handed instead of bytes. False, error set, when it is refused or comes to more than the allowance (exceeded
// set), or when keepGoing says no. Damage the reader itself finds is left to it. points, when given, gets
// the numbers of every point list (x and y alike).
bool scanChart(const QByteArray& bytes, basic::UnpackAllowance& allowance, QString* decoded, bool* isDecoded,
    QString* error, const std::function<bool()>& keepGoing, qint64* points = nullptr);

} // namespace chart::chartxml
