#include "annotation/canvas/ui/ColorWell.h"
#include "annotation/canvas/CanvasTexts.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace sv {

ColorWell::ColorWell(QWidget* parent)
    : QToolButton(parent) {
    setIconSize(QSize(30, 10));
    setAccessibleName(canvastexts::colorWell());
    connect(this, &QToolButton::clicked, this, &ColorWell::openPicker);
    updateSwatch();
}

ColorWell::~ColorWell() {
    delete m_picker;
}

void ColorWell::setColor(const Rgba& color) {
    if (color == m_color)
        return;
    m_color = color;
    updateSwatch();
    if (m_picker) {
        // The picker follows the model without reporting the value back.
        const QSignalBlocker block(m_picker);
        m_picker->setCurrentColor(m_color.toQColor());
    }
}

void ColorWell::openPicker() {
    if (!m_picker) {
        m_picker = new QColorDialog(window());
        m_picker->setOptions(QColorDialog::ShowAlphaChannel | QColorDialog::NoButtons |
                             QColorDialog::DontUseNativeDialog);
        m_picker->setAttribute(Qt::WA_DeleteOnClose);
        {
            const QSignalBlocker block(m_picker);
            m_picker->setCurrentColor(m_color.toQColor());
        }
        connect(m_picker, &QColorDialog::currentColorChanged, this, &ColorWell::takePickedColor);
    }
    m_picker->show();
    m_picker->raise();
}

void ColorWell::takePickedColor(const QColor& color) {
    const std::optional<Rgba> picked = Rgba::fromQColor(color);
    if (!picked || *picked == m_color)
        return;
    m_color = *picked;
    updateSwatch();
    Q_EMIT colorPicked(m_color);
}

void ColorWell::updateSwatch() {
    QPixmap swatch(iconSize());
    swatch.fill(Qt::white);
    QPainter p(&swatch);
    // A checkerboard under the colour shows its transparency.
    const int cell = 5;
    for (int y = 0; y < swatch.height(); y += cell)
        for (int x = 0; x < swatch.width(); x += cell)
            if (((x + y) / cell) % 2)
                p.fillRect(x, y, cell, cell, QColor(204, 204, 204));
    p.fillRect(swatch.rect(), m_color.toQColor());
    p.end();
    setIcon(QIcon(swatch));
}

} // namespace sv
