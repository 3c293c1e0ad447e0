// A notification the session's service does not take goes to the tray's own message instead.
#include "ShellTestSupport.h"

#include "platform/FallbackUserNotificationCenter.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

TEST(FallbackNotifications, WhatTheServiceRefusesTheFallbackShows) {
    struct Case {
        const char* what;
        bool serviceRefuses;
        bool fallbackShows;
        bool delivered;
        int fallbackCalls;
    };
    const Case cases[] = {
        {"the service takes it", false, true, true, 0},
        {"no service, the tray shows it", true, true, true, 1},
        {"no service and no tray", true, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto service = std::make_shared<test::PlaybackNotifications>();
        service->refuse = c.serviceRefuses;
        QStringList fallback;
        FallbackUserNotificationCenter center(service, [&](const UserNotificationRequest& r) {
            fallback << r.title + QLatin1Char('|') + r.body;
            return c.fallbackShows;
        });
        UserNotificationRequest request;
        request.identifier = QStringLiteral("n1");
        request.title = QStringLiteral("Uploaded");
        request.body = QStringLiteral("a.png");
        const Status added = center.add(request);
        EXPECT_EQ(added.ok(), c.delivered);
        EXPECT_EQ(fallback.size(), c.fallbackCalls);
        if (c.fallbackCalls) {
            EXPECT_EQ(fallback.first(), QStringLiteral("Uploaded|a.png"));
        }
        EXPECT_EQ(service->requests.size(), c.serviceRefuses ? 0 : 1);
    }
}

TEST(FallbackNotifications, ClicksComeFromTheService) {
    auto service = std::make_shared<test::PlaybackNotifications>();
    FallbackUserNotificationCenter center(service, {});
    QString clicked;
    center.setActionHandler([&](const QString& id, const QString& action, const Dict&) { clicked = id + '/' + action; });
    ASSERT_TRUE(service->handler);
    service->handler(QStringLiteral("n1"), QStringLiteral("default"), {});
    EXPECT_EQ(clicked, QStringLiteral("n1/default"));
}

} // namespace
