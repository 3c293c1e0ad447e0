#include "history/ListHistoryMenuHooks.h"

#include "history/ListHistoryMenu.h"

#include <QPointer>

namespace sv {

namespace {

struct LiveMenu {
    std::unique_ptr<ListHistoryMenu> menu;
    QMetaObject::Connection changed;
};

} // namespace

ListHistoryMenuHooks listHistoryMenuHooks(HistoryStore& store) {
    auto live = std::make_shared<LiveMenu>();
    HistoryStore* s = &store;
    // The live menu when it is that record's, else a menu made for the one call.
    const auto menuFor = [live, s](const HistoryStore::UploadPtr& upload,
                                   std::unique_ptr<ListHistoryMenu>& once) -> ListHistoryMenu& {
        if (live->menu && live->menu->upload() == upload)
            return *live->menu;
        once = std::make_unique<ListHistoryMenu>(*s, upload);
        return *once;
    };
    ListHistoryMenuHooks hooks;
    hooks.watch = [live, s](const HistoryStore::UploadPtr& upload, std::function<void()> changed) {
        QObject::disconnect(live->changed);
        live->menu = std::make_unique<ListHistoryMenu>(*s, upload);
        live->changed = QObject::connect(live->menu.get(), &ListHistoryMenu::rowsChanged,
                                         live->menu.get(), std::move(changed));
        live->menu->start();
    };
    hooks.rows = [menuFor](const HistoryStore::UploadPtr& upload) {
        std::unique_ptr<ListHistoryMenu> once;
        return menuFor(upload, once).rows();
    };
    hooks.perform = [menuFor](const HistoryStore::UploadPtr& upload, const QString& name) {
        std::unique_ptr<ListHistoryMenu> once;
        return menuFor(upload, once).perform(name);
    };
    hooks.deleteAction = [s](const HistoryStore::UploadPtr& upload) {
        ListHistoryActions(*s).deleteFromServerAction(upload);
    };
    return hooks;
}

} // namespace sv
