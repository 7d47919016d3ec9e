// What reading a sheet's XML takes in memory, told by the one look over it: what the sheet keeps of each
// element, and what the reading holds only while it reads.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace grid {

struct SheetXmlCharge {
    // What the sheet read from the XML keeps: its cells as its columns take them (CellColumn::Growth),
    // its texts, formats, sizes, hidden rows and columns, merges and values, each as its store keeps it.
    qint64 kept = 0;
    // What reading it holds beside its bytes and gives back when it ends: the text the bytes decode to in
    // another encoding than UTF-8, the readers' own room, and the room for the values of the element with
    // the most (a long text is held in several copies while it is read).
    qint64 passing = 0;
    // What the sheet's window keeps of its rows and columns: its headers hold an item for each, and more
    // for each hidden or of a size of its own.
    qint64 shown = 0;
};

// What a sheet's window keeps of each of its rows and columns, as SheetXmlCharge::shown counts them: its
// headers hold an item for each (8 bytes; 8.4 measured a row of a sheet of a million rows).
constexpr qint64 ShownSectionBytes = 12;

// The charge of a sheet's XML (a part's, or a packed sheet's head), looked at whole, asking keepGoing (may
// be null) as the look goes. Nothing when the look refuses it: why gets the sheet's words for the fault,
// empty when keepGoing stopped it.
std::optional<SheetXmlCharge> sheetXmlCharge(
    const QByteArray& xml, const std::function<bool()>* keepGoing, QString* why = nullptr);

} // namespace grid
