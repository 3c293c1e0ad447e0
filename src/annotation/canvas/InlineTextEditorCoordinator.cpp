#include "annotation/canvas/InlineTextEditorCoordinator.h"

#include <QCoreApplication>
#include <QTimer>

namespace sv {

InlineTextEditorCoordinator::InlineTextEditorCoordinator(std::function<QString()> read,
                                                         std::function<void(const QString&)> write)
    : m_state(std::make_shared<State>()) {
    m_state->read = std::move(read);
    m_state->write = std::move(write);
}

InlineTextEditorCoordinator::~InlineTextEditorCoordinator() {
    m_state->active = false;
}

QString InlineTextEditorCoordinator::updatedText(const QString& shown, const QString& text,
                                                 bool hasFocus) {
    if (shown == text)
        return shown;
    const bool olderPrefix =
        hasFocus && !text.isEmpty() && text.size() < shown.size() && shown.startsWith(text);
    return olderPrefix ? shown : text;
}

void InlineTextEditorCoordinator::textChanged(const QString& current) {
    if (!m_state->active || m_state->applying)
        return;
    const std::weak_ptr<State> weak = m_state;
    QTimer::singleShot(0, QCoreApplication::instance(), [weak, current] {
        const std::shared_ptr<State> state = weak.lock();
        if (!state || !state->active || state->applying)
            return;
        if (state->read && state->read() == current)
            return;
        if (state->write)
            state->write(current);
    });
}

} // namespace sv
