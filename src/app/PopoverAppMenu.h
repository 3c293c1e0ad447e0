#pragma once

// The popover's application menu behind its "…" button: the windows, the web pages, the
// connection submenu (rebuilt before every showing from the sorted connections, each entry
// carrying its connection's key and hot key), the stored shortcuts as key equivalents, and, on
// a build with an updater, "Check for Updates…" placed once at index 13 after a separator at 12. The popover's own
// recording buttons and quick-dial buttons reach their actions here too.

#include "platform/MenuRow.h"
#include "popover/QuickDial.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

namespace sv {

class PopoverAppMenu : public QObject {
    Q_OBJECT
public:
    // The submenu's entries are named this followed by the connection's key.
    static constexpr const char* kConnectionPrefix = "updateActiveConnection:";
    static constexpr int kUpdateIndex = 13;

    explicit PopoverAppMenu(QObject* parent = nullptr);

    // The menu as it shows now; the first call of the process adds the update entry.
    static std::vector<MenuRow> rows();
    // The quick-dial buttons in order, and which are shown now.
    static const std::vector<QuickDialButton>& quickDialButtons();
    static QStringList visibleQuickDialButtons();
    // "Unable to change provider right now".
    static QString uploadingTitle();

    // Runs an entry or button by name; false for an unknown name.
    Q_INVOKABLE bool trigger(const QString& name);

Q_SIGNALS:
    void quitRequested();
};

} // namespace sv
