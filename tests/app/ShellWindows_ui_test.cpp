// The shell's windows as widgets: what a person sees in them and what their buttons do.
#include "RecordingAlerts.h"
#include "ShellTestSupport.h"
#include "TestEnvironment.h"
#include "support/ProcessRun.h"
#include "support/RecordingUrlOpener.h"

#include "app/AboutViewModel.h"
#include "app/ActivityLogWindowModel.h"
#include "app/EulaViewModel.h"
#include "app/LargeTypeViewModel.h"
#include "app/StandInViewModel.h"
#include "app/WelcomeViewModel.h"
#include "app/WhatsNewHelper.h"
#include "app/ui/AboutWindow.h"
#include "app/ui/ActivityLogWindow.h"
#include "history/ui/ScheduledDeletionsWindow.h"
#include "platform/ui/ActionTableView.h"
#include "platform/ui/EmptyStateView.h"
#include "app/ui/EulaWindow.h"
#include "app/ui/WhatsNewWindow.h"
#include "app/ui/LargeTypeWindow.h"
#include "app/ui/StandInWindow.h"
#include "app/ui/WelcomeWindow.h"
#include "app/ui/WidgetWindowHost.h"
#include "platform/ui/WidgetAlertService.h"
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
#include <QTreeView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QHeaderView>
#include <QImage>
#include <QToolButton>
#include "platform/SecureDefaults.h"
#include "platform/ApplicationSecret.h"
#include "store/ConnectionEditor.h"
#include <gtest/gtest.h>

using namespace sv;

namespace {

QPushButton* button(QWidget& window, const QString& name) {
    return window.findChild<QPushButton*>(name);
}

// Services that record instead of reaching the desktop.
struct Services {
    std::shared_ptr<MemoryClipboard> clipboard = std::make_shared<MemoryClipboard>();
    std::shared_ptr<test::RecordingUrlOpener> urls = std::make_shared<test::RecordingUrlOpener>();
    std::shared_ptr<test::RecordingAlerts> alerts = std::make_shared<test::RecordingAlerts>();
    int quits = 0;
    int logFolders = 0;
    QStringList opened;
    int connections = 0;
    int accepted = 0;

    ShellServices make() {
        ShellServices s;
        s.clipboard = clipboard;
        s.urls = urls;
        s.alerts = alerts;
        s.quit = [this] { ++quits; };
        s.showLogFiles = [this] { ++logFolders; };
        s.openWindow = [this](const QString& name) { opened << name; };
        s.connectionCount = [this] { return connections; };
        s.eulaAccepted = [this] { ++accepted; };
        return s;
    }
};

TEST(ShellWindows, AboutShowsTheVersionAndCopiesTheSupportProfile) {
    Services services;
    auto clipboard = services.clipboard;
    AboutWindow about(new AboutViewModel(services.make()));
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
    QTest::mouseClick(button(about, QStringLiteral("logFilesButton")), Qt::LeftButton);
    EXPECT_EQ(services.logFolders, 1);
}

TEST(ShellWindows, WhatsNewCountsAsSeenWhenMadeAndItsButtonsPostTheirRequests) {
    UserDefaults::standard().remove(WhatsNewHelper::hasSeenLatestWhatsNewKey());
    QStringList posted;
    ScopedObserver dismiss(notes::dismissWhatsNew, [&](const Notification&) { posted << notes::dismissWhatsNew; });
    ScopedObserver changelog(notes::openChangelog, [&](const Notification&) { posted << notes::openChangelog; });
    WhatsNewWindow window(new WhatsNewViewModel);
    EXPECT_TRUE(UserDefaults::standard().boolForKey(WhatsNewHelper::hasSeenLatestWhatsNewKey()));
    window.show();
    for (int row = 0; row < 6; ++row)
        EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("feature%1").arg(row))) << row;
    EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("feature0"))->text().contains(QStringLiteral("Annotation")));
    QTest::mouseClick(button(window, QStringLiteral("openChangelog")), Qt::LeftButton);
    QTest::mouseClick(button(window, QStringLiteral("getStarted")), Qt::LeftButton);
    EXPECT_EQ(posted, (QStringList{notes::openChangelog, notes::dismissWhatsNew}));
}

