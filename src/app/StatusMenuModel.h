#pragma once

// The status menu: its items in order and what each does. The tray widget builds a QMenu from
// items() and calls trigger(); the `.desktop` file's actions and `skyvessel --action NAME` reach
// the same items by name.

#include <QList>
#include <QObject>
#include <QString>

namespace sv {

struct StatusMenuItem {
    QString name;  // empty: a separator
    QString title;
};

class StatusMenuModel : public QObject {
    Q_OBJECT
public:
    explicit StatusMenuModel(QObject* parent = nullptr);

    static const QList<StatusMenuItem>& items();
    static bool hasItem(const QString& name);

    // False for an unknown name.
    Q_INVOKABLE bool trigger(const QString& name);
    // The file the user chose after chooseFileRequested(); a path that vanished is skipped.
    Q_INVOKABLE void uploadChosenFile(const QString& path);

private:
    bool triggerCapture(const QString& name);

Q_SIGNALS:
    // "Upload File…": the widget asks for a file or folder, starting in the home folder.
    void chooseFileRequested();
    // "Quit Skyvessel".
    void quitRequested();
};

} // namespace sv
