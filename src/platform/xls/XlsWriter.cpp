// A BIFF8 workbook of one sheet inside a compound file of 512-byte sectors.
#include "platform/xls/XlsWriter.h"

#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace xls {

namespace {

void setXlsWriteError(QString* error, const QString& why)
{
    if (error)
        *error = why;
}

class Bytes {
public:
    QByteArray b;
    void u8(quint8 v) { b.append(char(v)); }
    void u16(quint16 v)
    {
        char c[2];
        qToLittleEndian(v, c);
        b.append(c, 2);
    }
    void u32(quint32 v)
    {
        char c[4];
        qToLittleEndian(v, c);
        b.append(c, 4);
    }
    void f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        char c[8];
        qToLittleEndian(bits, c);
        b.append(c, 8);
    }
    // A BIFF8 unicode string stored as UTF-16 (option flag 1), with a length field of lenBytes bytes.
    void unicode(const QString& s, int lenBytes)
    {
        if (lenBytes == 1)
            u8(quint8(s.size()));
        else
            u16(quint16(s.size()));
        u8(1);
        for (QChar c : s)
            u16(c.unicode());
    }
};

void record(Bytes& out, quint16 type, const QByteArray& body)
{
    out.u16(type);
    out.u16(quint16(body.size()));
    out.b.append(body);
}

QByteArray bofBody(quint16 kind)
{
    Bytes r;
    r.u16(0x0600); // BIFF8
    r.u16(kind); // 0x0005 workbook globals, 0x0010 worksheet
    r.u16(0x0DBB); // build
    r.u16(0x07CC); // year
    r.u32(0x00000041);
    r.u32(0x00000006);
    return r.b;
}

QByteArray fontBody()
{
    Bytes r;
    r.u16(200); // 10 points in twips
    r.u16(0);
    r.u16(0x7FFF);
    r.u16(400);
    r.u16(0);
    r.u8(0);
    r.u8(0);
    r.u8(0);
    r.u8(0);
    r.unicode(QStringLiteral("Arial"), 1);
    return r.b;
}

QByteArray xfBody(bool styleXf, quint16 format = 0)
{
    Bytes r;
    r.u16(0); // font
    r.u16(format); // number format
    r.u16(styleXf ? 0xFFF5 : 0x0001); // style XF / cell XF locked
    r.u16(0x0020);
    r.u8(0);
    r.u8(format != 0 ? 0x04 : 0); // a cell XF's own number format, not its style's
    r.u16(0);
    r.u32(0);
    r.u32(0);
    r.u16(0x20C0);
    return r.b;
}

constexpr quint16 GeneralXf = 15;
constexpr quint16 FirstCustomFormat = 164;

// Format codes every reader knows by their index, written without a FORMAT record.
quint16 builtInFormat(const QString& code)
{
    static const std::pair<const char16_t*, quint16> codes[] = {
        { u"0", 1 }, { u"0.00", 2 }, { u"#,##0", 3 }, { u"#,##0.00", 4 }, { u"0.00E+00", 11 } };
    for (const auto& [text, index] : codes)
        if (code == QStringView(text))
            return index;
    return 0;
}

// The number formats the cells use, in the order met: a cell XF each after the sixteen of the General
// format, and a FORMAT record each that is no built-in one.
struct CellFormats {
    std::vector<std::pair<quint16, QString>> records; // index, code
    std::vector<quint16> xfFormats; // the format of XF 16, 17, ...
    QHash<QString, quint16> xfOf;

    quint16 xfFor(const QString& code)
    {
        if (code.isEmpty())
            return GeneralXf;
        if (const auto found = xfOf.constFind(code); found != xfOf.constEnd())
            return *found;
        quint16 index = builtInFormat(code);
        if (index == 0) {
            // Over the limit, or a code longer than a record holds: the number stays exact, in General.
            if (records.size() >= std::size_t(MaxXlsNumberFormats) || code.size() > 255)
                return GeneralXf;
            index = quint16(FirstCustomFormat + records.size());
            records.emplace_back(index, code);
        }
        const quint16 xf = quint16(GeneralXf + 1 + xfFormats.size());
        xfFormats.push_back(index);
        xfOf.insert(code, xf);
        return xf;
    }
};

// Sheet substream of the cells, in reading order, each with its cell XF.
QByteArray sheetStream(const std::vector<XlsCell>& sorted, const std::vector<quint16>& xfs)
{
    Bytes s;
    record(s, 0x0809, bofBody(0x0010));
    int lastRow = 0, lastCol = 0;
    for (const XlsCell& c : sorted) {
        lastRow = std::max(lastRow, c.row);
        lastCol = std::max(lastCol, c.col);
    }
    Bytes dim;
    dim.u32(0);
    dim.u32(quint32(lastRow)); // last row + 1, counted from 0
    dim.u16(0);
    dim.u16(quint16(lastCol));
    dim.u16(0);
    record(s, 0x0200, dim.b);
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const XlsCell& c = sorted[i];
        Bytes r;
        r.u16(quint16(c.row - 1));
        r.u16(quint16(c.col - 1));
        r.u16(xfs[i]);
        if (c.isNumber) {
            r.f64(c.number);
            record(s, 0x0203, r.b); // NUMBER
        } else {
            r.unicode(c.text, 2);
            record(s, 0x0204, r.b); // LABEL
        }
    }
    record(s, 0x000A, {});
    return s.b;
}

