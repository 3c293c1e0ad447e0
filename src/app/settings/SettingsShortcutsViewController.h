#pragma once

// The Shortcuts page of the settings window ("VC_Shortcuts"): one recorder per global action,
// each bound to its user-defaults key. The hot keys follow the keys at once; the page stores
// nothing else. On Wayland the desktop's portal binds the keys and the page says so; where the
// desktop offers no such portal the page lists each action's `skyvessel --action` command, to be
// bound in the desktop's own keyboard settings, with a Copy button each.

#include "platform/WindowModel.h"

#include <QList>
#include <QString>
#include <memory>

namespace sv {

class Clipboard;
class ShortcutRecorderModel;

class SettingsShortcutsViewController : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(bool recordersVisible READ recordersVisible CONSTANT)
    Q_PROPERTY(bool commandsVisible READ commandsVisible CONSTANT)
    Q_PROPERTY(QString desktopNote READ desktopNote CONSTANT)
public:
    // Who binds the keys: our own key grabs (X11), the desktop's portal, or nobody (the page
    // shows the commands instead).
    enum class Binding { KeyGrabs, DesktopPortal, DesktopSettings };
    // The binding of this session (the session-type check and its portals).
    static Binding sessionBinding();

    static inline const QString kIdentifier = QStringLiteral("VC_Shortcuts");
    static constexpr int kDesignHeight = 1135;

    struct Row {
        QString name;    // the recorder's name ("shortcut_clipboard")
        QString label;   // the text beside it
        QString toolTip; // empty: none
        QString key;
        QString action; // the name of `skyvessel --action NAME`
    };
    static const QList<Row>& rows();

    explicit SettingsShortcutsViewController(QObject* parent = nullptr);
    SettingsShortcutsViewController(Binding binding, std::shared_ptr<Clipboard> clipboard,
                                    QObject* parent = nullptr);

    bool recordersVisible() const { return m_binding != Binding::DesktopSettings; }
    bool commandsVisible() const { return m_binding == Binding::DesktopSettings; }
    // The note above the rows: empty where our own key grabs bind them.
    QString desktopNote() const;
    // "skyvessel --action capture-fullscreen" for a row.
    Q_INVOKABLE QString command(int row) const;
    Q_INVOKABLE void copyCommand(int row);

    QList<ShortcutRecorderModel*> recorders() const { return m_recorders; }
    ShortcutRecorderModel* recorder(const QString& name) const;

private:
    Binding m_binding;
    std::shared_ptr<Clipboard> m_clipboard;
    QList<ShortcutRecorderModel*> m_recorders;
};

} // namespace sv
