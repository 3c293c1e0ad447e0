#include "platform/NotificationCenter.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace sv;

namespace {

const QString kName = QStringLiteral("TestNote");
const QString kOther = QStringLiteral("OtherNote");

} // namespace

TEST(NotificationCenter, DeliversSynchronouslyOnThePostingThread) {
    NotificationCenter center;
    int value = 0;
    std::thread::id where;
    Notification received;
    center.addObserver(kName, [&](const Notification& note) {
        where = std::this_thread::get_id();
        received = note;
    });
    const int object = 7;
    std::thread poster([&] {
        center.post(kName, {{QStringLiteral("key"), 42}}, &object);
        // Delivered before post() returned.
        value = received.userInfo.value(QStringLiteral("key")).toInt();
        EXPECT_EQ(where, std::this_thread::get_id());
    });
    const auto posterId = poster.get_id();
    poster.join();
    EXPECT_EQ(value, 42);
    EXPECT_EQ(where, posterId);
    EXPECT_EQ(received.name, kName);
    EXPECT_EQ(received.object, &object);
}

TEST(NotificationCenter, DeliversByNameAndAnEmptyNameHearsEverything) {
    NotificationCenter center;
    std::vector<QString> named, all;
    center.addObserver(kName, [&](const Notification& n) { named.push_back(n.name); });
    center.addObserver(QString(), [&](const Notification& n) { all.push_back(n.name); });
    center.post(kName);
    center.post(kOther);
    EXPECT_EQ(named, std::vector<QString>{kName});
    EXPECT_EQ(all, (std::vector<QString>{kName, kOther}));
}

TEST(NotificationCenter, ObserverRemovedDuringAPostGetsThatPostButNotTheNext) {
    NotificationCenter center;
    int laterCalls = 0;
    NotificationCenter::Token later = 0;
    center.addObserver(kName, [&](const Notification&) { center.removeObserver(later); });
    later = center.addObserver(kName, [&](const Notification&) { ++laterCalls; });
    center.post(kName);
    EXPECT_EQ(laterCalls, 1) << "the post had taken its snapshot before the removal";
    center.post(kName);
    EXPECT_EQ(laterCalls, 1);
}

TEST(NotificationCenter, ObserverAddedDuringAPostMissesItButGetsTheNext) {
    NotificationCenter center;
    int addedCalls = 0;
    bool added = false;
    center.addObserver(kName, [&](const Notification&) {
        if (added)
            return;
        added = true;
        center.addObserver(kName, [&](const Notification&) { ++addedCalls; });
    });
    center.post(kName);
    EXPECT_EQ(addedCalls, 0);
    center.post(kName);
    EXPECT_EQ(addedCalls, 1);
}

TEST(NotificationCenter, HandlersMayRemoveThemselvesAndPostAgain) {
    NotificationCenter center;
    int selfCalls = 0;
    int otherCalls = 0;
    NotificationCenter::Token self = 0;
    self = center.addObserver(kName, [&](const Notification&) {
        ++selfCalls;
        center.removeObserver(self);
        center.post(kOther); // nested post from inside a delivery
    });
    center.addObserver(kOther, [&](const Notification&) { ++otherCalls; });
    center.post(kName);
    center.post(kName);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 1);
}

TEST(NotificationCenter, ScopedObserverStopsListeningWhenDestroyed) {
    NotificationCenter center;
    int calls = 0;
    {
        ScopedObserver observer(
            kName, [&](const Notification&) { ++calls; }, center);
        center.post(kName);
    }
    center.post(kName);
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, ConcurrentPostsWhileObserversComeAndGo) {
    NotificationCenter center;
    std::atomic<int> steadyCalls{0};
    center.addObserver(kName, [&](const Notification& n) {
        if (n.userInfo.value(QStringLiteral("n")).toInt() >= 0)
            ++steadyCalls;
    });
    std::atomic<bool> stop{false};
    std::atomic<int> churnCalls{0};
    std::thread churn([&] {
        while (!stop) {
            const auto token =
                center.addObserver(kName, [&](const Notification&) { ++churnCalls; });
            center.removeObserver(token);
        }
    });
    constexpr int kThreads = 8;
    constexpr int kPosts = 2000;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&] {
            for (int i = 0; i < kPosts; ++i)
                center.post(kName, {{QStringLiteral("n"), i}});
        });
    for (auto& p : posters)
        p.join();
    stop = true;
    churn.join();
    EXPECT_EQ(steadyCalls, kThreads * kPosts);
}

// $SV_NOTIFICATION_LOG gets one JSON line per post, with its user info and secrets hidden.
TEST(NotificationCenter, TheNotificationLogHoldsEachPostWithItsSecretsRedacted) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("notes.jsonl"));
    qputenv("SV_NOTIFICATION_LOG", path.toUtf8());
    NotificationCenter center;
    center.post(kName, Dict{{QStringLiteral("count"), 2},
                            {QStringLiteral("password"), QStringLiteral("hunter22")},
                            {QStringLiteral("data"), QByteArray("ab")},
                            {QStringLiteral("nested"),
                             Dict{{QStringLiteral("access_token"), QStringLiteral("tok-123")}}}});
    center.post(kOther);
    qunsetenv("SV_NOTIFICATION_LOG");
    center.post(kName); // not logged any more

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_FALSE(lines[0].contains("hunter22"));
    EXPECT_FALSE(lines[0].contains("tok-123"));
    const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(first.value(QStringLiteral("name")).toString(), kName);
    const QJsonObject info = first.value(QStringLiteral("userInfo")).toObject();
    EXPECT_EQ(info.value(QStringLiteral("count")).toInt(), 2);
    EXPECT_EQ(info.value(QStringLiteral("data")).toString(), QStringLiteral("YWI="));
    EXPECT_EQ(info.value(QStringLiteral("password")).toString(), QStringLiteral("<redacted>"));
    EXPECT_EQ(QJsonDocument::fromJson(lines[1]).object().value(QStringLiteral("name")).toString(),
              kOther);
}
