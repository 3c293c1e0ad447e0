#include "ProcessRun.h"
#include "TestEnvironment.h"
#include "platform/CapturedStderr.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "store/services/AutostartEntry.h"
#include "store/services/LaunchAtLoginController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace sv;

namespace {

// Counts the emissions of a signal.
struct SignalCount {
    template <typename Signal> SignalCount(LaunchAtLoginController* sender, Signal signal) {
        QObject::connect(sender, signal, [this] { ++count; });
    }
    int count = 0;
};

// Each test gets its own configuration folders, user and system-wide.
class LaunchAtLogin : public ::testing::Test {
protected:
    void SetUp() override {
        m_config = test::makeFolder(QStringLiteral("config-%1").arg(++s_counter));
        m_system = test::makeFolder(QStringLiteral("system-%1").arg(s_counter));
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        m_savedDirs = qgetenv("XDG_CONFIG_DIRS");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_system));
    }
    void TearDown() override {
        qputenv("XDG_CONFIG_HOME", m_savedConfig);
        qputenv("XDG_CONFIG_DIRS", m_savedDirs);
    }
    QString entry() const {
        return m_config + QStringLiteral("/autostart/net.lumeno.Skyvessel.desktop");
    }
    void writeEntry(const QString& path, const QByteArray& text) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    // desktop-file-validate prints nothing for a valid entry.
    static void expectValid(const QString& path) {
        const test::ProcessRun run =
            test::runProcess(QStringLiteral("desktop-file-validate"), {path}, {}, true);
        EXPECT_EQ(run.exitCode, 0) << run.out.constData();
        EXPECT_EQ(run.text(), QString()) << run.out.constData();
    }

    QString m_config, m_system;
    QByteArray m_savedConfig, m_savedDirs;
    static inline int s_counter = 0;
};

} // namespace

TEST_F(LaunchAtLogin, DoesNothingWithoutAnIdentifier) {
    LaunchAtLoginController controller;
    SignalCount enabled(&controller, &LaunchAtLoginController::enabledChanged);
    SignalCount start(&controller, &LaunchAtLoginController::startAtLoginChanged);
    controller.setStartAtLogin(true);
    EXPECT_FALSE(QFileInfo::exists(entry()));
    EXPECT_FALSE(controller.startAtLogin());
    EXPECT_FALSE(controller.enabled());
    EXPECT_EQ(enabled.count + start.count, 0);
    EXPECT_EQ(controller.identifier(), std::nullopt);
}

TEST_F(LaunchAtLogin, WritesAValidEntryWhateverTheIdentifierAndRemovesIt) {
    for (const QString& given : {QStringLiteral("com.example.OtherHelper"), QString()}) {
        SCOPED_TRACE(given.toStdString());
        LaunchAtLoginController controller;
        controller.setIdentifier(given);
        SignalCount enabled(&controller, &LaunchAtLoginController::enabledChanged);
        SignalCount start(&controller, &LaunchAtLoginController::startAtLoginChanged);
        EXPECT_FALSE(controller.startAtLogin());
        EXPECT_EQ(controller.identifier(), LaunchAtLoginController::kHelperIdentifier);

        controller.setStartAtLogin(true);
        ASSERT_TRUE(QFileInfo::exists(entry()));
        expectValid(entry());
        const QByteArray text = test::readFile(entry());
        EXPECT_TRUE(text.contains("\nName=Skyvessel\n")) << text.constData();
        EXPECT_TRUE(text.contains("\nExec=" + autostart::loginProgram().toUtf8() + "\n"))
            << text.constData();
        EXPECT_TRUE(text.contains("\nIcon=net.lumeno.Skyvessel\n")) << text.constData();
        EXPECT_TRUE(controller.startAtLogin());
        EXPECT_TRUE(controller.enabled());
        EXPECT_EQ(enabled.count, 1);
        EXPECT_EQ(start.count, 1);

        // Switching off twice: the entry is gone and observers hear of it both times.
        controller.setStartAtLogin(false);
        controller.setStartAtLogin(false);
        EXPECT_FALSE(QFileInfo::exists(entry()));
        EXPECT_FALSE(controller.startAtLogin());
        EXPECT_FALSE(controller.enabled());
        EXPECT_EQ(enabled.count, 3);
        EXPECT_EQ(start.count, 3);
    }
}

