#pragma once

// A clipboard that lives in this process only: for tests and headless tools. Thread-safe.

#include "platform/Clipboard.h"

#include <mutex>

namespace sv {

class MemoryClipboard : public Clipboard {
public:
    void setText(const QString& text) override;
    QString text() const override;
    void setData(const QString& mimeType, const QByteArray& bytes) override;
    QByteArray data(const QString& mimeType) const override;
    QStringList formats() const override;
    void clear() override;
    Item contents() const override;
    void setContents(const Item& item) override;
    // Every text set, oldest first: what a user would have seen pass through the clipboard.
    QStringList textHistory() const;

private:
    mutable std::mutex m_mutex;
    Item m_item;
    QStringList m_texts;
};

} // namespace sv
