#include "annotation/editor/ui/AnnotationIntroSheet.h"

#include "annotation/editor/AnnotationIntroModel.h"
#include "platform/ui/SymbolIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace sv {

namespace {

// The symbol in the accent colour, 38 points wide; a checkerboard where the theme has none.
QPixmap symbolPixmap(const QString& symbol, const QColor& accent, qreal ratio) {
    const QIcon icon = symbolicons::icon(symbol, accent);
    if (!icon.isNull()) {
        // Symbolic theme icons come in the theme's ink: drawn again in the accent colour.
        QPixmap pixmap = icon.pixmap(QSize(30, 30), ratio);
        QPainter p(&pixmap);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(QRect(QPoint(0, 0), pixmap.size() / pixmap.devicePixelRatio()), accent);
        return pixmap;
    }
    QPixmap pixmap(QSize(30, 30) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(accent, 2));
    p.drawRoundedRect(QRectF(2, 5, 26, 20), 3, 3);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            if ((x + y) % 2 == 0)
                p.fillRect(QRectF(3 + x * 4.8, 6 + y * 4.5, 4.8, 4.5), accent);
    return pixmap;
}

} // namespace

AnnotationIntroSheet::AnnotationIntroSheet(AnnotationIntroModel* model, QWidget* parent)
    : DialogWindow(model, parent)
    , m_model(model) {
    setObjectName(kName);
    contentLayout()->setContentsMargins(16, 0, 16, 16);
    // The rows scroll on a screen too small for them; Get Started stays.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("introContent"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    contentLayout()->addWidget(scroll, 1);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(0);

    auto* headline = new QLabel(model->headline(), this);
    headline->setObjectName(QStringLiteral("introHeadline"));
    QFont big = headline->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setWeight(QFont::DemiBold);
    headline->setFont(big);
    headline->setAlignment(Qt::AlignCenter);
    column->addWidget(headline);
    column->addSpacing(8);
    auto* subtitle = new QLabel(model->subtitle(), this);
    subtitle->setObjectName(QStringLiteral("introSubtitle"));
    subtitle->setAlignment(Qt::AlignCenter);
    column->addWidget(subtitle);
    column->addSpacing(8);

    const QColor accent = palette().color(QPalette::Highlight);
    const qreal ratio = devicePixelRatioF();
    for (const autoredacttexts::IntroItem& item : model->items()) {
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("introRow"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(16, 16, 12, 0);
        h->setSpacing(18);
        auto* icon = new QLabel(row);
        icon->setFixedWidth(38);
        icon->setAlignment(Qt::AlignCenter);
        icon->setPixmap(symbolPixmap(item.symbol, accent, ratio));
        h->addWidget(icon, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = new QLabel(item.title, row);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        title->setWordWrap(true);
        texts->addWidget(title);
        auto* description = new QLabel(item.description, row);
        description->setWordWrap(true);
        description->setForegroundRole(QPalette::PlaceholderText);
        texts->addWidget(description);
        h->addLayout(texts, 1);
        column->addWidget(row);
    }
    column->addStretch(1);
    auto* footer = new QLabel(model->footer(), this);
    footer->setObjectName(QStringLiteral("introFooter"));
    footer->setWordWrap(true);
    footer->setAlignment(Qt::AlignCenter);
    column->addWidget(footer);
    contentLayout()->addSpacing(12);
    auto* start = new QPushButton(model->getStartedTitle(), this);
    start->setObjectName(QStringLiteral("introGetStarted"));
    QFont bold = start->font();
    bold.setBold(true);
    start->setFont(bold);
    start->setMinimumHeight(32);
    start->setDefault(true);
    connect(start, &QPushButton::clicked, model, &AnnotationIntroModel::getStarted);
    contentLayout()->addWidget(start);
}

void AnnotationIntroSheet::done(int result) {
    m_model->dismissed();
    DialogWindow::done(result);
}

} // namespace sv