TEST_F(LaunchAtLogin, ReadsWhetherAnEntryStarts) {
    const struct {
        const char* text;
        bool starts;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=skyvessel\n", true},
        {"[Desktop Entry]\nExec=skyvessel\nX-GNOME-Autostart-enabled=true\n", true},
        {"[Desktop Entry]\nExec=skyvessel\nHidden=true\n", false},
        {"[Desktop Entry]\nExec=skyvessel\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nExec=skyvessel\n# Hidden=true\n", true},
        // Keys of other groups do not count; a file without the group starts nothing.
        {"[Desktop Entry]\nExec=skyvessel\n[Desktop Action quit]\nHidden=true\n", true},
        {"Exec=skyvessel\n", false},
        {"", false},
    };
    LaunchAtLoginController controller(QStringLiteral("x"));
    SignalCount enabled(&controller, &LaunchAtLoginController::enabledChanged);
    bool previous = false;
    int changes = 0;
    for (const auto& c : cases) {
        writeEntry(entry(), c.text);
        EXPECT_EQ(controller.startAtLogin(), c.starts) << c.text;
        EXPECT_EQ(controller.enabled(), c.starts);
        changes += c.starts != previous;
        previous = c.starts;
        EXPECT_EQ(enabled.count, changes) << c.text; // told only when the state changed
    }
}

TEST_F(LaunchAtLogin, HonoursAndHidesASystemWideEntry) {
    const QString system = m_system + QStringLiteral("/autostart/net.lumeno.Skyvessel.desktop");
    writeEntry(system, "[Desktop Entry]\nType=Application\nName=Skyvessel\nExec=skyvessel\n");
    LaunchAtLoginController controller(QStringLiteral("x"));
    EXPECT_TRUE(controller.startAtLogin());
    // Off cannot remove the system's file: a hidden entry of the same id overrides it.
    controller.setStartAtLogin(false);
    EXPECT_FALSE(controller.startAtLogin());
    ASSERT_TRUE(QFileInfo::exists(entry()));
    EXPECT_TRUE(test::readFile(entry()).contains("\nHidden=true\n"));
    expectValid(entry());
    controller.setStartAtLogin(true);
    EXPECT_TRUE(controller.startAtLogin());
}

// An executable file at `relativePath` below the test's HOME, its folders made.
static QString writeProgram(const QString& relativePath) {
    const QString path = test::writeFile(relativePath, "#!/bin/sh\n");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ExeOwner);
    return path;
}

TEST_F(LaunchAtLogin, AnEntryWrittenFromABuildFolderNamesTheInstalledProgram) {
    // The program a checkout's build made, found first on PATH, as a developer's PATH may have it.
    test::writeFile(QStringLiteral("login-checkout/build/CMakeCache.txt"), "");
    const QString built = writeProgram(QStringLiteral("login-checkout/build/src/app/skyvessel"));
    const QString home = test::makeFolder(QStringLiteral("login-home"));
    const QByteArray savedPath = qgetenv("PATH"), savedHome = qgetenv("HOME");
    qputenv("PATH", QFile::encodeName(QFileInfo(built).absolutePath()) + ":/nonexistent");
    qputenv("HOME", QFile::encodeName(home));
    LaunchAtLoginController controller(QStringLiteral("x"));
    // Not installed: the bare name, which a later install puts on PATH.
    controller.setStartAtLogin(true);
    EXPECT_TRUE(test::readFile(entry()).contains("\nExec=skyvessel\n"))
        << test::readFile(entry()).constData();
    const QString installed = writeProgram(QStringLiteral("login-home/.local/bin/skyvessel"));
    controller.setStartAtLogin(true);
    EXPECT_TRUE(test::readFile(entry()).contains("\nExec=" + installed.toUtf8() + "\n"))
        << test::readFile(entry()).constData();
    qputenv("PATH", savedPath);
    qputenv("HOME", savedHome);
    expectValid(entry());
}

TEST_F(LaunchAtLogin, LogsAFailureAndCountsAsOff) {
    // A file where the autostart folder belongs: nothing can be written there.
    writeEntry(m_config + QStringLiteral("/autostart"), "not a folder");
    LaunchAtLoginController controller(QStringLiteral("x"));
    SignalCount enabled(&controller, &LaunchAtLoginController::enabledChanged);
    test::CapturedStderr captured;
    controller.setStartAtLogin(true);
    log::flush();
    EXPECT_FALSE(controller.enabled());
    EXPECT_FALSE(controller.startAtLogin());
    EXPECT_EQ(enabled.count, 1);
    EXPECT_TRUE(captured.text().contains("Launch at login: ")) << captured.text().constData();
}

