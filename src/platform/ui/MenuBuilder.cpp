#include "platform/ui/MenuBuilder.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace sv::menus {

QString actionText(const QString& title, QChar mnemonic) {
    QString text;
    text.reserve(title.size() + 2);
    bool marked = mnemonic.isNull();
    for (const QChar c : title) {
        if (!marked && c.toCaseFolded() == mnemonic.toCaseFolded()) {
            text += QLatin1Char('&');
            marked = true;
        }
        if (c == QLatin1Char('&'))
            text += QLatin1Char('&');
        text += c;
    }
    return text;
}

QString plainText(const QString& actionText) {
    QString text;
    text.reserve(actionText.size());
    for (qsizetype i = 0; i < actionText.size(); ++i) {
        if (actionText[i] == QLatin1Char('&') && i + 1 < actionText.size())
            ++i;
        text += actionText[i];
    }
    return text;
}

void build(QMenu& menu, const std::vector<MenuRow>& rows, const std::function<void(const QString&)>& trigger) {
    for (const MenuRow& row : rows) {
        if (row.isSeparator()) {
            menu.addSeparator();
            continue;
        }
        if (!row.rows.empty()) {
            QMenu* sub = menu.addMenu(actionText(row.title, row.mnemonic));
            sub->setObjectName(row.name);
            sub->menuAction()->setObjectName(row.name);
            sub->setEnabled(row.enabled);
            build(*sub, row.rows, trigger);
            continue;
        }
        QAction* action = menu.addAction(actionText(row.title, row.mnemonic));
        action->setObjectName(row.name);
        action->setEnabled(row.enabled);
        action->setCheckable(row.checkable);
        action->setChecked(row.checked);
        if (!row.toolTip.isEmpty()) {
            action->setToolTip(row.toolTip);
            menu.setToolTipsVisible(true);
        }
        if (!row.keyEquivalent.isEmpty()) {
            // Shown beside the title; the menu itself never acts on it.
            action->setShortcut(QKeySequence::fromString(row.keyEquivalent, QKeySequence::PortableText));
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        const QString name = row.name;
        QObject::connect(action, &QAction::triggered, &menu, [trigger, name] {
            if (trigger)
                trigger(name);
        });
    }
}

void rebuild(QMenu& menu, const std::vector<MenuRow>& rows, const std::function<void(const QString&)>& trigger) {
    menu.clear();
    for (QMenu* sub : menu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        delete sub;
    build(menu, rows, trigger);
}

} // namespace sv::menus
