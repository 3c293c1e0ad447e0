#pragma once

// What every window, sheet and pane model has: its title and its initial size in logical points
// (the kit caps it to the screen), whether its place and size are kept between openings, and the
// request to close it. A window's own model derives from this and adds a property with a change
// signal for every value it shows, invokable actions, and a ...Requested signal for what only the
// widget can do.

#include <QObject>
#include <QSize>
#include <QString>

namespace sv {

class WindowModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString windowTitle READ windowTitle NOTIFY windowTitleChanged)
    Q_PROPERTY(QSize initialSize READ initialSize CONSTANT)
    Q_PROPERTY(bool keepsGeometry READ keepsGeometry CONSTANT)
public:
    explicit WindowModel(QObject* parent = nullptr);
    WindowModel(const QString& title, QSize initialSize, QObject* parent = nullptr);

    QString windowTitle() const { return m_windowTitle; }
    void setWindowTitle(const QString& title);
    QSize initialSize() const { return m_initialSize; }
    bool keepsGeometry() const { return m_keepsGeometry; }
    // The user-defaults key a window's place and size are kept under.
    static QString geometryKey(const QString& windowName) { return QStringLiteral("NSWindow Frame %1").arg(windowName); }

    // The window goes away (as its close button would).
    Q_INVOKABLE void close() { Q_EMIT closeRequested(); }

Q_SIGNALS:
    void windowTitleChanged();
    void closeRequested();

protected:
    void setInitialSize(QSize size) { m_initialSize = size; }
    void setKeepsGeometry(bool keeps) { m_keepsGeometry = keeps; }

private:
    QString m_windowTitle;
    QSize m_initialSize{480, 320};
    bool m_keepsGeometry = true;
};

} // namespace sv
