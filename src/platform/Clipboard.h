#pragma once

// The system clipboard. It holds one item: a set of formats (MIME types), each with its bytes.
// setText() replaces the whole contents; setData() adds or replaces one format and keeps the
// others, so a caller builds several formats with clear() followed by setData() calls.
// save() and restore() keep a copy of everything on the clipboard and put it back later.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

namespace sv {

class Clipboard {
public:
    // One clipboard item: MIME type → bytes.
    using Item = QMap<QString, QByteArray>;

    virtual ~Clipboard() = default;

    virtual void setText(const QString& text) = 0;
    virtual QString text() const = 0;
    virtual void setData(const QString& mimeType, const QByteArray& bytes) = 0;
    virtual QByteArray data(const QString& mimeType) const = 0;
    virtual QStringList formats() const = 0;
    virtual void clear() = 0;
    // Every format with its bytes.
    virtual Item contents() const;
    // Replaces everything with these formats (an empty item clears).
    virtual void setContents(const Item& item) = 0;

    // Copies of every format of every item on the clipboard (none when it is empty).
    QList<Item> save() const;
    // Clears the clipboard and writes the items back. The clipboard holds one item, so the
    // items are merged into it; where two items have the same format the earlier one wins.
    void restore(const QList<Item>& items);

    // The system clipboard when a QGuiApplication is running at the first call, else an
    // in-memory one (headless tools and tests).
    static std::shared_ptr<Clipboard> shared();
    static void setShared(std::shared_ptr<Clipboard> clipboard);
};

} // namespace sv
