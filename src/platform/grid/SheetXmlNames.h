// The names in a sheet's XML and its format version, shared by the sheet's writer and its readers.
#pragma once

#include "platform/basic/XmlLook.h"
#include "platform/grid/SheetTypes.h"

#include <QLatin1StringView>
#include <QtGlobal>

#include <bit>

#include <utility>

namespace grid::sheetxml {

constexpr int FormatVersion = 1;

// Element and attribute names: each is written and read through the same constant.
namespace tag {
constexpr auto Sheet = QLatin1StringView("OrvexSheet");
constexpr auto Selection = QLatin1StringView("Selection");
constexpr auto Format = QLatin1StringView("Format");
constexpr auto ColWidth = QLatin1StringView("ColWidth");
constexpr auto RowHeight = QLatin1StringView("RowHeight");
constexpr auto HiddenCol = QLatin1StringView("HiddenCol");
constexpr auto HiddenRow = QLatin1StringView("HiddenRow");
constexpr auto HeaderText = QLatin1StringView("HeaderText");
constexpr auto RowHeaderText = QLatin1StringView("RowHeaderText");
constexpr auto ExtraRowHeaderText = QLatin1StringView("ExtraRowHeaderText");
constexpr auto MergedRowHeaderCol = QLatin1StringView("MergedRowHeaderCol");
constexpr auto MergedHeaderRow = QLatin1StringView("MergedHeaderRow");
constexpr auto Cell = QLatin1StringView("Cell");
constexpr auto Merge = QLatin1StringView("Merge");
constexpr auto Value = QLatin1StringView("Value");
} // namespace tag

namespace attr {
constexpr auto Version = QLatin1StringView("version");
constexpr auto MaxCols = QLatin1StringView("maxCols");
constexpr auto MaxRows = QLatin1StringView("maxRows");
constexpr auto ColHeaderRows = QLatin1StringView("colHeaderRows");
constexpr auto AutoText = QLatin1StringView("colHeadersAutoText");
constexpr auto AutoTextIndex = QLatin1StringView("colHeadersAutoTextIndex");
constexpr auto RowHeaderCols = QLatin1StringView("rowHeaderCols");
constexpr auto RowAutoText = QLatin1StringView("rowHeadersAutoText");
constexpr auto DefaultColWidth = QLatin1StringView("defaultColWidth");
constexpr auto DefaultRowHeight = QLatin1StringView("defaultRowHeight");
constexpr auto UserColAction = QLatin1StringView("userColAction");
constexpr auto AllowDragDrop = QLatin1StringView("allowDragDrop");
constexpr auto ClipboardOptions = QLatin1StringView("clipboardOptions");
constexpr auto Tag = QLatin1StringView("tag");
constexpr auto LastStamp = QLatin1StringView("lastStamp");
constexpr auto Col = QLatin1StringView("col");
constexpr auto Row = QLatin1StringView("row");
constexpr auto Col2 = QLatin1StringView("col2");
constexpr auto Row2 = QLatin1StringView("row2");
constexpr auto Block = QLatin1StringView("block");
constexpr auto ActiveCol = QLatin1StringView("activeCol");
constexpr auto ActiveRow = QLatin1StringView("activeRow");
constexpr auto Layer = QLatin1StringView("layer");
constexpr auto Width = QLatin1StringView("width");
constexpr auto Height = QLatin1StringView("height");
constexpr auto Text = QLatin1StringView("text");
constexpr auto Name = QLatin1StringView("name");
// Format fields; each has a companion "<name>At" with the setting's sequence number.
constexpr auto FontName = QLatin1StringView("fontName");
constexpr auto FontSize = QLatin1StringView("fontSize");
constexpr auto Bold = QLatin1StringView("bold");
constexpr auto Italic = QLatin1StringView("italic");
constexpr auto Underline = QLatin1StringView("underline");
constexpr auto ForeColor = QLatin1StringView("foreColor");
constexpr auto BackColor = QLatin1StringView("backColor");
constexpr auto HAlign = QLatin1StringView("hAlign");
constexpr auto MaxTextLength = QLatin1StringView("maxTextLength");
constexpr auto CellKind = QLatin1StringView("cellKind");
constexpr auto DecPlaces = QLatin1StringView("decPlaces");
constexpr auto ShowSeparator = QLatin1StringView("showSeparator");
constexpr auto ShowSymbol = QLatin1StringView("showSymbol");
constexpr auto CurrencySymbol = QLatin1StringView("currencySymbol");
constexpr auto CharSet = QLatin1StringView("charSet");
constexpr auto ButtonText = QLatin1StringView("buttonText");
constexpr auto ButtonShadow = QLatin1StringView("buttonShadow");
constexpr auto Picture = QLatin1StringView("picture");
} // namespace attr

namespace layer {
constexpr auto Sheet = QLatin1StringView("sheet");
constexpr auto Column = QLatin1StringView("column");
constexpr auto Row = QLatin1StringView("row");
constexpr auto Range = QLatin1StringView("range");
constexpr auto Cell = QLatin1StringView("cell");
} // namespace layer

// Cell kinds by name, so a stored file does not depend on the enum's order.
const std::pair<CellKind, QLatin1StringView> kindNames[] = {
    { CellKind::General, QLatin1StringView("general") },
    { CellKind::Number, QLatin1StringView("number") },
    { CellKind::Currency, QLatin1StringView("currency") },
    { CellKind::Text, QLatin1StringView("text") },
    { CellKind::Button, QLatin1StringView("button") },
    { CellKind::Picture, QLatin1StringView("picture") },
};

// Every free text goes through the one check of basic::xmlCanCarry; a text XML cannot carry is
// stored as Base64 of its UTF-8 under the attribute's name with this suffix ("text" -> "textBase64").
constexpr auto Base64Suffix = QLatin1StringView("Base64");
constexpr auto StampSuffix = QLatin1StringView("At");

// The most attributes an element may carry: every attribute name above with both suffixes stays well
// below it, so only a damaged or hostile file has more (and readers pay for an element's attributes by
// their count squared). Defined with the other limits of every XML part.
constexpr int MostAttributes = basic::xmllimits::MostSheetAttributes;

} // namespace grid::sheetxml

