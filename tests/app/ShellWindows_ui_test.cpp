// The shell's windows as widgets: what a person sees in them and what their buttons do.
#include "ShellTestSupport.h"
#include "TestEnvironment.h"

#include "app/WhatsNewHelper.h"
#include "app/ui/AboutWindow.h"
#include "app/ui/EulaWindow.h"
#include "app/ui/WhatsNewWindow.h"
#include "app/ui/LargeTypeWindow.h"
#include "app/ui/StandInWindow.h"
#include "app/ui/WidgetWindowHost.h"
#include "store/ActivityLog.h"
#include "store/ActivityLogEvent.h"
#include "store/HistoryStore.h"
#include "store/VXCoreDataService.h"
#include "platform/Clipboard.h"
#include "platform/MemoryClipboard.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QPointer>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace sv;

namespace {

QPushButton* button(QWidget& window, const QString& name) {
    return window.findChild<QPushButton*>(name);
}

TEST(ShellWindows, AboutShowsTheVersionAndCopiesTheSupportProfile) {
    auto clipboard = std::make_shared<MemoryClipboard>();
    Clipboard::setShared(clipboard);
    AboutWindow about;
    about.show();
    auto* version = about.findChild<QLabel*>(QStringLiteral("appVersion"));
    ASSERT_TRUE(version);
    EXPECT_TRUE(version->text().startsWith(QStringLiteral("Version "))) << version->text().toStdString();
    EXPECT_TRUE(version->text().contains(QStringLiteral("(Build "))) << version->text().toStdString();
    ASSERT_TRUE(button(about, QStringLiteral("acknowledgementsButton")));

    QTest::mouseClick(button(about, QStringLiteral("supportProfileButton")), Qt::LeftButton);
    auto* panel = about.findChild<QDialog*>(QStringLiteral("supportProfilePanel"));
    ASSERT_TRUE(panel);
    auto* copied = panel->findChild<QLabel*>(QStringLiteral("supportProfileCopyToClipboardSuccess"));
    ASSERT_TRUE(copied);
    EXPECT_FALSE(copied->isVisible());
    const QString profile = panel->findChild<QPlainTextEdit*>()->toPlainText();
    for (QPushButton* b : panel->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("Copy to Clipboard"))
            QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(clipboard->text(), profile);
    EXPECT_TRUE(profile.contains(QStringLiteral("Log files:")));
    EXPECT_TRUE(copied->isVisible());
    Clipboard::setShared(nullptr);
}

TEST(ShellWindows, WhatsNewCountsAsSeenWhenMadeAndItsButtonsPostTheirRequests) {
    UserDefaults::standard().remove(WhatsNewHelper::hasSeenLatestWhatsNewKey());
    QStringList posted;
    ScopedObserver dismiss(notes::dismissWhatsNew, [&](const Notification&) { posted << notes::dismissWhatsNew; });
    ScopedObserver changelog(notes::openChangelog, [&](const Notification&) { posted << notes::openChangelog; });
    WhatsNewWindow window;
    EXPECT_TRUE(UserDefaults::standard().boolForKey(WhatsNewHelper::hasSeenLatestWhatsNewKey()));
    window.show();
    for (int row = 0; row < 6; ++row)
        EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("feature%1").arg(row))) << row;
    EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("feature0"))->text().contains(QStringLiteral("Annotation")));
    QTest::mouseClick(button(window, QStringLiteral("openChangelog")), Qt::LeftButton);
    QTest::mouseClick(button(window, QStringLiteral("getStarted")), Qt::LeftButton);
    EXPECT_EQ(posted, (QStringList{notes::openChangelog, notes::dismissWhatsNew}));
}

