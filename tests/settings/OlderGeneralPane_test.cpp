// The older window's general pane on its own stores: what the controls show of the stored keys,
// what every change stores and posts, launch at login, and the command-line tool's install and
// uninstall with each failure's sheet.
#include "SettingsFixture.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "settings/legacy/CliToolInstaller.h"
#include "settings/legacy/VXSettings_SettingsViewController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace sv;
using namespace sv::test;

namespace {

using Pane = VXSettings_SettingsViewController;

struct PaneFixture : SettingsFixture {
    OlderGeneralPaneServices paneServices() {
        return OlderGeneralPaneServices{
            .stores = {plain, secure},
            .alerts = alerts,
            .urls = urls,
            .readStartAtLogin = [this] { return loginItem.load(); },
            .writeStartAtLogin =
                [this](bool on) {
                    loginItem = on;
                    ++loginWrites;
                },
            .reloadObserverStatus = [this] { ++observerReloads; },
            .cliSource = [this] { return source; },
        };
    }

    std::atomic<bool> loginItem = false;
    int loginWrites = 0;
    int observerReloads = 0;
    QString source = writeFile(QStringLiteral("app-%1/sv").arg(QUuid::createUuid().toString(QUuid::Id128)),
                               "#!/bin/sh\necho sv\n");
};

int modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// A folder nobody may write to: a read-only one, or (for root, whom modes do not stop) /proc.
QString readOnlyFolder() {
    const QString folder = makeFolder(QStringLiteral("read-only-%1").arg(QUuid::createUuid().toString(QUuid::Id128)));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0 ? QStringLiteral("/proc") : folder;
}

} // namespace

TEST(OlderGeneralPane, TheControlsShowTheStoredKeys) {
    struct Case {
        bool stored;
        bool filenames, notifications, tips;
    };
    for (const Case& c : {Case{false, false, true, true}, Case{true, true, false, false}}) {
        SCOPED_TRACE(c.stored);
        PaneFixture f;
        for (const char* key : {"filenames", "monochrome", "shortener", "notifications"})
            ASSERT_TRUE(f.secure.setBool(QString::fromLatin1(key), c.stored));
        f.plain.setBool(QStringLiteral("disableHelp"), c.stored);
        Pane pane(f.paneServices());
        EXPECT_EQ(pane.filenames(), c.filenames);
        EXPECT_EQ(pane.monochrome(), c.filenames);
        EXPECT_EQ(pane.shortener(), c.filenames);
        EXPECT_EQ(pane.notifications(), c.notifications) << "on while notifications are shown";
        EXPECT_EQ(pane.tipsTricks(), c.tips);
        // The tips switch follows the key again whenever the pane appears.
        f.plain.setBool(QStringLiteral("disableHelp"), !c.stored);
        pane.viewWillAppear();
        EXPECT_EQ(pane.tipsTricks(), !c.tips);
    }
}

TEST(OlderGeneralPane, EveryChangeStoresTheWholePaneAndTellsTheMenuBar) {
    PaneFixture f;
    Pane pane(f.paneServices());
    int iconUpdates = 0;
    ScopedObserver icon(notes::updateMenuBarIcon, [&](const Notification&) { ++iconUpdates; });

    pane.setFilenames(true);
    EXPECT_TRUE(f.secure.boolForKey(QStringLiteral("filenames")));
    // The other keys are written with it, as the controls show them.
    EXPECT_TRUE(f.secure.contains(QStringLiteral("monochrome")));
    EXPECT_FALSE(f.secure.boolForKey(QStringLiteral("notifications")));
    EXPECT_FALSE(f.plain.boolForKey(QStringLiteral("disableHelp")));

    pane.setNotifications(false);
    pane.setTipsTricks(false);
    pane.setMonochrome(true);
    pane.setShortener(true);
    EXPECT_TRUE(f.secure.boolForKey(QStringLiteral("notifications"))) << "suppressed while the switch is off";
    EXPECT_TRUE(f.plain.boolForKey(QStringLiteral("disableHelp")));
    EXPECT_TRUE(f.secure.boolForKey(QStringLiteral("monochrome")));
    EXPECT_TRUE(f.secure.boolForKey(QStringLiteral("shortener")));
    EXPECT_EQ(iconUpdates, 5);
    EXPECT_EQ(f.observerReloads, 5);

    // Setting a control to what it shows stores nothing.
    pane.setShortener(true);
    EXPECT_EQ(iconUpdates, 5);
    EXPECT_EQ(f.loginWrites, 0) << "the login item is not part of a save";
}

TEST(OlderGeneralPane, LaunchAtLoginIsReadOffTheMainThreadAndWrittenAtOnce) {
    PaneFixture f;
    f.loginItem = true;
    Pane pane(f.paneServices());
    ASSERT_TRUE(waitUntil([&] { return pane.launchAtLoginKnown(); }, 30000));
    EXPECT_TRUE(pane.launchAtLogin());
    EXPECT_EQ(f.loginWrites, 0) << "reading it changes nothing";

    pane.launchAtLoginChanged(false);
    EXPECT_FALSE(f.loginItem);
    EXPECT_FALSE(pane.launchAtLogin());
    pane.launchAtLoginChanged(true);
    EXPECT_TRUE(f.loginItem);
    EXPECT_EQ(f.loginWrites, 2);
    EXPECT_FALSE(f.plain.contains(QStringLiteral("disableHelp"))) << "and nothing is saved";
}

