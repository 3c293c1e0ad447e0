#pragma once

// Upload progress on the application's icon: a bar drawn over the icon that the task bar and
// open windows show, and the launcher-entry hint that docks read. Only used while `showDockIcon`
// is on. A new value is drawn when it moves by more than 0.01 (or the last one was 0); the bar is
// redrawn on the main thread.

#include <QImage>
#include <QObject>
#include <functional>

namespace sv {

class VXDockProgress : public QObject {
    Q_OBJECT
public:
    static VXDockProgress& sharedInstance();
    VXDockProgress();

    double progress() const { return m_progress; }
    double previousProgress() const { return m_previousProgress; }
    // 0 … 1.
    void setProgress(double progress);
    void resetProgress();
    void updateDockIcon();

    // The icon with the bar for this progress: a blue rounded bar, a white inset, and the blue
    // part as long as the progress, 10 pixels from the bottom (per 128 pixels of icon).
    static QImage draw(const QImage& icon, double progress);

Q_SIGNALS:
    // On the main thread, once per redraw; 0 means the plain icon.
    void dockIconUpdated(double progress);

private:
    double m_progress = 0;
    double m_previousProgress = 0;
};

} // namespace sv