TEST(ShellWindows, TheAgreementClosesOnlyThroughAgreeAndItsCloseButtonAsksToQuit) {
    Services services;
    EulaWindow window(new EulaViewModel(false, services.make()));
    window.setObjectName(windows::eula);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    // The close button and Escape ask, as Disagree does; "Cancel" keeps the agreement open.
    services.alerts->answers = {1, 1};
    window.close();
    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return services.alerts->ids.size() == 2; }));
    EXPECT_EQ(services.alerts->ids, (QStringList{QStringLiteral("eula.disagree"), QStringLiteral("eula.disagree")}));
    test::waitUntil([] { return false; }, 50);
    EXPECT_TRUE(window.isVisible()) << "the close button does not dismiss the agreement";
    EXPECT_EQ(services.quits, 0);
    // "Quit" ends the application.
    QTest::mouseClick(button(window, QStringLiteral("disagree")), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return services.quits == 1; }));
    QTest::mouseClick(button(window, QStringLiteral("agree")), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(services.accepted, 1);
    EXPECT_EQ(services.alerts->ids.size(), 3) << "agreeing asks nothing";
}

TEST(ShellWindows, EscapeThenReturnOnTheAgreementKeepsItOpen) {
    Services services;
    ShellServices shell = services.make();
    auto alerts = std::make_shared<WidgetAlertService>();
    shell.alerts = alerts;
    EulaWindow window(new EulaViewModel(false, shell));
    window.setObjectName(windows::eula);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return alerts->currentBox() && alerts->currentBox()->isVisible(); }));
    QMessageBox* box = alerts->currentBox();
    ASSERT_TRUE(box->defaultButton());
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Cancel")) << "the safe choice is the default";
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return alerts->pendingCount() == 0; }));
    EXPECT_EQ(services.quits, 0);
    EXPECT_TRUE(window.isVisible());
}

TEST(ShellWindows, TheWelcomeSaysWhatSkyvesselIsForOpensTheShortcutsAndContinueOpensTheWizard) {
    Services services;
    for (const int connections : {0, 2}) {
        SCOPED_TRACE(connections);
        services.connections = connections;
        auto* model = new WelcomeViewModel(services.make());
        WelcomeWindow window(model);
        window.show();
        auto* next = window.findChild<QLabel*>(QStringLiteral("nextStep"));
        ASSERT_TRUE(next);
        EXPECT_EQ(next->text().contains(QStringLiteral("first connection")), connections == 0) << next->text().toStdString();
        // What the program is for and how it is used, under the application's icon (also before
        // the start-up has given the windows theirs).
        auto* introduction = window.findChild<QLabel*>(QStringLiteral("introduction"));
        ASSERT_TRUE(introduction);
        EXPECT_EQ(introduction->text(),
                  QStringLiteral("Take a screenshot or pick a file: it is uploaded and the link is copied."));
        auto* howTo = window.findChild<QLabel*>(QStringLiteral("howTo"));
        ASSERT_TRUE(howTo);
        EXPECT_TRUE(howTo->text().contains(QStringLiteral("Capture items")) &&
                    howTo->text().contains(QStringLiteral("Shortcuts page")))
            << howTo->text().toStdString();
        bool iconShown = false;
        for (QLabel* label : window.findChildren<QLabel*>())
            iconShown = iconShown || !label->pixmap().isNull();
        EXPECT_TRUE(iconShown) << "the application's icon";
        // The Shortcuts page opens; the welcome stays.
        QTest::mouseClick(button(window, QStringLiteral("openShortcuts")), Qt::LeftButton);
        EXPECT_EQ(services.opened, QStringList{QStringLiteral("settings:VC_Shortcuts")});
        EXPECT_TRUE(window.isVisible());
        services.opened.clear();
        QTest::mouseClick(button(window, QStringLiteral("userGuide")), Qt::LeftButton);
        EXPECT_EQ(services.urls->opened.size(), 1);
        services.urls->opened.clear();
        QTest::mouseClick(button(window, QStringLiteral("continueSetup")), Qt::LeftButton);
        EXPECT_EQ(services.opened, QStringList{windows::wizard});
        services.opened.clear();
        EXPECT_FALSE(window.isVisible());
    }
}