TEST(OlderGeneralPane, TheToolIsCopiedWithItsModeAndRemovedAgain) {
    PaneFixture f;
    // A folder that is not there yet, two levels deep.
    const QString folder = makeFolder(QStringLiteral("tool-%1").arg(QUuid::createUuid().toString(QUuid::Id128))) +
                           QStringLiteral("/local/bin");
    f.plain.setString(CliToolInstaller::kFolderKey, folder);
    Pane pane(f.paneServices());
    EXPECT_EQ(pane.cliButtonTitle(), QStringLiteral("Install CLI"));

    pane.installCliAction();
    const QString tool = folder + QStringLiteral("/sv");
    const QFileInfo installed(tool);
    ASSERT_TRUE(installed.isFile());
    EXPECT_FALSE(installed.isSymLink()) << "a copy, not a link";
    EXPECT_EQ(readFile(tool), readFile(f.source));
    EXPECT_EQ(modeOf(tool), 0755);
    EXPECT_EQ(pane.cliButtonTitle(), QStringLiteral("Uninstall CLI"));
    ASSERT_TRUE(waitUntil([&] { return f.alerts->titles.size() == 1; }));
    EXPECT_EQ(f.alerts->titles.last(), QStringLiteral("The Skyvessel CLI has been successfully installed."));
    EXPECT_EQ(f.alerts->texts.last(),
              QStringLiteral("The CLI is available at %1. Make sure this directory is in your PATH "
                             "environment variable.")
                  .arg(tool));
    EXPECT_EQ(f.alerts->alerts.last().window, QStringLiteral("older-settings"));
    EXPECT_EQ(f.alerts->buttons.last(), QStringList{QStringLiteral("Close")});

    pane.installCliAction();
    EXPECT_FALSE(QFileInfo::exists(tool));
    EXPECT_EQ(pane.cliButtonTitle(), QStringLiteral("Install CLI"));
    ASSERT_TRUE(waitUntil([&] { return f.alerts->titles.size() == 2; }));
    EXPECT_EQ(f.alerts->titles.last(), QStringLiteral("The Skyvessel CLI has been successfully uninstalled."));
    EXPECT_EQ(f.alerts->texts.last(), QString());
}

TEST(OlderGeneralPane, EachFailureOfTheToolHasItsSheetAndLeavesTheFilesAlone) {
    PaneFixture f;
    const QString base = makeFolder(QStringLiteral("fail-%1").arg(QUuid::createUuid().toString(QUuid::Id128)));
    // A folder under a plain file cannot be made.
    const QString blocker = writeFile(QFileInfo(base).fileName() + QStringLiteral("/blocker"), "file\n");
    const QString unmakeable = blocker + QStringLiteral("/bin");
    f.plain.setString(CliToolInstaller::kFolderKey, unmakeable);
    {
        Pane pane(f.paneServices());
        pane.installCliAction();
        ASSERT_TRUE(waitUntil([&] { return f.alerts->titles.size() == 1; }));
        EXPECT_EQ(f.alerts->titles.last(), QStringLiteral("Failed to create directory %1").arg(unmakeable));
        EXPECT_FALSE(f.alerts->texts.last().isEmpty()) << "the system's reason";
        EXPECT_EQ(pane.cliButtonTitle(), QStringLiteral("Install CLI"));
        EXPECT_EQ(readFile(blocker), QByteArray("file\n"));
    }

    const QString locked = readOnlyFolder();
    f.plain.setString(CliToolInstaller::kFolderKey, locked);
    {
        Pane pane(f.paneServices());
        pane.installCliAction();
        ASSERT_TRUE(waitUntil([&] { return f.alerts->titles.size() == 2; }));
        EXPECT_EQ(f.alerts->titles.last(), QStringLiteral("Failed to install the Skyvessel CLI"));
        EXPECT_TRUE(f.alerts->texts.last().startsWith(
            QStringLiteral("Please make sure %1 does exist and is writable for the current user.\n\n%1/sv\n\n")
                .arg(locked)))
            << f.alerts->texts.last().toStdString();
        EXPECT_FALSE(QFileInfo::exists(locked + QStringLiteral("/sv")));
    }

    // A source that is gone fails the copy too.
    const QString folder = makeFolder(QStringLiteral("nosource-%1").arg(QUuid::createUuid().toString(QUuid::Id128)));
    f.plain.setString(CliToolInstaller::kFolderKey, folder);
    f.source = folder + QStringLiteral("/missing-sv");
    {
        Pane pane(f.paneServices());
        pane.installCliAction();
        ASSERT_TRUE(waitUntil([&] { return f.alerts->titles.size() == 3; }));
        EXPECT_EQ(f.alerts->titles.last(), QStringLiteral("Failed to install the Skyvessel CLI"));
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/sv")));
    }
}

TEST(CliToolInstaller, AFileAlreadyThereIsNeitherReplacedNorChanged) {
    const QString folder = makeFolder(QStringLiteral("taken-%1").arg(QUuid::createUuid().toString(QUuid::Id128)));
    const QString theirs = folder + QStringLiteral("/sv");
    const QString source = writeFile(QFileInfo(folder).fileName() + QStringLiteral("-src/sv"), "ours\n");
    {
        QFile file(theirs);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("theirs\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(theirs).constData(), 0600), 0);
    const CliToolInstaller tool(folder, source);
    EXPECT_TRUE(tool.isInstalled());
    const CliToolInstaller::Outcome outcome = tool.install();
    EXPECT_EQ(outcome.failedStep, CliToolInstaller::Step::Copy);
    EXPECT_EQ(readFile(theirs), QByteArray("theirs\n"));
    EXPECT_EQ(modeOf(theirs), 0600);

    // A link that points nowhere still counts as installed, and uninstall removes it.
    ASSERT_TRUE(QFile::remove(theirs));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/gone"), theirs));
    EXPECT_TRUE(tool.isInstalled());
    EXPECT_TRUE(tool.uninstall().ok());
    EXPECT_FALSE(tool.isInstalled());
    EXPECT_EQ(tool.uninstall().failedStep, CliToolInstaller::Step::Remove);
}
