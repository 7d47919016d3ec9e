// A printer that writes an A4 PDF to a file, for the print paths driven without a print dialog, and the
// pages of such a file.
#pragma once

#include <QByteArray>
#include <QFile>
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

// The pages of the PDF file at path; -1 when it cannot be read.
inline int pdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = f.readAll();
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "))
        + int(pdf.count("/Type /Page>")) + int(pdf.count("/Type /Page/"));
}
