#pragma once

// A connection tile that lights up under the pointer (the chooser's and the wizard's tiles).

#include <QWidget>

namespace sv {

class VXConnectionView : public QWidget {
    Q_OBJECT
public:
    explicit VXConnectionView(QWidget* parent = nullptr);
    bool isHighlighted() const { return m_highlighted; }

Q_SIGNALS:
    void clicked();

protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    bool m_highlighted = false;
};

} // namespace sv
