#include "platform/Clipboard.h"

#include "platform/MemoryClipboard.h"
#include "platform/QtClipboard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <mutex>

namespace sv {

Clipboard::Item Clipboard::contents() const {
    Item item;
    for (const QString& format : formats())
        item.insert(format, data(format));
    return item;
}

QList<Clipboard::Item> Clipboard::save() const {
    const Item item = contents();
    return item.isEmpty() ? QList<Item>() : QList<Item>{item};
}

void Clipboard::restore(const QList<Item>& items) {
    Item merged;
    for (const Item& item : items)
        for (auto it = item.cbegin(); it != item.cend(); ++it)
            if (!merged.contains(it.key()))
                merged.insert(it.key(), it.value());
    setContents(merged);
}

namespace {
std::mutex g_sharedMutex;
std::shared_ptr<Clipboard> g_shared;
} // namespace

std::shared_ptr<Clipboard> Clipboard::shared() {
    std::lock_guard lock(g_sharedMutex);
    if (!g_shared) {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            g_shared = std::make_shared<QtClipboard>();
        else
            g_shared = std::make_shared<MemoryClipboard>();
    }
    return g_shared;
}

void Clipboard::setShared(std::shared_ptr<Clipboard> clipboard) {
    std::lock_guard lock(g_sharedMutex);
    g_shared = std::move(clipboard);
}

} // namespace sv
