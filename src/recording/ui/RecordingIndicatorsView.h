#pragma once

// Shows RecordingIndicators: a ProgressWindow per window model and the converting status item
// as a second tray icon whose tooltip carries the text (a tray item has no title text here).

#include <QObject>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace sv {

class RecordingIndicators;
class ProgressWindow;

class RecordingIndicatorsView : public QObject {
    Q_OBJECT
public:
    explicit RecordingIndicatorsView(RecordingIndicators& indicators, QObject* parent = nullptr);
    ~RecordingIndicatorsView() override;
    QSystemTrayIcon* statusItem() const { return m_statusItem.get(); }
    QMenu* recordingMenu() const { return m_menu.get(); }

private:
    void updateStatusItem();
    RecordingIndicators& m_indicators;
    std::vector<std::unique_ptr<ProgressWindow>> m_windows;
    std::unique_ptr<QSystemTrayIcon> m_statusItem;
    std::unique_ptr<QMenu> m_menu;
    QAction* m_pause = nullptr;
    QAction* m_resume = nullptr;
};

} // namespace sv
