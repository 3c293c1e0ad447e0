#pragma once

// The status area's progress ring: a circle stroked from twelve o'clock clockwise up to the
// fraction shown, over a track. Every change animates from the fraction shown now (0.4 s, ease
// in and out) unless asked to jump.

#include <QColor>
#include <QRectF>
#include <QVariantAnimation>
#include <QWidget>

namespace sv {

class PCProgressView : public QWidget {
    Q_OBJECT
public:
    explicit PCProgressView(QWidget* parent = nullptr);

    double progress() const { return m_progress; }
    void setProgress(double progress) { setProgress(progress, false); }
    void setProgress(double progress, bool animated);
    // The stroke's end as drawn now (0…1).
    double strokeEnd() const { return m_strokeEnd; }
    double currentProgress() const { return m_currentProgress; }
    bool isAnimating() const { return m_animation.state() == QAbstractAnimation::Running; }

    double progressLineWidth() const { return m_progressLineWidth; }
    void setProgressLineWidth(double width);
    double backgroundLineWidth() const { return m_backgroundLineWidth; }
    void setBackgroundLineWidth(double width);
    void setProgressLineColor(const QColor& colour);
    void setBackgroundLineColor(const QColor& colour);
    double duration() const { return m_duration; }

    // The circle's rectangle for a view of this size: centred, radius half the smaller side
    // less the larger line width, shifted by half a point.
    static QRectF circleRect(const QSizeF& size, double progressLineWidth,
                             double backgroundLineWidth);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double m_progress = 0;
    double m_progressLineWidth = 3;
    QColor m_progressLineColor = QColor(211, 211, 211);
    double m_backgroundLineWidth = 6;
    QColor m_backgroundLineColor = QColor(85, 85, 85);
    double m_duration = double(0.4f);
    double m_currentProgress = 0;
    double m_strokeEnd = 0;
    QVariantAnimation m_animation;
};

} // namespace sv
