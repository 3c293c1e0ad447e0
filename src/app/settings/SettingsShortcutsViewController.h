#pragma once

// The Shortcuts page of the settings window ("VC_Shortcuts"): one recorder per global action,
// each bound to its user-defaults key. The hot keys follow the keys at once; the page stores
// nothing else.

#include "platform/WindowModel.h"

#include <QList>
#include <QString>

namespace sv {

class ShortcutRecorderModel;

class SettingsShortcutsViewController : public WindowModel {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("VC_Shortcuts");
    static constexpr int kDesignHeight = 1135;

    struct Row {
        QString name;    // the recorder's name ("shortcut_clipboard")
        QString label;   // the text beside it
        QString toolTip; // empty: none
        QString key;
    };
    static const QList<Row>& rows();

    explicit SettingsShortcutsViewController(QObject* parent = nullptr);

    QList<ShortcutRecorderModel*> recorders() const { return m_recorders; }
    ShortcutRecorderModel* recorder(const QString& name) const;

private:
    QList<ShortcutRecorderModel*> m_recorders;
};

} // namespace sv
