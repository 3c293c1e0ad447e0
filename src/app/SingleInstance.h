#pragma once

// One running instance per user. The first start listens on a local socket in a folder only the
// user can enter (0700; the socket itself 0600); a later start connects, hands over its arguments,
// working folder and activation token, waits for the answer and exits. Only a peer of the same
// user is heard.

#include "app/entry/CallerIdentity.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace sv {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // Arguments of a later start, with the folder it was started in.
    using Handler = std::function<void(const QStringList& arguments, const QString& workingFolder)>;

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // $XDG_CONFIG_HOME/Skyvessel 5/instance, beside the settings it serves.
    static QString socketPath();

    // The process of the later start whose request the handler is running (0 outside one).
    static qint64 currentPeer();
    // The application that made that start (CallerIdentification), identified while the later
    // start still waited for its answer, so its process and those that started it were there to
    // be asked; unknown outside a request.
    static CallerIdentity currentCaller();
    // The desktop's activation token that came with that request (its DESKTOP_STARTUP_ID on X11,
    // its XDG_ACTIVATION_TOKEN on Wayland), so the window it opens is raised as the launcher
    // asked; empty outside a request or when the starter had none.
    struct Activation {
        QString startupId;
        QString xdgToken;
        bool isEmpty() const { return startupId.isEmpty() && xdgToken.isEmpty(); }
    };
    static Activation currentActivation();

    // Hands the arguments to a running instance; true when one took them.
    static bool forwardToRunningInstance(const QStringList& arguments, int timeoutMs = 3000);

    // Becomes the running instance. An Error when another one already listens or the socket
    // cannot be made.
    Status listen(Handler handler);

private:
    struct Peer;
    void accept();
    void read(Peer* peer);
    void drop(Peer* peer);

    int m_listener = -1;
    QString m_path;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::vector<std::unique_ptr<Peer>> m_peers;
    Handler m_handler;
};

} // namespace sv
