#include "recording/ui/RecordingIndicatorsView.h"

#include "platform/ui/TitleStatusItem.h"
#include "recording/RecordingIndicators.h"
#include "recording/ui/ProgressWindow.h"

#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace sv {

RecordingIndicatorsView::RecordingIndicatorsView(RecordingIndicators& indicators, QObject* parent)
    : QObject(parent)
    , m_indicators(indicators) {
    const auto addWindow = [this](ProgressWindowModel* model) {
        m_windows.push_back(std::make_unique<ProgressWindow>(*model));
    };
    for (ProgressWindowModel* model :
         {indicators.convertingScreenRecording(), indicators.askingOpenAIWindow()})
        if (model)
            addWindow(model);
    connect(&indicators, &RecordingIndicators::windowCreated, this, addWindow);
    connect(&indicators, &RecordingIndicators::statusItemChanged, this,
            &RecordingIndicatorsView::updateStatusItem);
    updateStatusItem();
}

RecordingIndicatorsView::~RecordingIndicatorsView() = default;

void RecordingIndicatorsView::updateStatusItem() {
    const auto& item = m_indicators.recordingStatusBarItem();
    if (!item || !item->inStatusBar) {
        if (m_statusItem)
            m_statusItem->hide();
        return;
    }
    if (!m_statusItem)
        m_statusItem = std::make_unique<QSystemTrayIcon>();
    m_statusItem->setIcon(titleIcon(item->title));
    m_statusItem->setToolTip(item->toolTip);
    m_statusItem->show();
}

} // namespace sv
