#pragma once

// The two directions of the inline text editor kept apart. Every change of the item reaches the
// editor through an update, and every keystroke reaches the item one turn of the event loop
// later through the coordinator. A change the editor makes while an update is being applied is
// not written back; a write that comes due after the editor was taken down is dropped; and an
// update that carries an older, shorter beginning of what was just typed keeps the typed text.
// No widgets: the editor view holds one and calls it. Main thread only.

#include <QString>
#include <functional>
#include <memory>

namespace sv {

class InlineTextEditorCoordinator {
public:
    // `read` gives the item's text now, `write` sets it; both address the item the editor was
    // opened for, whatever later updates carry.
    InlineTextEditorCoordinator(std::function<QString()> read,
                                std::function<void(const QString&)> write);
    ~InlineTextEditorCoordinator();
    InlineTextEditorCoordinator(const InlineTextEditorCoordinator&) = delete;
    InlineTextEditorCoordinator& operator=(const InlineTextEditorCoordinator&) = delete;

    bool isActive() const { return m_state->active; }
    bool isApplyingUpdate() const { return m_state->applying; }

    // The text the editor shows after an update carrying `text` while it shows `shown`: the shown
    // text stays when the editor has focus and `text` is a shorter, non-empty beginning of it.
    static QString updatedText(const QString& shown, const QString& text, bool hasFocus);

    // An update from the item runs between these two.
    void beginUpdate() { m_state->applying = true; }
    void endUpdate() { m_state->applying = false; }

    // The editor's text changed to `current`: written to the item on the next turn, unless an
    // update is being applied now or by then, or the editor has gone.
    void textChanged(const QString& current);

    // The editor is taken down: no later write reaches the item.
    void dismantle() { m_state->active = false; }

private:
    struct State {
        bool active = true;
        bool applying = false;
        std::function<QString()> read;
        std::function<void(const QString&)> write;
    };
    std::shared_ptr<State> m_state;
};

} // namespace sv