TEST_F(LaunchAtLogin, LogsWhetherTheLauncherIsConfigured) {
    writeEntry(entry(), "[Desktop Entry]\nType=Application\nName=Skyvessel\nExec=skyvessel\n");
    test::CapturedStderr captured;
    { LaunchAtLoginController on(QStringLiteral("x")); }
    QFile::remove(entry());
    { LaunchAtLoginController off(QStringLiteral("y")); }
    log::flush();
    EXPECT_TRUE(
        captured.text().contains("Launcher 'net.lumeno.Skyvessel' is configured to start at login"))
        << captured.text().constData();
    EXPECT_TRUE(captured.text().contains(
        "Launcher 'net.lumeno.Skyvessel' is not configured to start at login"))
        << captured.text().constData();
}

TEST(AutostartEntry, QuotesTheProgramForExec) {
    const struct {
        const char* program;
        const char* exec;
    } cases[] = {
        {"/usr/bin/skyvessel", "/usr/bin/skyvessel"},
        {"skyvessel", "skyvessel"},
        {"/opt/Sky Vessel/skyvessel", "\"/opt/Sky Vessel/skyvessel\""},
        {"/opt/100%/skyvessel", "/opt/100%%/skyvessel"},
        {"/opt/a$b/skyvessel", "\"/opt/a\\\\$b/skyvessel\""},
        {"/opt/say \"hi\"/sv", "\"/opt/say \\\\\"hi\\\\\"/sv\""},
        {"/opt/back\\slash/sv", "\"/opt/back\\\\\\\\slash/sv\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(autostart::execArgument(QString::fromUtf8(c.program)), QString::fromUtf8(c.exec))
            << c.program;
        const QString path = test::home() + QStringLiteral("/quoted.desktop");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(autostart::entryText({QStringLiteral("Skyvessel"), QString::fromUtf8(c.program),
                                         QStringLiteral("net.lumeno.Skyvessel")}));
        file.close();
        const test::ProcessRun run =
            test::runProcess(QStringLiteral("desktop-file-validate"), {path}, {}, true);
        EXPECT_EQ(run.text(), QString()) << c.program << ": " << run.out.constData();
    }
}

TEST(AutostartEntry, TheLoginProgramIsNeverOneInABuildFolder) {
    test::writeFile(QStringLiteral("rule/checkout/build/CMakeCache.txt"), "");
    const QString built = writeProgram(QStringLiteral("rule/checkout/build/src/app/skyvessel"));
    const QString builtFolder = QFileInfo(built).absolutePath();
    const QString packaged = writeProgram(QStringLiteral("rule/usr/bin/skyvessel"));
    const QString packagedFolder = QFileInfo(packaged).absolutePath();
    const QString home = test::makeFolder(QStringLiteral("rule/home"));
    const QString installed = writeProgram(QStringLiteral("rule/home/.local/bin/skyvessel"));
    const QString bare = test::makeFolder(QStringLiteral("rule/bare-home"));
    // A link into the build from outside it is the build's program all the same.
    const QString linked = test::makeFolder(QStringLiteral("rule/links")) + "/skyvessel";
    ASSERT_TRUE(QFile::link(built, linked));
    const QString other = writeProgram(QStringLiteral("rule/other/svtool"));
    const struct {
        const char* what;
        QString running;
        QStringList path;
        QString home;
        QString expected;
    } cases[] = {
        {"the installed program that runs", installed, {builtFolder}, home, installed},
        {"a packaged one that runs", packaged, {}, bare, packaged},
        {"the build's: the first on PATH outside a build", built,
         {builtFolder, "relative/bin", packagedFolder}, home, packaged},
        {"the build's: ~/.local/bin off PATH", built, {builtFolder}, home, installed},
        {"the build's, nothing installed: the bare name", built, {builtFolder}, bare, "skyvessel"},
        {"a link to the build's", linked, {}, bare, "skyvessel"},
        {"another program", other, {packagedFolder}, home, packaged},
    };
    for (const auto& c : cases)
        EXPECT_EQ(autostart::loginProgram(c.running, c.path, c.home), c.expected) << c.what;
    EXPECT_TRUE(autostart::isInBuildFolder(built));
    EXPECT_FALSE(autostart::isInBuildFolder(installed));
}
