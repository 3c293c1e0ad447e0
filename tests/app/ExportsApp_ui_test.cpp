// Exports of the running application, as a user makes them with real key presses and clicks:
// Export Preferences… of the Sync page (the passphrase typed twice into the sheet and the file's
// path into the save panel; the `.svpref` written for the user alone imports into a second
// installation, another HOME, with the synced keys set here) and the history's JSON export (a
// folder's path typed into the folder panel, the file written there).
#include "RunningApp.h"
#include "app/entry/PreferencesImport.h"
#include "history/VXHistoryViewController.h"
#include "history/ui/ListHistoryWindow.h"
#include "peers/XvfbDisplay.h"
#include "store/HistoryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace sv;
using namespace sv::test;

namespace {

class ExportsInTheApp : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!RunningApp::hasTools({"Xvfb", "openbox", "xdotool"}, &why))
            GTEST_SKIP() << why << " (scripts/setup installs it)";
        ASSERT_TRUE(m_display.start(QStringLiteral("1280x800x24")));
        ASSERT_TRUE(m_display.run(QStringLiteral("openbox"), {}));
        QProcessEnvironment& env = m_app.environment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // Alerts and the passphrase sheet as the user sees them, not answered from a log.
        env.remove(QStringLiteral("SV_ALERT_LOG"));
        env.insert(QStringLiteral("DISPLAY"), m_display.name());
        // The save panel is the file dialog itself, typed into.
        env.remove(QStringLiteral("SV_FILE_ANSWERS"));
        env.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("SV_REVEAL_LOG"), home() + QStringLiteral("/reveal.log"));
        for (const QStringList& write : writes()) {
            const ProcessRun run = m_app.svtool(write);
            ASSERT_EQ(run.exitCode, 0)
                << write.join(' ').toStdString() << ": " << run.err.toStdString();
        }
        ASSERT_TRUE(m_app.start(&why)) << why;
    }

    static QList<QStringList> firstStartSeen() { return RunningApp::returningUser(); }
    // Synced settings of several kinds, away from their defaults: plain ones and one the
    // encrypted store holds. Each is {store, key, value, type}.
    static QList<QStringList> settingsToCarry() {
        return {{"defaults", "showVideoEditor", "false", "bool"},
                {"defaults", "custom.endpoint", "https://short.example/api", "string"},
                {"defaults", "zoneSize", "3", "int"},
                {"secure", "tinyurl_domain", "tiny.example", "string"}};
    }
    static QList<QStringList> writes() {
        QList<QStringList> out = firstStartSeen();
        for (const QStringList& s : settingsToCarry())
            out.append({s[0], "write", s[1], s[2], "--type", s[3]});
        out.append({"history", "generate", "--rows", "3", "--seed", "7"});
        return out;
    }
    static QString exported() { return home() + QStringLiteral("/exports/Mine.svpref"); }

    ProcessRun x(const QStringList& arguments) const {
        return runProcess(QStringLiteral("xdotool"), arguments, {}, false, m_display.environment(),
                          20000);
    }
    qulonglong windowNamed(const QString& title) const {
        const ProcessRun found = x({"search", "--onlyvisible", "--name", "^" + title + "$"});
        return found.exitCode == 0 ? found.text().split('\n').first().toULongLong() : 0;
    }
    bool type(const QString& text) const {
        return x({"type", "--delay", "20", text}).exitCode == 0;
    }
    bool key(const QString& keys) const {
        return x({"key", "--clearmodifiers", keys}).exitCode == 0;
    }
    // Activates the window and waits until keys typed now reach it.
    bool activate(qulonglong window) const { return focusForKeys(m_display.environment(), window); }
    // Where a child of the list-style history window lies in it: the same window laid out here,
    // by the same code and fonts (its tool bar starts at the leading edge, whatever the width).
    static QPoint listHistoryChildAt(const QString& name) {
        ListHistoryWindow window(new VXHistoryViewController);
        window.show();
        waitUntil([&] { return window.isVisible(); }, 5000);
        QCoreApplication::processEvents();
        const QWidget* child = window.findChild<QWidget*>(name);
        EXPECT_NE(child, nullptr) << name.toStdString();
        return child ? child->mapTo(&window, child->rect().center()) : QPoint();
    }
    // svtool in a second installation: a HOME and XDG folders of its own.
    ProcessRun secondInstallation(const QStringList& arguments) {
        const QString other = home() + QStringLiteral("/second-home");
        QProcessEnvironment env = m_app.environment();
        env.insert(QStringLiteral("HOME"), other);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), other + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), other + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), other + QStringLiteral("/.local/state"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), other + QStringLiteral("/.cache"));
        QDir().mkpath(other);
        return runProcess(programPath("svtool"), arguments, {}, false, env, 60000);
    }

    XvfbDisplay m_display;
    RunningApp m_app;
};