namespace grid {

// The packed form: the mark, the form's version and the length of the XML of all but the data cells
// (little-endian 32-bit numbers), that XML, then records of one tag byte each:
//   'C' column            the column of the records that follow
//   'N' first count       count numbers of the rows first, first + 1, ..., 8 bytes each (IEEE double)
//   'D' first count scale width base
//                         count numbers of short decimals (from form 2 on): scale and width one byte
//                         each, base 64-bit; then width planes of count bytes, plane b holding byte b of
//                         each number's offset from base; a number is (base + offset) / 10^scale
//   'P' first count only  (from form 3 on) right after the 'N' and 'D' records of a stretch of rows, the
//                         decimals the texts of count of its numbers show, of the rows first, first + 1,
//                         ...: 0 for the number's own text, k for that text carried by trailing zeros to k
//                         decimals ("74.0100"); at most one for each stretch. only (one byte) 0: a byte a
//                         row follows; only k > 0: a bit a row follows (bit i % 8 of byte i / 8), set for
//                         k decimals, clear for 0
//   'T' row length        a cell's own text, length UTF-16 code units
//   'R' first count       (from form 3 on) the rows first, first + 1, ..., count of them, hold texts of earlier
//                         'T' records, named by slot: then count slots of 16 bits, one a row. The 'T' records
//                         of at most RepeatLongest units take the RepeatSlots slots in turn (the k-th such
//                         record, from 0, takes slot k mod RepeatSlots): a part number or a date that comes
//                         again takes 2 bytes
//   'E'                   the end.
// A number cell whose text the sheet makes from its value (and the decimals it shows) keeps its double
// exactly; every other cell keeps its text, from which its value is read again.
namespace packed {
constexpr char Mark[8] = { '\x89', 'O', 'R', 'X', 'G', 'R', 'D', '\n' };
constexpr quint32 Version = 3;
constexpr char Column = 'C', Numbers = 'N', Decimals = 'D', Padded = 'P', Text = 'T', Repeat = 'R', End = 'E';
// The texts an 'R' record may name: the last RepeatSlots 'T' records of at most RepeatLongest units.
constexpr quint32 RepeatSlots = 4096;
constexpr quint32 RepeatLongest = 64;
static_assert(std::endian::native == std::endian::little, "the packed form is written as the memory holds it");
} // namespace packed

} // namespace grid
