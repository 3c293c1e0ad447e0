#include "recording/KCKeyboardTap.h"

#include "platform/X11KeyboardTap.h"

#include <QCoreApplication>

namespace sv {

KCKeyboardTap::KCKeyboardTap(QObject* parent)
    : QObject(parent) {
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &KCKeyboardTap::removeTap);
}

KCKeyboardTap::~KCKeyboardTap() {
    removeTap();
}

Status KCKeyboardTap::installTap() {
    if (m_tap)
        return {};
    auto tap = X11KeyboardTap::open(
        [this](const TappedKey& key) {
            noteKeystroke(KCKeystroke::fromKeysym(key.keysym, key.flags, key.character));
        },
        [this](quint64 flags) { noteFlagsChanged(flags & kKeystrokeModifierMask); });
    if (!tap)
        return tap.error();
    m_tap = std::move(tap).value();
    return {};
}

void KCKeyboardTap::removeTap() {
    m_tap.reset();
}

void KCKeyboardTap::noteKeystroke(const KCKeystroke& keystroke) {
    if (delegate)
        delegate->keyboardTapNoteKeystroke(this, keystroke);
}

void KCKeyboardTap::noteFlagsChanged(quint64 flags) {
    if (delegate)
        delegate->keyboardTapNoteFlagsChanged(this, flags & kKeystrokeModifierMask);
}

} // namespace sv
