#pragma once

// The system clipboard through QGuiApplication::clipboard(). The clipboard belongs to the main
// thread: from another thread, changes are posted to the main queue (in order) and reads wait
// for the main thread, so never read it from a thread the main thread is waiting for. Without a
// running QGuiApplication every call does nothing and reads answer empty.

#include "platform/Clipboard.h"

namespace sv {

class QtClipboard : public Clipboard {
public:
    void setText(const QString& text) override;
    QString text() const override;
    void setData(const QString& mimeType, const QByteArray& bytes) override;
    QByteArray data(const QString& mimeType) const override;
    QStringList formats() const override;
    void clear() override;
    Item contents() const override;
    void setContents(const Item& item) override;
};

} // namespace sv
