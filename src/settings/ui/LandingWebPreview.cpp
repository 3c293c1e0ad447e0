#include "settings/ui/LandingWebPreview.h"

#include "settings/landing/LandingPageTexts.h"
#include "settings/landing/WebPreviewModule.h"

#include <QLabel>
#include <QVBoxLayout>

namespace sv {

LandingWebPreview::LandingWebPreview(QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (const WebPreviewModule* module = webPreviewModule()) {
        QPointer<LandingWebPreview> self(this);
        m_view = module->createView(this, [self](bool loaded) {
            if (!self)
                return;
            ++self->m_rendered;
            Q_EMIT self->rendered(loaded);
        });
        m_view->setObjectName(QStringLiteral("webview_preview"));
        layout->addWidget(m_view);
    } else {
        m_unavailable = new QLabel(landingpagetexts::previewUnavailable(), this);
        m_unavailable->setObjectName(QStringLiteral("previewUnavailable"));
        m_unavailable->setWordWrap(true);
        m_unavailable->setAlignment(Qt::AlignCenter);
        layout->addWidget(m_unavailable);
    }
}

void LandingWebPreview::setHtml(const QString& html) {
    if (const WebPreviewModule* module = webPreviewModule(); module && m_view)
        module->setHtml(m_view, html);
}

QImage LandingWebPreview::picture() const {
    const WebPreviewModule* module = webPreviewModule();
    return module && m_view ? module->grab(m_view) : QImage();
}

} // namespace sv
