#include "recording/ui/RecordingIndicatorsView.h"

#include "recording/RecordingControlTexts.h"
#include "recording/RecordingIndicators.h"
#include "recording/ui/ProgressWindow.h"

#include <QFont>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace sv {

// The item's title drawn as its icon.
static QIcon titleIcon(const QString& title, bool highlighted) {
    QPixmap pixmap(title.size() > 4 ? 88 : 44, 22);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    if (highlighted) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(220, 40, 40));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(pixmap.rect(), 4, 4);
        painter.setPen(Qt::white);
    }
    QFont font = painter.font();
    font.setPixelSize(16);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, title);
    painter.end();
    return QIcon(pixmap);
}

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
    // An item that was cleared (no title) takes no room until it gets a title again.
    if (!item || !item->inStatusBar || item->title.isEmpty()) {
        if (m_statusItem)
            m_statusItem->hide();
        return;
    }
    if (!m_statusItem)
        m_statusItem = std::make_unique<QSystemTrayIcon>();
    m_statusItem->setIcon(titleIcon(item->title, item->highlighted));
    m_statusItem->setToolTip(item->toolTip);
    if (item->hasMenu) {
        if (!m_menu) {
            m_menu = std::make_unique<QMenu>();
            using Action = RecordingIndicators::MenuAction;
            m_pause = m_menu->addAction(recordingControlTexts::pause, this,
                                        [this] { m_indicators.activateMenu(Action::Pause); });
            m_resume = m_menu->addAction(recordingControlTexts::resume, this,
                                         [this] { m_indicators.activateMenu(Action::Resume); });
            m_menu->addAction(recordingControlTexts::stop, this,
                              [this] { m_indicators.activateMenu(Action::Stop); });
        }
        m_pause->setVisible(item->menuPauseVisible);
        m_resume->setVisible(item->menuResumeVisible);
        m_statusItem->setContextMenu(m_menu.get());
    } else {
        m_statusItem->setContextMenu(nullptr);
    }
    m_statusItem->show();
}

} // namespace sv