TEST_F(ExportsInTheApp, ATypedPassphraseWritesAPrivateFileThatAnotherInstallationImports) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(exported()).path()));
    const ProcessRun show =
        m_app.run(programPath("skyvessel"), {"--show", "settings:VC_Sync:export"});
    ASSERT_EQ(show.exitCode, 0) << show.err.toStdString();
    ASSERT_TRUE(waitUntil([&] { return windowNamed("Export Passphrase") != 0; }, 20000))
        << "no passphrase sheet";
    ASSERT_TRUE(activate(windowNamed("Export Passphrase")));
    // The first field has the focus; Tab goes to the second; Return is Export.
    ASSERT_TRUE(type(QStringLiteral("correct horse")));
    ASSERT_TRUE(key(QStringLiteral("Tab")));
    ASSERT_TRUE(type(QStringLiteral("correct horse")));
    ASSERT_TRUE(key(QStringLiteral("Return")));
    // The save panel stays after the sheet closed, over the settings window.
    ASSERT_TRUE(waitUntil([&] { return windowNamed("Export Preferences") != 0; }, 20000))
        << "no save panel";
    EXPECT_TRUE(waitUntil([&] { return windowNamed("Export Passphrase") == 0; }))
        << "the sheet stayed";
    waitUntil([] { return false; }, 500);
    EXPECT_NE(windowNamed("Export Preferences"), 0u) << "the save panel went with the sheet";
    ASSERT_TRUE(activate(windowNamed("Export Preferences")));
    // The name field has the focus with the suggested name selected.
    ASSERT_TRUE(key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(type(exported()));
    ASSERT_TRUE(key(QStringLiteral("Return")));
    ASSERT_TRUE(waitUntil([] { return QFileInfo::exists(exported()); }, 20000))
        << "no file written";

    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(exported()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(waitUntil([] {
        QFile revealed(home() + QStringLiteral("/reveal.log"));
        return revealed.open(QIODevice::ReadOnly) &&
               revealed.readAll().contains(exported().toUtf8());
    })) << "the file is not shown in the file manager";

    const auto data = sv::PreferencesImport::readFile(exported(), QStringLiteral("correct horse"));
    ASSERT_TRUE(data) << data.error().message.toStdString();
    for (const QStringList& carried : settingsToCarry())
        EXPECT_TRUE(data->contains(carried[1]))
            << carried[1].toStdString() << " is not in the file, which holds "
            << QStringList(data->keys()).join(' ').toStdString();

    const ProcessRun imported =
        secondInstallation({"import", exported(), "--passphrase", QStringLiteral("correct horse")});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    const QJsonArray written =
        QJsonDocument::fromJson(imported.out).object().value("written").toArray();
    for (auto it = data->cbegin(); it != data->cend(); ++it)
        EXPECT_TRUE(written.contains(it.key()))
            << it.key().toStdString() << " was not imported: " << imported.out.toStdString();
    for (const QStringList& carried : settingsToCarry()) {
        const ProcessRun read = secondInstallation({carried[0], "read", carried[1]});
        EXPECT_EQ(read.text().trimmed(), carried[2])
            << carried[1].toStdString() << ": " << read.err.toStdString();
    }
}

// A folder's path typed into the folder panel, and Return pressed at once: the file goes to that
// folder, not to the one the panel showed (the home folder), whether the path is whole, relative
// to the folder shown or starts at "~".
TEST_F(ExportsInTheApp, TheHistoryGoesToTheFolderTypedIntoThePanel) {
    const QString folder = home() + QStringLiteral("/exports/history");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString written = folder + QLatin1Char('/') + VXHistoryViewController::exportFileName();
    const QString inHome = home() + QLatin1Char('/') + VXHistoryViewController::exportFileName();
    const ProcessRun show = m_app.run(programPath("skyvessel"), {"--show", "list-history"});
    ASSERT_EQ(show.exitCode, 0) << show.err.toStdString();
    qulonglong window = 0;
    ASSERT_TRUE(waitUntil([&] { return (window = windowNamed("History")) != 0; }, 20000))
        << "no history window";
    const QPoint exportAt = listHistoryChildAt(QStringLiteral("export"));
    const QString title = QStringLiteral("Select where to save your upload history as JSON file:");
    for (const QString& typed :
         {folder, QStringLiteral("exports/history"), QStringLiteral("~/exports/history/")}) {
        SCOPED_TRACE(typed.toStdString());
        QFile::remove(written);
        QFile::remove(inHome);
        ASSERT_TRUE(activate(window));
        ASSERT_EQ(x({"mousemove", "--window", QString::number(window),
                     QString::number(exportAt.x()), QString::number(exportAt.y()), "click", "1"})
                      .exitCode,
                  0);
        qulonglong panel = 0;
        ASSERT_TRUE(waitUntil([&] { return (panel = windowNamed(title)) != 0; }, 20000))
            << "no folder panel";
        ASSERT_TRUE(activate(panel));
        // The name field has the focus.
        ASSERT_TRUE(type(typed));
        ASSERT_TRUE(key(QStringLiteral("Return")));
        ASSERT_TRUE(waitUntil(
            [&] { return QFileInfo::exists(written) || QFileInfo::exists(inHome); }, 20000))
            << "no file written";
        EXPECT_TRUE(QFileInfo::exists(written)) << "not in " << folder.toStdString();
        EXPECT_FALSE(QFileInfo::exists(inHome)) << "written to the home folder";
        EXPECT_TRUE(waitUntil([&] { return windowNamed(title) == 0; })) << "the panel stayed";
        QFile file(written);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).array().size(), 3);
    }
}

} // namespace
