#include "platform/ui/EmptyStateView.h"

#include "platform/ui/SymbolIcons.h"
#include "platform/ui/TextStyle.h"

#include <QEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace sv {

EmptyStateView::EmptyStateView(QWidget* parent)
    : QWidget(parent)
    , m_image(new QLabel(this))
    , m_title(new QLabel(this))
    , m_text(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addStretch(1);
    m_image->setObjectName(QStringLiteral("emptySymbol"));
    m_image->setFixedSize(kSymbolSize, kSymbolSize);
    makeSecondary(m_image);
    layout->addWidget(m_image, 0, Qt::AlignHCenter);
    layout->addSpacing(2);
    m_title->setObjectName(QStringLiteral("emptyTitle"));
    QFont bold = m_title->font();
    bold.setPixelSize(16);
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setContentsMargins(0, 8, 0, 2);
    layout->addWidget(m_title, 0, Qt::AlignHCenter);
    m_text->setObjectName(QStringLiteral("emptyText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    // A wrapped label takes the height its width needs only when the width is settled: 400
    // points, or what a narrower view has (resizeEvent).
    m_text->setFixedWidth(kTextWidth);
    m_text->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(m_text, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

void EmptyStateView::setSymbol(const QString& symbol) {
    m_symbol = symbol;
    drawSymbol();
}

void EmptyStateView::setTitle(const QString& title) {
    m_title->setText(title);
}

void EmptyStateView::setText(const QString& text) {
    m_text->setText(text);
}

void EmptyStateView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QMargins margins = layout()->contentsMargins();
    m_text->setFixedWidth(std::max(1, std::min(kTextWidth, width() - margins.left() - margins.right())));
}

void EmptyStateView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        drawSymbol();
}

void EmptyStateView::drawSymbol() {
    const QColor colour = m_image->palette().color(QPalette::WindowText);
    m_image->setPixmap(symbolicons::templateIcon(m_symbol, colour, kSymbolSize)
                           .pixmap(QSize(kSymbolSize, kSymbolSize), devicePixelRatioF()));
}

} // namespace sv
