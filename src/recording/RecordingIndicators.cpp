#include "recording/RecordingIndicators.h"

#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QPointer>

namespace sv {

void ProgressWindowModel::show() {
    if (m_visible) {
        Q_EMIT raised();
        return;
    }
    m_visible = true;
    m_label = m_text.isEmpty() ? recordingTexts::convertingScreenRecording : m_text;
    Q_EMIT appeared();
}

void ProgressWindowModel::close() {
    if (!m_visible)
        return;
    m_visible = false;
    Q_EMIT closed();
}

QPoint ProgressWindowModel::topRightOrigin(const QRect& visibleArea, const QSize& window,
                                           double scale) {
    const int inset = qRound(8 * (scale > 0 ? scale : 1.0));
    return {visibleArea.x() + visibleArea.width() - window.width() - inset,
            visibleArea.y() + inset};
}

RecordingIndicators::~RecordingIndicators() = default;

// Re-sends the call to the main queue when made elsewhere, for as long as the object lives.
#define SV_ON_MAIN_QUEUE(call)                                                                     \
    if (!dispatch::isMainThread()) {                                                               \
        QPointer<RecordingIndicators> self(this);                                                  \
        dispatch::main([self] {                                                                    \
            if (self)                                                                              \
                self->call();                                                                      \
        });                                                                                        \
        return;                                                                                    \
    }

ProgressWindowModel* RecordingIndicators::window(std::unique_ptr<ProgressWindowModel>& slot) {
    if (!slot) {
        slot = std::make_unique<ProgressWindowModel>();
        ++m_created;
        Q_EMIT windowCreated(slot.get());
    }
    return slot.get();
}

void RecordingIndicators::showWindow(std::unique_ptr<ProgressWindowModel>& slot,
                                     const QString& text) {
    ProgressWindowModel* w = window(slot);
    w->setText(text);
    w->show();
}

void RecordingIndicators::showConvertingScreenRecording() {
    SV_ON_MAIN_QUEUE(showConvertingScreenRecording);
    showWindow(m_converting, QString());
}

void RecordingIndicators::showCreatingPrettyScreenshot() {
    SV_ON_MAIN_QUEUE(showCreatingPrettyScreenshot);
    showWindow(m_converting, recordingTexts::creatingPrettyScreenshot);
}

void RecordingIndicators::showAskingOpenAIForFilename() {
    SV_ON_MAIN_QUEUE(showAskingOpenAIForFilename);
    showWindow(m_askingOpenAI, recordingTexts::generatingFilename);
}

void RecordingIndicators::hideConvertingScreenRecording() {
    SV_ON_MAIN_QUEUE(hideConvertingScreenRecording);
    NotificationCenter::defaultCenter().post(notes::popupHideRecording);
    if (m_converting)
        m_converting->close();
}

void RecordingIndicators::hideAskingOpenAIForFilename() {
    SV_ON_MAIN_QUEUE(hideAskingOpenAIForFilename);
    if (m_askingOpenAI)
        m_askingOpenAI->close();
}

#undef SV_ON_MAIN_QUEUE

void RecordingIndicators::replaceStatusItem(const QString& toolTip) {
    m_statusItem = StatusItem{recordingTexts::statusItemTitle, toolTip, true};
    Q_EMIT statusItemChanged();
}

void RecordingIndicators::setRecordingStatusBarItem(const StatusItem& item) {
    m_statusItem = item;
    Q_EMIT statusItemChanged();
}

void RecordingIndicators::removeRecordingStatusBarItem() {
    if (m_statusItem && m_statusItem->inStatusBar) {
        m_statusItem->inStatusBar = false;
        Q_EMIT statusItemChanged();
    }
}

void RecordingIndicators::addConvertingMenuBarItem() {
    replaceStatusItem(recordingTexts::statusItemToolTipMp4);
    showConvertingScreenRecording();
}

void RecordingIndicators::setConvertingStatusItemGif() {
    hideConvertingStatusItem();
    replaceStatusItem(recordingTexts::statusItemToolTipGif);
}

void RecordingIndicators::clearConvertingStatusItem() {
    if (m_statusItem) {
        m_statusItem->title.clear();
        m_statusItem->toolTip.clear();
        Q_EMIT statusItemChanged();
    }
    NotificationCenter::defaultCenter().post(notes::popupHideRecording);
}

void RecordingIndicators::hideConvertingStatusItem() {
    NotificationCenter::defaultCenter().post(notes::popupHideRecording);
    if (m_statusItem) {
        clearConvertingStatusItem();
        m_statusItem->inStatusBar = false;
        Q_EMIT statusItemChanged();
    }
}

} // namespace sv
