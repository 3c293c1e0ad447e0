#pragma once

// The table of the PDF module (libsv_pdf.so, on Poppler): see PDFHelper for what it draws.

#include <QImage>
#include <QSizeF>
#include <QString>

namespace sv {

struct PdfRendererModule {
    // The page drawn on white paper into an RGBA bitmap that fits `maxSize`; a null image when
    // it cannot be drawn (PDFHelper::generatePDFPreviewFrom).
    QImage (*renderPage)(const QString& pdfPath, int pageIndex, const QSizeF& maxSize);
};

} // namespace sv