TEST(ShellWindows, TheAgreementClosesOnlyThroughAgree) {
    EulaWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.close();
    EXPECT_TRUE(window.isVisible()) << "the close button does not dismiss the agreement";
    QTest::mouseClick(button(window, QStringLiteral("agree")), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

TEST(ShellWindows, EveryWindowOpensByNameAndAStandInSaysWhatToUseMeanwhile) {
    WidgetWindowHost host;
    registerApplicationWindows(host);
    // The access-restricted-link window needs an upload with a direct link.
    auto upload = VXCoreDataService::historyStore().newUpload();
    upload->identifier = QStringLiteral("W1");
    upload->directUrl = QStringLiteral("https://files.example/w.png");
    upload->date = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(VXCoreDataService::historyStore().save().ok());
    for (const QString& name : WindowOpeners::names()) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(host.createWindow(name));
        host.showWindow(name, true);
        QWidget* window = host.window(name);
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        const StandInText text = standInText(name);
        if (!text.title.isEmpty()) {
            EXPECT_EQ(window->windowTitle(), text.title);
            auto* line = window->findChild<QLabel*>(QStringLiteral("standInLine"));
            ASSERT_TRUE(line);
            EXPECT_EQ(line->text(), text.line);
            EXPECT_TRUE(text.line.contains(QStringLiteral("later release")));
        }
        host.releaseWindow(name);
        EXPECT_FALSE(host.hasWindow(name));
    }
}

TEST(ShellWindows, DiagnosticsCopiesItsSummaryAndListsTheLogFiles) {
    auto clipboard = std::make_shared<MemoryClipboard>();
    Clipboard::setShared(clipboard);
    WidgetWindowHost host;
    registerApplicationWindows(host);
    ASSERT_TRUE(host.createWindow(windows::diagnostics));
    QWidget* window = host.window(windows::diagnostics);
    window->show();
    auto* summary = window->findChild<QPlainTextEdit*>(QStringLiteral("summary"));
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->toPlainText().contains(QStringLiteral("Connections: ")));
    auto* copied = window->findChild<QLabel*>(QStringLiteral("copied"));
    EXPECT_FALSE(copied->isVisible());
    QTest::mouseClick(button(*window, QStringLiteral("copySummary")), Qt::LeftButton);
    EXPECT_EQ(clipboard->text(), summary->toPlainText());
    EXPECT_TRUE(copied->isVisible());
    EXPECT_TRUE(window->findChild<QListWidget*>(QStringLiteral("logFiles")));
    Clipboard::setShared(nullptr);
}

TEST(ShellWindows, TheActivityLogShowsEventsNewestFirstAndFiltersBySearch) {
    ActivityLog& log = ActivityLog::sharedInstance();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(log.saveEventsToPlist({
        ActivityLogEvent(QUuid::createUuid(), now.addSecs(-60), ActivityLogEvent::Upload,
                         QStringLiteral("Uploaded holiday.png"), QStringLiteral("a"), QStringLiteral("https://x.example/holiday.png")),
        ActivityLogEvent(QUuid::createUuid(), now, ActivityLogEvent::DeletedHistory,
                         QStringLiteral("Deleted report.pdf from history"), QStringLiteral("b"), std::nullopt),
    }));
    WidgetWindowHost host;
    registerApplicationWindows(host);
    ASSERT_TRUE(host.createWindow(windows::activityLog));
    QWidget* window = host.window(windows::activityLog);
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Activity Log"));
    auto* events = window->findChild<QTreeWidget*>(QStringLiteral("events"));
    ASSERT_TRUE(events);
    ASSERT_EQ(events->topLevelItemCount(), 2);
    EXPECT_TRUE(events->topLevelItem(0)->text(2).contains(QStringLiteral("report.pdf")));
    EXPECT_EQ(events->topLevelItem(1)->text(3), QStringLiteral("https://x.example/holiday.png"));
    window->findChild<QLineEdit*>(QStringLiteral("search"))->setText(QStringLiteral("HOLIDAY"));
    ASSERT_EQ(events->topLevelItemCount(), 1);
    EXPECT_TRUE(events->topLevelItem(0)->text(2).contains(QStringLiteral("holiday.png")));
    host.releaseWindow(windows::activityLog);
    ASSERT_TRUE(log.clearEventsFromDatabase());
}

TEST(ShellWindows, ALinkInLargeTypeShowsCentredAndGoesAwayOnAClick) {
    QPointer<LargeTypeWindow> window = LargeTypeWindow::show(QStringLiteral("https://x.example/abc"), 60000);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("link"))->text(), QStringLiteral("https://x.example/abc"));
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_LE(std::abs(window->frameGeometry().center().x() - screen.center().x()), 2);
    QTest::mouseClick(window.data(), Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil([&] { return window.isNull(); }, 15000)) << "closed and deleted";
}

} // namespace