TEST(ShellWindows, EveryWindowOpensByNameAndAStandInSaysWhatToUseMeanwhile) {
    WidgetWindowHost host;
    registerApplicationWindows(host);
    // The access-restricted-link window needs an upload with a direct link, large type a link.
    auto upload = VXCoreDataService::historyStore().newUpload();
    upload->identifier = QStringLiteral("W1");
    upload->directUrl = QStringLiteral("https://files.example/w.png");
    upload->date = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(VXCoreDataService::historyStore().save().ok());
    for (const QString& name : WindowOpeners::names()) {
        SCOPED_TRACE(name.toStdString());
        QStringList inputs = name == windows::largeType ? QStringList{QStringLiteral("https://x.example/a")}
                                                        : QStringList{};
        if (name == windows::editConnection) {
            // The edit window of a stored connection.
            if (!SecureDefaults::standard().hasSecret())
                SecureDefaults::standard().setSecret(makeApplicationSecret());
            inputs = {ConnectionEditor::standard()
                          .create({QStringLiteral("sftp"), QStringLiteral("Work server"),
                                   {{QStringLiteral("hostname"), QStringLiteral("files.example")}}, {}})
                          .valueOr(QString())};
        }
        if (name == windows::videoEditor) {
            // The trim editor needs a movie.
            inputs = {sv::test::home() + QStringLiteral("/shell-windows.mp4")};
            sv::test::runProcess(QStringLiteral("ffmpeg"),
                                 {"-nostdin", "-v", "error", "-f", "lavfi", "-i", "testsrc=duration=1:size=320x240",
                                  "-c:v", "libx264", "-pix_fmt", "yuv420p", "-y", inputs.first()});
        }
        ASSERT_TRUE(host.createWindow(name, inputs));
        host.showWindow(name, true);
        QWidget* window = host.window(name);
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        const StandInText text = standInText(name);
        if (!text.title.isEmpty()) {
            EXPECT_TRUE(button(*window, QStringLiteral("close"))->isDefault());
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
    Services services;
    auto clipboard = services.clipboard;
    WidgetWindowHost host;
    registerApplicationWindows(host, [&services] { return services.make(); });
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
    QTest::mouseClick(button(*window, QStringLiteral("openLogFiles")), Qt::LeftButton);
    EXPECT_EQ(services.logFolders, 1);
}

TEST(ShellWindows, TheActivityLogShowsEventsNewestFirstSearchesOnReturnAndEmptiesWithTheTrash) {
    ActivityLog& log = ActivityLog::sharedInstance();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(log.saveEventsToPlist({
        ActivityLogEvent(QUuid::createUuid(), now.addSecs(-60), ActivityLogEvent::Upload,
                         QStringLiteral("Uploaded holiday.png"), QStringLiteral("a"), QStringLiteral("https://x.example/holiday.png")),
        ActivityLogEvent(QUuid::createUuid(), now, ActivityLogEvent::DeletedHistory,
                         QStringLiteral("Deleted report.pdf from history"), QStringLiteral("b"), std::nullopt),
    }));
    Services services;
    WidgetWindowHost host;
    registerApplicationWindows(host, [&services] { return services.make(); });
    ASSERT_TRUE(host.createWindow(windows::activityLog));
    auto* window = qobject_cast<ActivityLogWindow*>(host.window(windows::activityLog));
    ASSERT_TRUE(window);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Activity Log"));
    ActionTableView* events = window->events();
    const auto cell = [events](int row, int column) {
        return events->model()->index(row, column).data().toString();
    };
    ASSERT_EQ(events->model()->rowCount(), 2);
    EXPECT_EQ(events->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Type"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("Deleted (History)"));
    EXPECT_TRUE(cell(1, 2).contains(QStringLiteral("holiday.png")));
    EXPECT_FALSE(window->emptyState()->isVisible());
    EXPECT_EQ(events->header()->sectionSize(3), 40);

    // The row's buttons: the upload in the history window, the link through the opener.
    QStringList posted;
    ScopedObserver shown(notes::ShowHistoryWindow, [&posted](const Notification& n) { posted << n.name; });
    EXPECT_TRUE(events->actionRect(0, QStringLiteral("openUrl")).isEmpty()) << "no link, no globe";
    QTest::mouseClick(events->viewport(), Qt::LeftButton, {},
                      events->actionRect(1, QStringLiteral("openUrl")).center());
    ASSERT_EQ(services.urls->opened.size(), 1);
    EXPECT_EQ(services.urls->opened.first().toString(), QStringLiteral("https://x.example/holiday.png"));
    QTest::mouseClick(events->viewport(), Qt::LeftButton, {},
                      events->actionRect(0, QStringLiteral("showInHistory")).center());
    EXPECT_EQ(posted, QStringList{notes::ShowHistoryWindow});

    // Typed, the search waits for Return.
    QLineEdit* search = window->searchField();
    QTest::keyClicks(search, QStringLiteral("HOLIDAY"));
    EXPECT_EQ(events->model()->rowCount(), 2);
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_EQ(events->model()->rowCount(), 1);
    EXPECT_TRUE(cell(0, 2).contains(QStringLiteral("holiday.png")));
    search->clear();
    EXPECT_EQ(events->model()->rowCount(), 2);

    // The trash empties the log without asking; the empty state shows, the search goes with the table.
    QTest::mouseClick(window->clearButton(), Qt::LeftButton);
    EXPECT_EQ(events->model()->rowCount(), 0);
    EXPECT_TRUE(window->emptyState()->isVisible());
    // The tool bar lays itself out again on the event loop.
    EXPECT_TRUE(sv::test::waitUntil([search] { return !search->isVisible(); }, 20000));
    EXPECT_TRUE(window->clearButton()->isVisible());
    EXPECT_EQ(window->emptyState()->titleLabel()->text(), QStringLiteral("No Results"));
    EXPECT_TRUE(log.getCurrentEventsFromPlist().isEmpty());
    window->close();
    window->show();
    EXPECT_TRUE(window->emptyState()->isVisible()) << "reopened, the log is still empty";
    host.releaseWindow(windows::activityLog);
}

TEST(ShellWindows, TheScheduledDeletionsWindowOpensByNameOnItsEmptyState) {
    WidgetWindowHost host;
    registerApplicationWindows(host);
    ASSERT_TRUE(host.createWindow(windows::scheduledDeletions));
    auto* window = qobject_cast<ScheduledDeletionsWindow*>(host.window(windows::scheduledDeletions));
    ASSERT_TRUE(window);
    host.showWindow(windows::scheduledDeletions, true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Scheduled Automatic File Deletions"));
    EXPECT_TRUE(window->emptyState()->isVisible());
    EXPECT_EQ(window->emptyState()->titleLabel()->text(), QStringLiteral("No Results"));
    host.releaseWindow(windows::scheduledDeletions);

    // The picture of it, drawn by the program without a running instance.
    const QString out = sv::test::home() + QStringLiteral("/scheduled-deletions.png");
    const sv::test::ProcessRun grab =
        sv::test::runProcess(sv::test::programPath(QStringLiteral("skyvessel")),
                             {QStringLiteral("--grab"), windows::scheduledDeletions, out});
    EXPECT_EQ(grab.exitCode, 0) << grab.err.toStdString();
    const QImage picture(out);
    EXPECT_GE(picture.width(), 660);
    EXPECT_GE(picture.height(), 480);
}

TEST(ShellWindows, ALinkInLargeTypeShowsCentredIsReusedAndGoesAwayOnAClick) {
    QPointer<LargeTypeWindow> window = LargeTypeWindow::show(QStringLiteral("https://x.ex/abc"), 60000);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Skyvessel Large Type"));
    EXPECT_EQ(window->model()->text(), LargeTypeViewModel::thinSpaced(QStringLiteral("https://x.ex/abc")));
    EXPECT_EQ(window->size(), QSize(800, 100));
    const QRect screen = window->screen()->geometry();
    EXPECT_LE(std::abs(window->geometry().center().x() - screen.center().x()), 2);
    // A longer link while it is shown: the same window, its width kept.
    EXPECT_EQ(LargeTypeWindow::show(QStringLiteral("https://x.example/a-much-longer-link"), 60000), window.data());
    EXPECT_EQ(window->width(), 800);
    EXPECT_EQ(window->model()->link(), QStringLiteral("https://x.example/a-much-longer-link"));
    QTest::mouseClick(window.data(), Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil([&] { return window.isNull(); }, 15000)) << "closed and deleted";
}

TEST(ShellWindows, LargeTypeGoesAtAKeyPressedAnywhere) {
    if (QGuiApplication::platformName() != QLatin1String("xcb") || QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "needs an X display and xdotool";
    QPointer<LargeTypeWindow> window = LargeTypeWindow::show(QStringLiteral("https://x.example/keys-and-more"), 60000);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    EXPECT_EQ(window->width(), 1200);
    ASSERT_EQ(test::runProcess(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("a")}).exitCode, 0);
    EXPECT_TRUE(test::waitUntil([&] { return window.isNull(); }, 15000));
}

TEST(LargeTypeText, ThinSpacesBetweenCharactersAndWidthsByLength) {
    EXPECT_EQ(LargeTypeViewModel::thinSpaced(QStringLiteral("ab")), QStringLiteral("a\u2009b"));
    EXPECT_EQ(LargeTypeViewModel::thinSpaced(QString()), QString());
    // A character beyond the first plane stays one character.
    const QString smile = QString(QChar(0xD83D)) + QChar(0xDE00);
    const QChar thin(0x2009);
    EXPECT_EQ(LargeTypeViewModel::thinSpaced(QLatin1Char('a') + smile + QLatin1Char('b')),
              QLatin1Char('a') + thin + smile + thin + QLatin1Char('b'));
    EXPECT_EQ(LargeTypeViewModel::widthFor(QString(19, QLatin1Char('x'))), 800);
    EXPECT_EQ(LargeTypeViewModel::widthFor(QString(20, QLatin1Char('x'))), 1200);
}

} // namespace
