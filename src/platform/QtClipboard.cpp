#include "platform/QtClipboard.h"

#include "platform/Dispatch.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace sv {

namespace {

QClipboard* systemClipboard() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               ? QGuiApplication::clipboard()
               : nullptr;
}

// Changes run on the main thread; from elsewhere they are posted, keeping their order.
void change(std::function<void(QClipboard&)> job) {
    auto run = [job = std::move(job)] {
        if (QClipboard* clipboard = systemClipboard())
            job(*clipboard);
    };
    if (dispatch::isMainThread())
        run();
    else
        dispatch::main(std::move(run));
}

// Reads run on the main thread; from elsewhere the caller waits for it.
template <typename T> T read(const std::function<T(const QClipboard&)>& job) {
    T result{};
    auto run = [&] {
        if (QClipboard* clipboard = systemClipboard())
            result = job(*clipboard);
    };
    if (dispatch::isMainThread())
        run();
    else if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, run, Qt::BlockingQueuedConnection);
    return result;
}

// Qt lists decoded images under this type; its bytes are empty, the encoded forms
// (image/png…) stand beside it.
const QString kQtImage = QStringLiteral("application/x-qt-image");

Clipboard::Item itemOf(const QMimeData* mime) {
    Clipboard::Item item;
    if (!mime)
        return item;
    for (const QString& format : mime->formats()) {
        QByteArray bytes = mime->data(format);
        if (format == kQtImage && bytes.isEmpty())
            continue;
        item.insert(format, bytes);
    }
    return item;
}

} // namespace

void QtClipboard::setText(const QString& text) {
    change([text](QClipboard& clipboard) { clipboard.setText(text); });
}

QString QtClipboard::text() const {
    return read<QString>([](const QClipboard& clipboard) { return clipboard.text(); });
}

void QtClipboard::setData(const QString& mimeType, const QByteArray& bytes) {
    change([mimeType, bytes](QClipboard& clipboard) {
        Item item = itemOf(clipboard.mimeData());
        item.insert(mimeType, bytes);
        auto* mime = new QMimeData;
        for (auto it = item.cbegin(); it != item.cend(); ++it)
            mime->setData(it.key(), it.value());
        clipboard.setMimeData(mime);
    });
}

QByteArray QtClipboard::data(const QString& mimeType) const {
    return read<QByteArray>([mimeType](const QClipboard& clipboard) {
        const QMimeData* mime = clipboard.mimeData();
        return mime ? mime->data(mimeType) : QByteArray();
    });
}

QStringList QtClipboard::formats() const {
    return read<QStringList>([](const QClipboard& clipboard) {
        const QMimeData* mime = clipboard.mimeData();
        return mime ? mime->formats() : QStringList();
    });
}

void QtClipboard::clear() {
    change([](QClipboard& clipboard) { clipboard.clear(); });
}

Clipboard::Item QtClipboard::contents() const {
    return read<Item>([](const QClipboard& clipboard) { return itemOf(clipboard.mimeData()); });
}

void QtClipboard::setContents(const Item& item) {
    change([item](QClipboard& clipboard) {
        if (item.isEmpty()) {
            clipboard.clear();
            return;
        }
        auto* mime = new QMimeData;
        for (auto it = item.cbegin(); it != item.cend(); ++it)
            mime->setData(it.key(), it.value());
        clipboard.setMimeData(mime);
    });
}

} // namespace sv
