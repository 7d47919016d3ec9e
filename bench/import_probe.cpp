// One import of a delimited file in a fresh process, for whole-process time and peak memory
// (/usr/bin/time -v import_probe FILE) and for comparing what two builds make of the same file:
//   import_probe FILE        the time of the import and the cell count
//   import_probe FILE dump   every cell: column, row, whether it is a number, its value, whether it keeps
//                            a text of its own, and its text; or the refusal
//   import_probe --make ROWS FILE   writes the benchmarks' file of ROWS rows
//   import_probe --make-instruments ROWS FILE   the benchmarks' file as instruments write it
#include "ImportBenchFiles.h"
#include "platform/basic/MemoryReuse.h"
#include "platform/grid/SheetModel.h"
#include "project/DataExchange.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--make") == 0)
        return importbench::measurementCsv(argv[3], std::atoi(argv[2])).empty() ? 1 : 0;
    if (argc == 4 && std::strcmp(argv[1], "--make-instruments") == 0)
        return importbench::instrumentCsv(argv[3], std::atoi(argv[2])).empty() ? 1 : 0;
    if (argc < 2)
        return 2;
    basic::keepFreedMemoryForReuse();
    QCoreApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QChar delimiter = path.endsWith(QStringLiteral(".tsv")) ? QChar(u'\t') : QChar(u',');
    grid::SheetModel sheet;
    QString error;
    QElapsedTimer clock;
    clock.start();
    const bool ok = project::loadDelimitedFile(sheet, path, delimiter, &error);
    const qint64 ms = clock.elapsed();
    if (argc > 2 && std::strcmp(argv[2], "dump") == 0) {
        if (!ok) {
            std::printf("refused: %s\n", error.toUtf8().constData());
            return 0;
        }
        std::printf("extent %d x %d, size %d x %d\n", sheet.dataColCnt(), sheet.dataRowCnt(), sheet.maxCols(),
            sheet.maxRows());
        for (int c = 1; c <= sheet.dataColCnt(); ++c) {
            std::map<int, bool> own;
            sheet.visitNumberCells(c, 1, sheet.dataRowCnt(), [&own](int row, double, bool ownText) { own[row] = ownText; });
            sheet.forEachFilledCell(c, 1, sheet.dataRowCnt(), [&](int row, const QString& text, bool numeric, double value) {
                char v[64];
                const auto end = std::to_chars(v, v + sizeof v, value);
                *end.ptr = 0;
                const auto o = own.find(row);
                std::printf("%d,%d,%d,%s,%d,%s\n", c, row, int(numeric), v, o == own.end() ? -1 : int(o->second),
                    text.toUtf8().toHex().constData());
            });
        }
        return 0;
    }
    std::printf("%s in %lld ms: %d x %d\n", ok ? "imported" : error.toUtf8().constData(), ms, sheet.dataColCnt(),
        sheet.dataRowCnt());
    return ok ? 0 : 1;
}
