#include "history/ui/ListHistoryContextMenu.h"

#include "history/ListHistoryMenu.h"
#include "platform/ui/MenuBuilder.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace sv::listhistorymenu {
namespace {

// The entries keep their places: the same rows by name, in the same order.
bool sameEntries(const QList<QAction*>& actions, const std::vector<MenuRow>& rows) {
    if (actions.size() != qsizetype(rows.size()))
        return false;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const MenuRow& row = rows[size_t(i)];
        if (actions[i]->isSeparator() != row.isSeparator() ||
            (!row.isSeparator() && actions[i]->objectName() != row.name))
            return false;
        // A submenu that became a plain entry is built anew.
        if (actions[i]->menu() && row.rows.empty())
            return false;
    }
    return true;
}

// The submenu already shows these rows: left alone, so that the entry under the mouse stays.
bool shows(const QMenu& menu, const std::vector<MenuRow>& rows) {
    const QList<QAction*> actions = menu.actions();
    if (!sameEntries(actions, rows))
        return false;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const MenuRow& row = rows[size_t(i)];
        if (!row.rows.empty() || (actions[i]->menu() != nullptr) ||
            actions[i]->text() != menus::actionText(row.title, row.mnemonic) ||
            actions[i]->isEnabled() != row.enabled)
            return false;
    }
    return true;
}

} // namespace

void refresh(QMenu& menu, const std::vector<MenuRow>& rows,
             const std::function<void(const QString&)>& trigger) {
    const QList<QAction*> actions = menu.actions();
    if (!sameEntries(actions, rows)) {
        menus::rebuild(menu, rows, trigger);
        return;
    }
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const MenuRow& row = rows[size_t(i)];
        QAction* action = actions[i];
        if (row.isSeparator())
            continue;
        action->setText(menus::actionText(row.title, row.mnemonic));
        action->setEnabled(row.enabled);
        if (row.rows.empty())
            continue;
        if (QMenu* sub = action->menu()) {
            if (!shows(*sub, row.rows))
                menus::rebuild(*sub, row.rows, trigger);
            continue;
        }
        // A plain entry that now has entries of its own: its submenu takes its place.
        auto* sub = new QMenu(menus::actionText(row.title, row.mnemonic), &menu);
        sub->setObjectName(row.name);
        sub->menuAction()->setObjectName(row.name);
        sub->setEnabled(row.enabled);
        menus::build(*sub, row.rows, trigger);
        menu.insertAction(action, sub->menuAction());
        menu.removeAction(action);
        action->deleteLater();
    }
}

QMenu* make(std::unique_ptr<ListHistoryMenu> model, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("listHistoryMenu"));
    // Gone once closed; the entry chosen runs before that (deleteLater waits for the event loop).
    QObject::connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    ListHistoryMenu* rows = model.release();
    rows->setParent(menu);
    const QPointer<ListHistoryMenu> weak(rows);
    const auto trigger = [weak](const QString& name) {
        if (weak)
            weak->perform(name);
    };
    menus::build(*menu, rows->rows(), trigger);
    QObject::connect(rows, &ListHistoryMenu::rowsChanged, menu,
                     [menu, rows, trigger] { refresh(*menu, rows->rows(), trigger); });
    rows->start();
    return menu;
}

QMenu* popUp(std::unique_ptr<ListHistoryMenu> model, QWidget* parent, const QPoint& globalPos) {
    QMenu* menu = make(std::move(model), parent);
    menu->popup(globalPos);
    return menu;
}

} // namespace sv::listhistorymenu
