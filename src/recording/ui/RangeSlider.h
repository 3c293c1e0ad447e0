#pragma once

// A slider with two handles: the start and the end of a range within [0, maximum].

#include <QWidget>

namespace sv {

class RangeSlider : public QWidget {
    Q_OBJECT
public:
    explicit RangeSlider(QWidget* parent = nullptr);

    void setMaximum(qint64 maximum);
    qint64 maximum() const { return m_maximum; }
    void setRange(qint64 lower, qint64 upper);
    qint64 lower() const { return m_lower; }
    qint64 upper() const { return m_upper; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void rangeChanged(qint64 lower, qint64 upper);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int xFor(qint64 value) const;
    qint64 valueAt(int x) const;
    void moveHandle(int handle, qint64 value);

    qint64 m_maximum = 0;
    qint64 m_lower = 0;
    qint64 m_upper = 0;
    int m_dragging = -1; // 0 the start, 1 the end
    int m_focusHandle = 0;
};

} // namespace sv
