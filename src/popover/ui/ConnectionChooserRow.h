#pragma once

// One row of the connection chooser: the connection type's icon, its name and the key that picks
// it; tinted blue while the pointer is over it (fading in and out in 0.2 s); a click picks it.

#include "popover/ConnectionChooserModel.h"

#include <QVariantAnimation>
#include <QWidget>

namespace sv {

class ConnectionChooserRow : public QWidget {
    Q_OBJECT
public:
    ConnectionChooserRow(const ChooserRow& row, QWidget* parent = nullptr);
    bool isHovered() const { return m_hovered; }
    // The tint's strength now, 0 to 1.
    double tint() const { return m_tint; }

Q_SIGNALS:
    void clicked();

protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    void fadeTo(double tint);

    bool m_hovered = false;
    double m_tint = 0;
    QVariantAnimation m_fade;
};

} // namespace sv
