#include "recording/RecordingKeystrokes.h"

#include "platform/Log.h"

namespace sv {

RecordingKeystrokes::RecordingKeystrokes(Hooks hooks, QObject* parent)
    : QObject(parent)
    , m_hooks(std::move(hooks)) {
    registerDefaultVisualizerFactory();
}

RecordingKeystrokes::~RecordingKeystrokes() {
    stop();
}

Status RecordingKeystrokes::probe() {
    if (!m_tap) {
        m_tap = std::make_unique<KCKeyboardTap>();
        m_tap->delegate = this;
    }
    const Status installed = m_tap->installTap();
    if (!installed)
        SV_LOG_ERROR(
            QStringLiteral("Failed to install keyboard tap: %1").arg(installed.error().message));
    dropTap();
    return installed;
}

void RecordingKeystrokes::start(const QPoint& visualizerPoint) {
    if (!m_tap) {
        m_tap = std::make_unique<KCKeyboardTap>();
        m_tap->delegate = this;
    }
    if (Status s = m_tap->installTap(); !s) {
        SV_LOG_ERROR(QStringLiteral("Failed to install keyboard tap: %1").arg(s.error().message));
        dropTap();
        return;
    }
    if (!m_visualizer) {
        std::unique_ptr<KCVisualizer> made =
            KCVisualizer::visualizerWithName(QStringLiteral("Default"));
        auto* visualizer = qobject_cast<KCDefaultVisualizer*>(made.get());
        if (!visualizer)
            return;
        m_visualizer = visualizer;
        m_ownedVisualizer = std::move(made);
        if (m_hooks.openWindow) {
            m_hooks.openWindow(visualizer);
            // The window owns it now (its child); otherwise it stays ours.
            if (visualizer->parent())
                (void)m_ownedVisualizer.release();
        }
    }
    if (!visualizerPoint.isNull())
        m_visualizer->setFrame(visualizerPoint);
    m_visualizer->showVisualizer();
}

void RecordingKeystrokes::stop() {
    dropTap();
    if (m_visualizer) {
        m_visualizer->hideVisualizer();
        // The window goes with its visualizer.
        if (QObject* window = m_visualizer->parent())
            window->deleteLater();
    }
    m_ownedVisualizer.reset();
    m_visualizer = nullptr;
}

void RecordingKeystrokes::move(const QPoint& visualizerPoint) {
    if (m_visualizer)
        m_visualizer->setFrame(visualizerPoint);
}

void RecordingKeystrokes::dropTap() {
    if (m_tap)
        m_tap->removeTap();
    m_tap.reset();
}

void RecordingKeystrokes::keyboardTapNoteKeystroke(KCKeyboardTap*, const KCKeystroke& keystroke) {
    if (m_visualizer && (!m_hooks.forwarding || m_hooks.forwarding()))
        m_visualizer->noteKeyEvent(keystroke);
}

void RecordingKeystrokes::keyboardTapNoteFlagsChanged(KCKeyboardTap*, quint64 flags) {
    if (m_visualizer && (!m_hooks.forwarding || m_hooks.forwarding())) {
        m_visualizer->noteFlagsChanged(flags);
        return;
    }
    // Keys are off, or no recording runs: nothing may listen any more. Removed once this
    // delivery is over.
    QMetaObject::invokeMethod(
        this, [this] { dropTap(); }, Qt::QueuedConnection);
}

} // namespace sv
