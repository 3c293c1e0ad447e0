#include "platform/MemoryClipboard.h"

namespace sv {

namespace {
const QString kPlainText = QStringLiteral("text/plain");
const QString kPlainTextUtf8 = QStringLiteral("text/plain;charset=utf-8");
} // namespace

void MemoryClipboard::setText(const QString& text) {
    std::lock_guard lock(m_mutex);
    m_item = {{kPlainText, text.toUtf8()}};
    m_texts << text;
}

QStringList MemoryClipboard::textHistory() const {
    std::lock_guard lock(m_mutex);
    return m_texts;
}

QString MemoryClipboard::text() const {
    std::lock_guard lock(m_mutex);
    if (m_item.contains(kPlainText))
        return QString::fromUtf8(m_item.value(kPlainText));
    return QString::fromUtf8(m_item.value(kPlainTextUtf8));
}

void MemoryClipboard::setData(const QString& mimeType, const QByteArray& bytes) {
    std::lock_guard lock(m_mutex);
    m_item.insert(mimeType, bytes);
}

QByteArray MemoryClipboard::data(const QString& mimeType) const {
    std::lock_guard lock(m_mutex);
    return m_item.value(mimeType);
}

QStringList MemoryClipboard::formats() const {
    std::lock_guard lock(m_mutex);
    return m_item.keys();
}

void MemoryClipboard::clear() {
    std::lock_guard lock(m_mutex);
    m_item.clear();
}

Clipboard::Item MemoryClipboard::contents() const {
    std::lock_guard lock(m_mutex);
    return m_item;
}

void MemoryClipboard::setContents(const Item& item) {
    std::lock_guard lock(m_mutex);
    m_item = item;
}

} // namespace sv