QByteArray workbookStream(const QString& sheetName, const std::vector<XlsCell>& cells)
{
    std::vector<XlsCell> sorted = cells;
    std::sort(sorted.begin(), sorted.end(),
        [](const XlsCell& a, const XlsCell& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    CellFormats formats;
    std::vector<quint16> xfs(sorted.size(), GeneralXf);
    for (std::size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i].isNumber)
            xfs[i] = formats.xfFor(sorted[i].format);

    Bytes g;
    record(g, 0x0809, bofBody(0x0005));
    Bytes cp;
    cp.u16(1200); // UTF-16
    record(g, 0x0042, cp.b);
    Bytes win;
    for (quint16 v : { 0, 0, 0x3000, 0x2000, 0x0038, 0, 0, 1, 0x0258 })
        win.u16(v);
    record(g, 0x003D, win.b); // WINDOW1
    for (int i = 0; i < 5; ++i) // font 4 is never used; readers expect at least four before it
        record(g, 0x0031, fontBody());
    for (const auto& [index, code] : formats.records) {
        Bytes f;
        f.u16(index);
        f.unicode(code, 2);
        record(g, 0x041E, f.b); // FORMAT
    }
    for (int i = 0; i < 15; ++i)
        record(g, 0x00E0, xfBody(true));
    record(g, 0x00E0, xfBody(false));
    for (quint16 format : formats.xfFormats)
        record(g, 0x00E0, xfBody(false, format));
    // The sheet's position is patched once the globals' length is known.
    const qsizetype boundsheetAt = g.b.size();
    Bytes bs;
    bs.u32(0);
    bs.u8(0); // visible
    bs.u8(0); // worksheet
    bs.unicode(sheetName, 1);
    record(g, 0x0085, bs.b);
    record(g, 0x000A, {});
    const quint32 sheetOffset = quint32(g.b.size());
    qToLittleEndian(sheetOffset, g.b.data() + boundsheetAt + 4);
    return g.b + sheetStream(sorted, xfs);
}

constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSector = 0xFFFFFFFD;
constexpr int SectorSize = 512;

void directoryEntry(Bytes& d, const QString& name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    const qsizetype at = d.b.size();
    for (QChar c : name)
        d.u16(c.unicode());
    d.u16(0);
    d.b.append(QByteArray(64 - (d.b.size() - at), '\0'));
    d.u16(quint16(name.isEmpty() ? 0 : (name.size() + 1) * 2));
    d.u8(type);
    d.u8(1); // black
    d.u32(FreeSector); // left sibling
    d.u32(FreeSector); // right sibling
    d.u32(child);
    d.b.append(QByteArray(16 + 4 + 16, '\0')); // class id, state bits, times
    d.u32(start);
    d.u32(size);
    d.u32(0);
}

} // namespace

QByteArray writeWorkbook(const QString& sheetName, const std::vector<XlsCell>& cells, QString* error)
{
    for (const XlsCell& c : cells) {
        if (c.row < 1 || c.row > MaxXlsRows || c.col < 1 || c.col > MaxXlsCols) {
            setXlsWriteError(error, QStringLiteral("the data reach beyond %1 rows or %2 columns").arg(MaxXlsRows).arg(MaxXlsCols));
            return {};
        }
        if (!c.isNumber && c.text.size() > MaxXlsTextLength) {
            setXlsWriteError(error, QStringLiteral("a text is longer than %1 characters").arg(MaxXlsTextLength));
            return {};
        }
    }
    QByteArray stream = workbookStream(sheetName.left(31), cells);
    // Streams below 4096 bytes would live in the mini stream; padding keeps one kind of sector.
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    const quint32 streamSize = quint32(stream.size());
    stream.append(QByteArray((SectorSize - stream.size() % SectorSize) % SectorSize, '\0'));
    const quint32 streamSectors = quint32(stream.size() / SectorSize);

    quint32 fatSectors = 1;
    while ((streamSectors + 1 + fatSectors) > fatSectors * (SectorSize / 4))
        ++fatSectors;
    if (fatSectors > 109) {
        setXlsWriteError(error, QStringLiteral("the workbook is too large"));
        return {};
    }
    const quint32 dirSector = streamSectors;
    const quint32 firstFat = streamSectors + 1;

    Bytes header;
    header.b.append(QByteArray::fromHex("D0CF11E0A1B11AE1"));
    header.b.append(QByteArray(16, '\0'));
    header.u16(0x003E);
    header.u16(0x0003);
    header.u16(0xFFFE);
    header.u16(9);
    header.u16(6);
    header.b.append(QByteArray(6, '\0'));
    header.u32(0); // directory sectors (none counted in version 3)
    header.u32(fatSectors);
    header.u32(dirSector);
    header.u32(0);
    header.u32(4096);
    header.u32(EndOfChain); // no mini FAT
    header.u32(0);
    header.u32(EndOfChain); // no DIFAT sectors
    header.u32(0);
    for (quint32 i = 0; i < 109; ++i)
        header.u32(i < fatSectors ? firstFat + i : FreeSector);

    Bytes dir;
    directoryEntry(dir, QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
    directoryEntry(dir, QStringLiteral("Workbook"), 2, FreeSector, 0, streamSize);
    directoryEntry(dir, QString(), 0, FreeSector, 0, 0);
    directoryEntry(dir, QString(), 0, FreeSector, 0, 0);

    Bytes fat;
    for (quint32 i = 0; i < streamSectors; ++i)
        fat.u32(i + 1 < streamSectors ? i + 1 : EndOfChain);
    fat.u32(EndOfChain); // the directory's one sector
    for (quint32 i = 0; i < fatSectors; ++i)
        fat.u32(FatSector);
    while (fat.b.size() < qsizetype(fatSectors) * SectorSize)
        fat.u32(FreeSector);

    return header.b + stream + dir.b + fat.b;
}

} // namespace xls
