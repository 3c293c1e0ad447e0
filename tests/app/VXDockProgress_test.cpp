// Upload progress on the application icon and the docks' launcher entry.
#include "TestEnvironment.h"
#include "app/StatusItemModel.h"
#include "app/VXDockProgress.h"
#include "platform/LauncherEntry.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace sv;

namespace {

TEST(DockProgress, RedrawsOnlyWhenTheValueMovesByMoreThanAHundredth) {
    VXDockProgress progress;
    QSignalSpy redraws(&progress, &VXDockProgress::dockIconUpdated);
    progress.setProgress(0.5); // the first value after 0 always draws
    EXPECT_EQ(redraws.size(), 1);
    progress.setProgress(0.505); // too small a step, but stored
    EXPECT_EQ(redraws.size(), 1);
    EXPECT_DOUBLE_EQ(progress.progress(), 0.505);
    EXPECT_DOUBLE_EQ(progress.previousProgress(), 0.5);
    progress.setProgress(0.515); // 0.015 from the drawn value
    EXPECT_EQ(redraws.size(), 2);
    EXPECT_DOUBLE_EQ(progress.previousProgress(), 0.515);
    progress.resetProgress();
    ASSERT_EQ(redraws.size(), 3);
    EXPECT_EQ(redraws.last().first().toDouble(), 0.0);
    EXPECT_EQ(progress.previousProgress(), 0.0);
}

TEST(DockProgress, TheBarFillsAsFarAsTheProgressAndLeavesTheIconAboveIt) {
    QImage icon(128, 128, QImage::Format_ARGB32_Premultiplied);
    icon.fill(QColor(200, 30, 30));
    const QImage drawn = VXDockProgress::draw(icon, 0.5);
    ASSERT_EQ(drawn.size(), icon.size());
    const int barY = 128 - 15; // the middle of the bar
    const QColor filled = drawn.pixelColor(30, barY);
    const QColor empty = drawn.pixelColor(100, barY);
    EXPECT_GT(filled.blue(), 180) << "the done part is blue";
    EXPECT_LT(filled.red(), 120);
    EXPECT_GT(empty.green(), 180) << "the rest is the white inset";
    EXPECT_GT(empty.blue(), 180);
    EXPECT_EQ(drawn.pixelColor(64, 40), QColor(200, 30, 30))
        << "the icon above the bar is untouched";
    EXPECT_EQ(drawn.pixelColor(64, 127), QColor(200, 30, 30)) << "and below it";
}

TEST(DockProgress, TrayProgressMovesTheIconBarOnlyWhileTheDockIconSettingIsOn) {
    bool dockIcon = false;
    StatusItemModel model(
        {[] { return false; }, [] { return true; }, [] { return true; }, [&] { return dockIcon; }});
    VXDockProgress& progress = VXDockProgress::sharedInstance();
    progress.resetProgress();
    model.updateMenuBarIconWithPercentage(47);
    EXPECT_EQ(progress.progress(), 0.0);
    dockIcon = true;
    model.updateMenuBarIconWithPercentage(47);
    EXPECT_DOUBLE_EQ(progress.progress(), 0.5);
    model.setStatusMenubarIcon(QStringLiteral("menu-success"));
    EXPECT_EQ(progress.progress(), 0.0) << "the end of an upload clears the bar at once";
}

class LauncherListener : public QObject {
    Q_OBJECT
public:
    QList<QPair<QString, QVariantMap>> updates;
public Q_SLOTS:
    void update(const QString& uri, const QVariantMap& properties) {
        updates.append({uri, properties});
    }
};

TEST(LauncherEntryHint, DocksHearTheProgressForTheDesktopEntry) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "the test session has a bus";
    LauncherListener listener;
    // Only this process's signals: other test programs on the shared bus send their own.
    ASSERT_TRUE(bus.connect(bus.baseService(), LauncherEntry::kPath, LauncherEntry::kInterface,
                            QStringLiteral("Update"), &listener,
                            SLOT(update(QString, QVariantMap))));
    // The match rule goes to the bus without a reply; a call answered by the bus after it
    // makes sure the rule is in place before our own signals leave.
    const QDBusMessage roundTrip = bus.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    ASSERT_EQ(roundTrip.type(), QDBusMessage::ReplyMessage) << roundTrip.errorMessage().toStdString();
    LauncherEntry entry;
    EXPECT_TRUE(entry.setProgress(0.3));
    EXPECT_TRUE(entry.setProgress(0));
    // Other test programs on the shared bus may send hints of their own in between: look for
    // ours, in order, among what arrived.
    const auto shown = [&](qsizetype from) {
        for (qsizetype i = from; i < listener.updates.size(); ++i) {
            const QVariantMap& p = listener.updates[i].second;
            if (listener.updates[i].first == QStringLiteral("application://skyvessel.desktop") &&
                qFuzzyCompare(p.value(QStringLiteral("progress")).toDouble(), 0.3) &&
                p.value(QStringLiteral("progress-visible")).toBool())
                return i;
        }
        return qsizetype(-1);
    };
    const auto hidden = [&](qsizetype after) {
        for (qsizetype i = after + 1; i < listener.updates.size(); ++i)
            if (!listener.updates[i].second.value(QStringLiteral("progress-visible")).toBool())
                return true;
        return false;
    };
    EXPECT_TRUE(test::waitUntil([&] { return shown(0) >= 0 && hidden(shown(0)); }, 15000));
}

} // namespace

#include "VXDockProgress_test.moc"
