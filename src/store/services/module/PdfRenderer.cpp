// The PDF module: pages drawn with Poppler.
#include "platform/Log.h"
#include "platform/ModuleHost.h"
#include "store/services/PdfRendererModule.h"

#include <QColor>
#include <cmath>
#include <memory>
#include <mutex>
#include <poppler/qt6/poppler-qt6.h>

namespace sv {

namespace {

// Far beyond any preview; refuses sizes that would allocate gigabytes.
constexpr double kMaximumSide = 16384;

// Poppler reports every oddity of a damaged file on stderr; those belong in the debug log.
void routePopplerMessages() {
    static std::once_flag once;
    std::call_once(once, [] {
        Poppler::setDebugErrorFunction(
            [](const QString& message, const QVariant&) {
                SV_LOG_DEBUG(QStringLiteral("PDF: %1").arg(message));
            },
            QVariant());
    });
}

QImage renderPage(const QString& pdfPath, int pageIndex, const QSizeF& maxSize) {
    routePopplerMessages();
    if (pageIndex < 0 || !(maxSize.width() > 0) || !(maxSize.height() > 0))
        return {};
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdfPath);
    if (!document || document->isLocked() || pageIndex >= document->numPages())
        return {};
    const std::unique_ptr<Poppler::Page> page = document->page(pageIndex);
    if (!page)
        return {};
    // In points, with the page's own rotation applied, as it is shown. Poppler gives a page
    // without a usable media box the letter size, as PDF viewers show it.
    const QSizeF box = page->pageSizeF();
    if (!(box.width() > 0) || !(box.height() > 0))
        return {};
    const double scale = std::min(maxSize.width() / box.width(), maxSize.height() / box.height());
    // The side that fits exactly must not lose a pixel to rounding (792 × (500 / 792) is
    // 499.99999999999994).
    const double width = std::floor(box.width() * scale + 1e-9);
    const double height = std::floor(box.height() * scale + 1e-9);
    if (width < 1 || height < 1 || width > kMaximumSide || height > kMaximumSide)
        return {};

    document->setPaperColor(Qt::white);
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    const double dpi = 72.0 * scale;
    const QImage rendered =
        page->renderToImage(dpi, dpi, 0, 0, static_cast<int>(width), static_cast<int>(height));
    if (rendered.isNull())
        return {};
    return rendered.convertToFormat(QImage::Format_RGBA8888);
}

const PdfRendererModule kTable{&renderPage};

} // namespace

const void* modules::table() {
    return &kTable;
}

} // namespace sv
