#pragma once

// Anonymous usage events, sent only with the user's consent ("opt_in_app_improvements"). The
// client starts with initializeIfAllowed(); a stopped client drops every event. Events are sent
// as JSON to the endpoint in the setting "usageEventsEndpoint" (nothing is sent while it is
// empty), on a background queue, never blocking the caller.

#include <QMap>
#include <QString>
#include <atomic>
#include <functional>

namespace sv {

class AppLogging {
public:
    using Properties = QMap<QString, QString>;
    // How an event leaves the process; replaceable for tests. Runs on a background queue.
    using Sender = std::function<void(const QString& endpoint, const QByteArray& json)>;

    static AppLogging& shared();

    bool isAllowed() const;
    void setIsAllowed(bool allowed);
    void initializeIfAllowed();
    void initialize();
    void deinitialize();
    bool isRunning() const { return m_running.load(); }

    void track(const QString& event);
    void track(const QString& event, const Properties& properties);

    QString appKey() const;
    void setSender(Sender sender);

private:
    AppLogging();
    std::atomic<bool> m_running{false};
    Sender m_sender;
};

} // namespace sv
