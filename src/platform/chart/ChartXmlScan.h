// The chart's XML looked over before Qt's stream reader is handed it: what the writer never writes is
// refused, and what reading the rest will make is weighed.
#pragma once

#include "platform/basic/ChunkedForms.h"
#include "platform/basic/XmlPace.h"
#include "platform/chart/ChartDrawnWeight.h"
#include "platform/chart/ChartTextLabels.h"
#include "platform/chart/ChartTypes.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <functional>

namespace basic {
struct XmlLook;
}

namespace chart::chartxml {

// What reading a chart's XML takes, measured through File > Open: its bytes, held while it is read, and
// the room the reader takes them through (pieces of them handed to Qt's reader, never the whole text:
// charged as twice the bytes of a small part, 3 MB at most) (xmlBytesWeight, which a project charges a
// chart part in the XML form, and the packed form's head); and what the scan charges as it meets it (see
// ChartXmlScan.cpp): a document in another encoding than UTF-8 its decoded text, two bytes a unit, the
// attributes' values of the element whose values take most, on their way (a text decoded, and one in
// Base64 decoded twice over: a chart whose header is one long text in Base64 took 8.3 times its bytes),
// the numbers of the longest point list, and what the elements and point lists keep. The bytes, the text and
// what is read on its way are given back before a window draws.
inline qint64 xmlBytesWeight(qint64 bytes)
{
    return bytes + std::min(2 * bytes, qint64(3) << 20);
}
constexpr qint64 ValueUnitWeight = 7;
// A text label (TextLabels), in a list that takes room for all the scan counted at once, and the units of
// its name and text in one buffer that takes room for all of them at once (besides a text on its way, as
// any value); a look of its own where the label states anything of one (a font, a background, ...), though
// labels of one look share it, and the first label the looks' room with the look of those that state none.
// A marker in a vector that takes room for all the scan counted at once.
constexpr qint64 LabelWeight = TextLabels::EntryBytes;
constexpr qint64 LabelUnitWeight = 2;
constexpr qint64 LabelLookWeight = TextLabels::LookBytes;
constexpr qint64 LabelLooksWeight = TextLabels::LooksBytes;
constexpr qint64 MarkerWeight = qint64(sizeof(Marker));
// A series or point label: a string in a list that doubles.
constexpr qint64 ListedTextWeight = 3 * qint64(sizeof(QString));
// An axis's value label: its value and where its text ends, in vectors that double; its text's units in a
// third one, so three times two bytes a unit.
constexpr qint64 ValueLabelWeight = 3 * qint64(sizeof(double) + sizeof(quint32));
constexpr qint64 ValueLabelUnitWeight = 3 * 2;
// A text of a marker, a label's font's name, or a series or point label: a block of its own (its units, a
// terminating one, the string's header and the C library's header and rounding); an empty one takes none.
// A value's units are no more than its text's in the file (an escape or Base64 only shortens it).
inline qint64 listedTextWeight(qint64 units)
{
    return units == 0 ? 0 : 40 + 2 * units;
}
// A number of a series' point list as the series keeps it.
constexpr qint64 KeptPointWeight = 8;
// A token of the longest point list, a number or a point's "no own x": a list is read into room for the
// count its series states, no more than the longest list's tokens (8 bytes a token), and one of another
// count than stated is refused before the next is read; what is kept of the lists is charged as kept, so
// only a list given back (own x of none) is held beyond it, beside its series' other list.
constexpr qint64 ListedTokenWeight = 8;
// What drawing a point of the list takes (ChartDrawnWeight.h): every y as a point in order, and the points
// of a series whose x may go back the rest of what that takes.
constexpr qint64 PointDrawnWeight = DrawnInOrderWeight;

// Looks bytes (a chart's XML) over with the look every XML part gets (basic::lookAtXml, with the chart's
// count of attributes) and charges allowance what reading it makes, in the same pass. A document in an
// encoding other than UTF-8 is decoded first, into decoded (isDecoded set), which the reader must then be
// handed instead of bytes. False, error set, when it is refused or comes to more than the allowance (exceeded
// set), or when keepGoing says no. Damage the reader itself finds is left to it. drawn, when given, gets
// what drawing the numbers of every point list takes, and symbols, when given, what of that the symbols'
// pictures take.
bool scanChart(const QByteArray& bytes, basic::UnpackAllowance& allowance, QString* decoded, bool* isDecoded,
    QString* error, const std::function<bool()>& keepGoing, qint64* drawn = nullptr,
    SymbolPictures* symbols = nullptr);

// A chart refused at the look's fault, in the scan's words.
QString lookRefusal(const basic::XmlLook& look);

// What the scan found for the reading that follows it.
struct ScannedChart {
    QString text; // the document decoded, when decoded is set
    bool decoded = false;
    qsizetype end = 0; // where the look ended (XmlLook::end)
    qint64 drawn = 0; // what drawing the numbers of every point list takes
    SymbolPictures symbols; // of drawn, what the symbols' pictures take
    // The lists the reader takes room for at once, as the scan counted them: the root's text labels (and the
    // units of the names and texts of every label), markers, and the point labels of groups 1 and 2.
    qsizetype labels = 0;
    qint64 labelUnits = 0;
    qsizetype markers = 0;
    std::array<qsizetype, 2> pointLabels {};
    qint64 mostTokens = 0; // the tokens of the longest point list
};
// The same at a pace shared with the reading that follows.
bool scanChart(const QByteArray& bytes, basic::UnpackAllowance& allowance, basic::XmlPace& pace,
    ScannedChart& scanned, QString* error);

} // namespace chart::chartxml
