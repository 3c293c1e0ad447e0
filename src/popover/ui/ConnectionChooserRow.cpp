#include "popover/ui/ConnectionChooserRow.h"

#include "platform/ui/ElidedLabel.h"
#include "platform/ui/SymbolIcons.h"
#include "store/ConnectionIcons.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace sv {

ConnectionChooserRow::ConnectionChooserRow(const ChooserRow& row, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("connectionRow-%1").arg(row.shortcutIndex));
    setAttribute(Qt::WA_Hover);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    // The provider's mark, or the symbol of the type's kind.
    const QIcon icon = symbolicons::markOrSymbol(connectionicons::providerMark(row.type), connectionicons::typeSymbol(row.type),
                                                 palette().color(QPalette::WindowText), 24);
    if (!icon.isNull()) {
        auto* picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("typeIcon"));
        picture->setPixmap(icon.pixmap(QSize(24, 24), devicePixelRatioF()));
        picture->setFixedSize(24, 24);
        layout->addWidget(picture);
    }
    QFont font = this->font();
    font.setPixelSize(16);
    auto* name = new ElidedLabel(row.name, this);
    name->setObjectName(QStringLiteral("name"));
    name->setFont(font);
    layout->addWidget(name, 1);
    auto* key = new QLabel(row.shortcut, this);
    key->setObjectName(QStringLiteral("shortcut"));
    font.setBold(true);
    key->setFont(font);
    layout->addWidget(key);
    m_fade.setDuration(200);
    m_fade.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_tint = value.toDouble();
        update();
    });
}

void ConnectionChooserRow::fadeTo(double tint) {
    m_fade.stop();
    m_fade.setStartValue(m_tint);
    m_fade.setEndValue(tint);
    m_fade.start();
}

void ConnectionChooserRow::enterEvent(QEnterEvent*) {
    m_hovered = true;
    fadeTo(1);
}

void ConnectionChooserRow::leaveEvent(QEvent*) {
    m_hovered = false;
    fadeTo(0);
}

void ConnectionChooserRow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
}

void ConnectionChooserRow::paintEvent(QPaintEvent*) {
    if (m_tint <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor blue(0, 122, 255);
    blue.setAlphaF(0.3 * m_tint);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(path, blue);
}

} // namespace sv
