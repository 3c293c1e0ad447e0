// scripts/install puts the program, its desktop entry and its icon in place for one user, and
// every action of the entry names something the program can do.
#include "TestEnvironment.h"
#include "app/StandInViewModel.h"
#include "app/StatusMenuModel.h"
#include "app/WindowOpeners.h"
#include "support/ProcessRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QVariant>
#include <gtest/gtest.h>

using namespace sv;

namespace {

class DesktopEntry {
public:
    explicit DesktopEntry(const QString& path) {
        QString group;
        for (const QString& line :
             QString::fromUtf8(test::readFile(path)).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1Char('[')))
                group = line.mid(1, line.size() - 2);
            else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0)
                m_values.insert(group + QLatin1Char('/') + line.left(eq), line.mid(eq + 1));
        }
    }
    void beginGroup(const QString& group) { m_group = group; }
    void endGroup() { m_group.clear(); }
    QVariant value(const QString& key) const {
        return m_values.value(m_group + QLatin1Char('/') + key);
    }

private:
    QHash<QString, QString> m_values;
    QString m_group;
};

TEST(Install, PutsTheProgramEntryAndIconInPlaceForTheUser) {
    const QString prefix = test::makeFolder(QStringLiteral("prefix"));
    const QString data = test::makeFolder(QStringLiteral("data"));
    const QString config = test::makeFolder(QStringLiteral("config"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PREFIX"), prefix);
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("SV_BUILD_DIR"), test::binaryDir());
    const auto run = test::runProcess(test::sourceDir() + QStringLiteral("/scripts/install"),
                                      {QStringLiteral("--no-build")}, {}, false, env);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    const QString program = prefix + QStringLiteral("/bin/skyvessel");
    ASSERT_TRUE(QFileInfo(program).isExecutable());
    // Installed stripped: no larger than the built program and well under its debug build's size.
    for (const QString& name : {QStringLiteral("skyvessel"), QStringLiteral("svtool")}) {
        const QFileInfo built(test::programPath(name));
        const QFileInfo installed(prefix + QStringLiteral("/bin/") + name);
        if (!built.exists() && name != QLatin1String("skyvessel"))
            continue;
        ASSERT_TRUE(installed.isExecutable()) << name.toStdString();
        EXPECT_LE(installed.size(), built.size()) << name.toStdString();
        EXPECT_LT(installed.size(), 60 * 1024 * 1024) << name.toStdString();
    }
    EXPECT_EQ(test::runProcess(program, {QStringLiteral("--help")}).exitCode, 0);
    // The modules go where the programs look for them, beside their folder.
    for (const QString& module : QDir(test::binaryDir() + QStringLiteral("/modules"))
                                     .entryList({QStringLiteral("libsv_*.so")}, QDir::Files))
        EXPECT_TRUE(QFileInfo::exists(prefix + QStringLiteral("/lib/skyvessel/") + module))
            << module.toStdString();
    // An installed program loads them from there, not from the build: an e-mail page takes the
    // mail module (the dynamic loader names each file it opens).
    const QString installedTool = prefix + QStringLiteral("/bin/svtool");
    if (QFileInfo(installedTool).isExecutable()) {
        QProcessEnvironment traced = env;
        traced.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
        const auto page =
            test::runProcess(installedTool,
                             {QStringLiteral("eml2html"),
                              test::sourceDir() + QStringLiteral("/tests/data/email/plain.eml")},
                             {}, false, traced);
        EXPECT_EQ(page.exitCode, 0) << page.err.toStdString();
        EXPECT_TRUE(page.err.contains(
            (QStringLiteral("file=") + prefix + QStringLiteral("/lib/skyvessel/libsv_mail.so"))
                .toUtf8()))
            << page.err.toStdString();
        EXPECT_FALSE(page.err.contains(
            (QStringLiteral("file=") + test::binaryDir() + QStringLiteral("/modules/")).toUtf8()));
    }
    EXPECT_TRUE(
        QFileInfo::exists(data + QStringLiteral("/icons/hicolor/scalable/apps/skyvessel.svg")));

    const QString entry = data + QStringLiteral("/applications/skyvessel.desktop");
    ASSERT_TRUE(QFileInfo::exists(entry));
    if (!QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty()) {
        const auto valid = test::runProcess(QStringLiteral("desktop-file-validate"), {entry});
        EXPECT_EQ(valid.exitCode, 0) << valid.out.toStdString();
    }
    // The entry's own syntax: ";" separates list items (an INI reader would take it for a comment).
    DesktopEntry desktop(entry);
    desktop.beginGroup(QStringLiteral("Desktop Entry"));
    EXPECT_EQ(desktop.value(QStringLiteral("Exec")).toString(), program + QStringLiteral(" %U"));
    const QStringList mime = desktop.value(QStringLiteral("MimeType"))
                                 .toString()
                                 .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    EXPECT_TRUE(mime.contains(QStringLiteral("x-scheme-handler/skyvessel5")));
    EXPECT_TRUE(mime.contains(QStringLiteral("x-scheme-handler/skyvessel")));
    // Only the schemes and the application's own file types: never an ordinary type that would
    // make an uploader a candidate for opening ordinary files.
    for (const QString& type : mime)
        EXPECT_TRUE(type.startsWith(QStringLiteral("x-scheme-handler/skyvessel")) ||
                    type.startsWith(QStringLiteral("application/x-skyvessel-")))
            << type.toStdString();
    EXPECT_TRUE(mime.contains(QStringLiteral("application/x-skyvessel-connection")));
    EXPECT_TRUE(mime.contains(QStringLiteral("application/x-skyvessel-preferences")));
    EXPECT_EQ(desktop.value(QStringLiteral("StartupNotify")).toString(), QStringLiteral("true"));
    const QByteArray types = test::readFile(data + QStringLiteral("/mime/packages/skyvessel.xml"));
    EXPECT_TRUE(types.contains("<glob pattern=\"*.svconn\"/>"));
    EXPECT_TRUE(types.contains("type=\"application/x-skyvessel-preferences\""));
    if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
        // The database the desktop reads knows the types by their file names.
        const QByteArray globs = test::readFile(data + QStringLiteral("/mime/globs2"));
        EXPECT_TRUE(globs.contains("application/x-skyvessel-connection:*.svconn"))
            << globs.toStdString();
    }
    const QStringList actions = desktop.value(QStringLiteral("Actions"))
                                    .toString()
                                    .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    desktop.endGroup();
    ASSERT_FALSE(actions.isEmpty());

    // Each action runs the installed program with a status-menu item or a window name.
    for (const QString& action : actions) {
        SCOPED_TRACE(action.toStdString());
        desktop.beginGroup(QStringLiteral("Desktop Action ") + action);
        const QStringList exec =
            desktop.value(QStringLiteral("Exec")).toString().split(QLatin1Char(' '));
        desktop.endGroup();
        ASSERT_EQ(exec.size(), 3);
        EXPECT_EQ(exec[0], program);
        if (exec[1] == QLatin1String("--action"))
            EXPECT_TRUE(StatusMenuModel::hasItem(exec[2]));
        else if (exec[1] == QLatin1String("--show"))
            EXPECT_TRUE(WindowOpeners::names().contains(exec[2]));
        else
            ADD_FAILURE() << "unknown switch " << exec[1].toStdString();
        // No action leads to a window that is still a stand-in (the menu's window items are
        // named after their windows).
        EXPECT_TRUE(standInText(exec[2]).title.isEmpty()) << exec[2].toStdString();
    }

    // The manual pages go where man finds them from ~/.local/bin.
    for (const QString& page : {QStringLiteral("skyvessel.1"), QStringLiteral("sv.1")})
        EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("/man/man1/") + page))
            << page.toStdString();

    // The entry of "Start Skyvessel at login" goes with the program.
    const QString autostart = config + QStringLiteral("/autostart/net.lumeno.Skyvessel.desktop");
    QDir().mkpath(config + QStringLiteral("/autostart"));
    QFile entryFile(autostart);
    ASSERT_TRUE(entryFile.open(QIODevice::WriteOnly));
    entryFile.write("[Desktop Entry]\nType=Application\nName=Skyvessel\nExec=" + program.toUtf8() +
                    "\n");
    entryFile.close();
    // --uninstall takes all of it away again.
    const auto removed = test::runProcess(test::sourceDir() + QStringLiteral("/scripts/install"),
                                          {QStringLiteral("--uninstall")}, {}, false, env);
    ASSERT_EQ(removed.exitCode, 0) << removed.err.toStdString();
    for (const QString& left :
         {program, autostart, prefix + QStringLiteral("/bin/sv"), prefix + QStringLiteral("/bin/svtool"),
          prefix + QStringLiteral("/lib/skyvessel"), entry, data + QStringLiteral("/man/man1/sv.1"),
          data + QStringLiteral("/icons/hicolor/scalable/apps/skyvessel.svg"),
          data + QStringLiteral("/mime/packages/skyvessel.xml")})
        EXPECT_FALSE(QFileInfo::exists(left)) << left.toStdString();
}

TEST(Install, SaysWhenItsFolderIsNotOnPath) {
    const QString prefix = test::makeFolder(QStringLiteral("path-prefix"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PREFIX"), prefix);
    env.insert(QStringLiteral("XDG_DATA_HOME"), test::makeFolder(QStringLiteral("path-data")));
    env.insert(QStringLiteral("SV_BUILD_DIR"), test::binaryDir());
    const QString system = env.value(QStringLiteral("PATH"));
    for (const bool onPath : {false, true}) {
        env.insert(QStringLiteral("PATH"), onPath ? prefix + QStringLiteral("/bin:") + system : system);
        const auto run = test::runProcess(test::sourceDir() + QStringLiteral("/scripts/install"),
                                          {QStringLiteral("--no-build")}, {}, false, env);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QString said = QString::fromUtf8(run.out);
        EXPECT_EQ(said.contains(prefix + QStringLiteral("/bin is not on your PATH")), !onPath)
            << said.toStdString();
        EXPECT_EQ(said.contains(QStringLiteral("export PATH=\"") + prefix + QStringLiteral("/bin:$PATH\"")),
                  !onPath)
            << said.toStdString();
    }
}

} // namespace
