// A printer that writes an A4 PDF to a file, for the print paths driven without a print dialog.
#pragma once

#include <QPageSize>
#include <QPrinter>
#include <QString>

#include <memory>

inline std::shared_ptr<QPrinter> pdfPrinter(const QString& path)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::ScreenResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
}
