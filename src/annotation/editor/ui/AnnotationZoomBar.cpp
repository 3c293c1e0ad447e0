#include "annotation/editor/ui/AnnotationZoomBar.h"

#include "annotation/editor/AnnotationViewModel.h"
#include "annotation/editor/EditorTexts.h"
#include "platform/ui/SymbolIcons.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QToolButton>

namespace sv {

namespace {

enum class Glyph { fit, actualSize, zoomIn, zoomOut, snapOn, snapOff };

// A 16-point glyph in `ink`, for a theme without the icon.
QIcon drawnIcon(Glyph glyph, const QColor& ink) {
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(16, 16) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ink, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        switch (glyph) {
        case Glyph::fit:
            p.drawRect(QRectF(4.5, 4.5, 7, 7));
            for (const QPointF& c :
                 {QPointF(1.5, 1.5), QPointF(14.5, 1.5), QPointF(1.5, 14.5), QPointF(14.5, 14.5)})
                p.drawLine(c, QPointF(8, 8) + (c - QPointF(8, 8)) * 0.55);
            break;
        case Glyph::actualSize:
        case Glyph::zoomIn:
        case Glyph::zoomOut:
            p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
            p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
            if (glyph != Glyph::actualSize)
                p.drawLine(QPointF(4, 6), QPointF(8, 6));
            if (glyph == Glyph::zoomIn)
                p.drawLine(QPointF(6, 4), QPointF(6, 8));
            if (glyph == Glyph::actualSize) // a one: the picture at its own size
                p.drawPolyline(QPolygonF({QPointF(5, 4.5), QPointF(6.3, 3.5), QPointF(6.3, 8.5)}));
            break;
        case Glyph::snapOn:
        case Glyph::snapOff: {
            if (glyph == Glyph::snapOff)
                p.setPen(QPen(ink, 1.3, Qt::DotLine, Qt::RoundCap));
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
            p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
            break;
        }
        }
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon zoomIcon(const char* symbol, Glyph glyph, const QColor& ink) {
    const QIcon themed = symbolicons::icon(QString::fromLatin1(symbol), ink);
    return themed.isNull() ? drawnIcon(glyph, ink) : themed;
}

QToolButton* iconButton(QWidget* parent, const QString& name, const QIcon& icon, const char* help) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFixedSize(26, 26);
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    if (help) {
        button->setToolTip(QString::fromUtf8(help));
        button->setAccessibleName(QString::fromUtf8(help));
    }
    return button;
}

} // namespace

AnnotationZoomBar::AnnotationZoomBar(AnnotationViewModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    setObjectName(QStringLiteral("annotationZoomBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    const QColor ink = palette().color(QPalette::WindowText);

    m_menu = new QComboBox(this);
    m_menu->setObjectName(QStringLiteral("annotationZoomMenu"));
    m_menu->setAccessibleName(QString::fromUtf8(editortexts::zoomMenuTitle));
    m_menu->setMaximumWidth(120);
    m_menu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_menu->setFocusPolicy(Qt::NoFocus);
    connect(m_menu, &QComboBox::activated, this, [this](int index) {
        const QVariant option = m_menu->itemData(index);
        if (option.isValid())
            m_model->chooseZoomOption(static_cast<ZoomOption>(option.toInt()));
    });
    row->addWidget(m_menu);

    auto* fit = iconButton(this, QStringLiteral("annotationZoomFit"),
                           zoomIcon(editorsymbols::fit, Glyph::fit, ink), editortexts::fitHelp);
    connect(fit, &QToolButton::clicked, model, &AnnotationViewModel::fitToCanvas);
    row->addWidget(fit);
    auto* actual = iconButton(this, QStringLiteral("annotationZoomActualSize"),
                              zoomIcon(editorsymbols::actualSize, Glyph::actualSize, ink),
                              editortexts::actualSizeHelp);
    connect(actual, &QToolButton::clicked, model, &AnnotationViewModel::zoomToActualSize);
    row->addWidget(actual);
    auto* in =
        iconButton(this, QStringLiteral("annotationZoomIn"),
                   zoomIcon(editorsymbols::zoomIn, Glyph::zoomIn, ink), editortexts::zoomInHelp);
    connect(in, &QToolButton::clicked, model, &AnnotationViewModel::zoomIn);
    row->addWidget(in);
    auto* out =
        iconButton(this, QStringLiteral("annotationZoomOut"),
                   zoomIcon(editorsymbols::zoomOut, Glyph::zoomOut, ink), editortexts::zoomOutHelp);
    connect(out, &QToolButton::clicked, model, &AnnotationViewModel::zoomOut);
    row->addWidget(out);

    row->addSpacing(4);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedHeight(16);
    row->addWidget(divider);
    row->addSpacing(4);

    m_snapping = iconButton(this, QStringLiteral("annotationSnapping"), QIcon(), nullptr);
    connect(m_snapping, &QToolButton::clicked, model, &AnnotationViewModel::toggleSnapping);
    row->addWidget(m_snapping);
    row->addStretch(1);

    for (QToolButton* b : {fit, actual, in, out, m_snapping})
        b->setFocusPolicy(Qt::NoFocus); // the keys stay with the canvas
    connect(model, &AnnotationViewModel::zoomChanged, this, &AnnotationZoomBar::syncMenu);
    connect(model, &AnnotationViewModel::snappingChanged, this, &AnnotationZoomBar::syncSnapping);
    syncMenu();
    syncSnapping();
}

void AnnotationZoomBar::syncMenu() {
    const QSignalBlocker blocker(m_menu);
    m_menu->clear();
    const ZoomOption current = m_model->editor().selectedZoomOption;
    for (const AnnotationViewModel::ZoomMenuItem& item : m_model->zoomMenu()) {
        m_menu->addItem(item.text, static_cast<int>(item.option));
        if (item.option == current)
            m_menu->setCurrentIndex(m_menu->count() - 1);
    }
}

void AnnotationZoomBar::syncSnapping() {
    const QColor ink = palette().color(QPalette::WindowText);
    const bool on = m_model->snappingEnabled();
    m_snapping->setIcon(on ? zoomIcon(editorsymbols::snappingOn, Glyph::snapOn, ink)
                           : zoomIcon(editorsymbols::snappingOff, Glyph::snapOff, ink));
    m_snapping->setToolTip(m_model->snappingHelp());
    m_snapping->setAccessibleName(m_model->snappingHelp());
}

} // namespace sv
