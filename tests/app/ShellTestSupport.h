#pragma once

// Test doubles for the application shell: a window host that records what was made and shown,
// and a user-notification centre that records requests and can play a click back.

#include "app/WindowOpeners.h"
#include "platform/UserNotificationCenter.h"

#include <QStringList>

namespace sv::test {

class RecordingWindowHost final : public WindowHost {
public:
    QStringList available; // the windows this "build" has
    QStringList existing;
    QStringList created;
    QStringList createdWith; // "name ARG…" of the windows made for inputs
    QStringList shown;     // "name" or "name (centred)"
    QStringList released;
    int activations = 0;

    bool hasWindow(const QString& name) const override { return existing.contains(name); }
    bool createWindow(const QString& name) override {
        if (!available.contains(name))
            return false;
        existing << name;
        created << name;
        return true;
    }
    bool createWindow(const QString& name, const QStringList& arguments) override {
        if (!createWindow(name))
            return false;
        createdWith << (QStringList{name} + arguments).join(QLatin1Char(' '));
        return true;
    }
    void showWindow(const QString& name, bool centre) override {
        shown << (centre ? name + QStringLiteral(" (centred)") : name);
    }
    void releaseWindow(const QString& name) override {
        existing.removeAll(name);
        released << name;
    }
    void activateApplication() override { ++activations; }
};

class PlaybackNotifications final : public UserNotificationCenter {
public:
    QList<UserNotificationRequest> requests;
    bool refuse = false;
    ActionHandler handler;

    Status add(const UserNotificationRequest& request) override {
        if (refuse)
            return makeError(QStringLiteral("Notifications"), 1, QStringLiteral("not authorised"));
        requests << request;
        return {};
    }
    void setActionHandler(ActionHandler h) override { handler = std::move(h); }
    void setClosedHandler(ClosedHandler) override {}
};

} // namespace sv::test
