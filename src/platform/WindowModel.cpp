#include "platform/WindowModel.h"

namespace sv {

WindowModel::WindowModel(QObject* parent) : QObject(parent) {}

WindowModel::WindowModel(const QString& title, QSize initialSize, QObject* parent)
    : QObject(parent), m_windowTitle(title), m_initialSize(initialSize) {}

void WindowModel::setWindowTitle(const QString& title) {
    if (title == m_windowTitle)
        return;
    m_windowTitle = title;
    Q_EMIT windowTitleChanged();
}

} // namespace sv
