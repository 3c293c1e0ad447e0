// svtool settings-page, cache-clean, diagnostics --json and survey as a shell user runs them, each
// in a home of its own (its own XDG folders; the session's keyring).
#include "Svtool.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

class SettingsPageTool : public ::testing::Test {
protected:
    void SetUp() override {
        m_home = makeFolder(QStringLiteral("settings-page-%1").arg(++s_counter));
        m_environment = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, folder] : {std::pair{"XDG_CONFIG_HOME", "/cfg"},
                                           {"XDG_DATA_HOME", "/data"},
                                           {"XDG_STATE_HOME", "/state"},
                                           {"XDG_CACHE_HOME", "/cache"}})
            m_environment.insert(QString::fromLatin1(name), m_home + QLatin1String(folder));
        m_environment.insert(QStringLiteral("SV_ALERT_LOG"),
                             m_home + QStringLiteral("/alerts.jsonl"));
    }
    ProcessRun run(const QStringList& arguments) {
        return runProcess(programPath(QStringLiteral("svtool")), arguments, {}, false,
                          m_environment);
    }
    QJsonObject page(const QStringList& arguments) {
        const ProcessRun r =
            run(QStringList{QStringLiteral("settings-page")} + arguments + QStringList{"--json"});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return QJsonDocument::fromJson(r.out).object();
    }
    QString appFolder() const { return m_home + QStringLiteral("/data/Skyvessel 5"); }
    ProcessRun find(const QString& folder) {
        ProcessRun r = runProcess(QStringLiteral("find"), {folder}, {}, false, m_environment);
        QStringList lines = r.text().split(QLatin1Char('\n'));
        lines.sort();
        r.out = lines.join(QLatin1Char('\n')).toUtf8();
        return r;
    }
    QString m_home;
    QProcessEnvironment m_environment;
    static inline int s_counter = 0;
};

TEST_F(SettingsPageTool,
       StartAtLoginWritesAndRemovesTheAutostartEntryAndNotificationsAreStoredNegated) {
    const QString autostart = m_home + QStringLiteral("/cfg/autostart");
    QJsonObject on = page({"VC_General", "--set", "startAtLogin=on"});
    EXPECT_TRUE(on.value(QStringLiteral("startAtLogin")).toBool());
    const QStringList entries = QDir(autostart).entryList(QDir::Files);
    ASSERT_EQ(entries.size(), 1);
    const QString entry =
        QString::fromUtf8(readFile(autostart + QLatin1Char('/') + entries.first()));
    EXPECT_TRUE(entry.contains(QRegularExpression(QStringLiteral("^Exec=\\S*skyvessel\\b"),
                                                  QRegularExpression::MultilineOption)))
        << entry.toStdString();
    // Read again by a fresh page, off the main thread.
    EXPECT_TRUE(page({"VC_General"}).value(QStringLiteral("startAtLogin")).toBool());
    page({"VC_General", "--set", "startAtLogin=off"});
    EXPECT_TRUE(QDir(autostart).entryList(QDir::Files).isEmpty());

    const QJsonObject off = page({"VC_General", "--set", "notifications=off"});
    EXPECT_FALSE(off.value(QStringLiteral("notifications")).toBool());
    EXPECT_EQ(run({"secure", "read", "notifications"}).text(), QStringLiteral("true"));
    EXPECT_EQ(run({"settings-page", "VC_General", "--set", "noSuchControl=on"}).exitCode, 1);
    EXPECT_EQ(run({"settings-page", "VC_General", "--set", "notifications=maybe"}).exitCode, 1);
}

TEST_F(SettingsPageTool, ARecordedShortcutIsStoredUnderItsKeyAndShowsOnTheGeneralPage) {
    const QJsonObject shortcuts = page({"VC_Shortcuts", "--set", "shortcut_clipboard=ctrl+alt+u"});
    EXPECT_EQ(shortcuts[QStringLiteral("recorders")][QStringLiteral("shortcut_clipboard")]
                       [QStringLiteral("shortcut")]
                           .toString(),
              QStringLiteral("Ctrl+Alt+U"));
    EXPECT_EQ(shortcuts[QStringLiteral("recorders")][QStringLiteral("shortcut_qrcode")]
                       [QStringLiteral("toolTip")]
                           .toString(),
              QString());
    EXPECT_EQ(shortcuts[QStringLiteral("recorders")].toObject().size(), 13);
    const QJsonObject general = page({"VC_General"});
    EXPECT_EQ(general[QStringLiteral("recorders")][QStringLiteral("shortcut_clipboard")]
                     [QStringLiteral("shortcut")]
                         .toString(),
              QStringLiteral("Ctrl+Alt+U"));
    page({"VC_General", "--set", "shortcut_clipboard=clear"});
    EXPECT_NE(run({"defaults", "read", "pasteboardUploadShortcut"}).exitCode, 0);
}

TEST_F(SettingsPageTool, ThePopupCountIsStoredAndReloadsThePopoverAndPreviewsSaveNothing) {
    ASSERT_EQ(run({"history", "generate", "--rows", "3", "--seed", "1"}).exitCode, 0);
    const QString store = appFolder() + QStringLiteral("/History.sqlite");
    auto count = [&] {
        return runProcess(QStringLiteral("sqlite3"),
                          {store, QStringLiteral("select count(*) from Upload")})
            .text();
    };
    const QString before = count();
    ASSERT_FALSE(before.isEmpty());
    const QJsonObject chosen = page({"VC_Popup", "--set", "countIndex=1"});
    EXPECT_TRUE(
        chosen.value(QStringLiteral("posted")).toArray().contains(QStringLiteral("reloadPopover")));
    EXPECT_EQ(run({"defaults", "read", "numberOfUploadsInHistory"}).text(), QStringLiteral("25"));
    QStringList rebuilds{"VC_Popup"};
    for (int i = 0; i < 20; ++i)
        rebuilds << QStringLiteral("--invoke") << QStringLiteral("reloadPreview");
    page(rebuilds);
    page({"VC_Popup", "--set", "styleIndex=1", "--set", "styleIndex=0"});
    EXPECT_EQ(count(), before);
}

TEST_F(SettingsPageTool, CacheCleanRemovesOnlyCachedFilesAndNeverFollowsALink) {
    const QString app = appFolder();
    const QString outside = m_home + QStringLiteral("/outside");
    for (const QString& file :
         {app + QStringLiteral("/sub/a.png"), app + QStringLiteral("/sub/b.gif"),
          app + QStringLiteral("/notes/notes.txt"), app + QStringLiteral("/Report.PNG"),
          app + QStringLiteral("/CustomLandingPage-1.html"),
          app + QStringLiteral("/CustomLandingPage-1-preview.png"),
          app + QStringLiteral("/History.sqlite"), outside + QStringLiteral("/x.png")}) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    ASSERT_TRUE(QFile::link(outside, app + QStringLiteral("/outside-link")));
    const QString before = find(m_home).text();
    EXPECT_EQ(run({"cache-clean"}).exitCode, 1); // asks for --yes
    EXPECT_EQ(find(m_home).text(), before);
    const ProcessRun clean = run({"cache-clean", "--yes"});
    ASSERT_EQ(clean.exitCode, 0) << clean.err.constData();
    const QString after = find(m_home).text();
    QStringList gone;
    for (const QString& line : before.split(QLatin1Char('\n')))
        if (!after.split(QLatin1Char('\n')).contains(line))
            gone << line.mid(app.size() + 1);
    EXPECT_EQ(gone, (QStringList{QStringLiteral("sub"), QStringLiteral("sub/a.png"),
                                 QStringLiteral("sub/b.gif")}));
}

TEST_F(SettingsPageTool, TheDiagnosticsSummaryIsJsonWithEveryConnectionAndNoSecret) {
    for (const QStringList& add :
         {QStringList{"connections", "add", "sftp", "--name", "me@host", "--field", "hostname=host",
                      "--secret", "sftp-password-1"},
          QStringList{"connections", "add", "sftp", "--name", "you@host", "--field",
                      "hostname=host2", "--secret", "sftp-password-2"},
          QStringList{"connections", "add", "webdav", "--name", "dav", "--field", "hostname=dav",
                      "--secret", "dav-password-3"}}) {
        const ProcessRun added = run(add);
        ASSERT_EQ(added.exitCode, 0) << added.err.constData();
    }
    ASSERT_EQ(run({"secure", "write", "bitly_accesstoken", "bitly-token-4"}).exitCode, 0);
    const ProcessRun diagnostics = run({"diagnostics", "--json"});
    ASSERT_EQ(diagnostics.exitCode, 0) << diagnostics.err.constData();
    const ProcessRun tool =
        runProcess(QStringLiteral("python3"), {QStringLiteral("-m"), QStringLiteral("json.tool")},
                   diagnostics.out);
    EXPECT_EQ(tool.exitCode, 0);
    const QJsonObject summary = QJsonDocument::fromJson(diagnostics.out).object();
    const QJsonArray connections = summary.value(QStringLiteral("connections")).toArray();
    ASSERT_EQ(connections.size(), 3);
    for (const QJsonValue& c : connections) {
        EXPECT_FALSE(c[QStringLiteral("service")].toString().isEmpty());
        EXPECT_TRUE(c[QStringLiteral("sortIndex")].isDouble());
    }
    EXPECT_TRUE(summary.contains(QStringLiteral("notifications")));
    EXPECT_TRUE(summary.contains(QStringLiteral("randomizeFilenames")));
    for (const char* secret :
         {"sftp-password-1", "sftp-password-2", "dav-password-3", "bitly-token-4"})
        EXPECT_FALSE(diagnostics.out.contains(secret)) << secret;

    const ProcessRun survey = run({"survey", "--json"});
    ASSERT_EQ(survey.exitCode, 0) << survey.err.constData();
    const QJsonObject record = QJsonDocument::fromJson(survey.out).object();
    EXPECT_EQ(record[QStringLiteral("connections")][QStringLiteral("count")].toInt(), 2);
    EXPECT_EQ(record[QStringLiteral("connections")][QStringLiteral("types")].toArray().size(), 2);
    for (const char* secret : {"sftp-password-1", "bitly-token-4"})
        EXPECT_FALSE(survey.out.contains(secret)) << secret;
}

TEST_F(SettingsPageTool, TheGeneralPagesCleanUpAsksFirstAndItsToolSheetQuotesThePath) {
    const QString app = appFolder();
    QDir().mkpath(app);
    QFile preview(app + QStringLiteral("/preview.png"));
    ASSERT_TRUE(preview.open(QIODevice::WriteOnly));
    preview.write("x");
    preview.close();
    auto answer = [this](const QByteArray& json) {
        const QString answers = m_home + QStringLiteral("/answers.json");
        QFile file(answers);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
        m_environment.insert(QStringLiteral("SV_ALERT_ANSWERS"), answers);
    };
    answer(R"({"clearDiskCache": "Cancel"})");
    page({"VC_General", "--invoke", "clearDiskCache"});
    EXPECT_TRUE(QFile::exists(app + QStringLiteral("/preview.png"))) << "Cancel removes nothing";
    answer(R"({"clearDiskCache": "Clear Cache", "cliInstallInstructions": "Copy to Clipboard"})");
    page({"VC_General", "--invoke", "clearDiskCache", "--invoke", "cliAction"});
    EXPECT_FALSE(QFile::exists(app + QStringLiteral("/preview.png")));
    const QList<QJsonObject> alerts = jsonLines(m_home + QStringLiteral("/alerts.jsonl"));
    QStringList ids;
    for (const QJsonObject& alert : alerts)
        ids << alert.value(QStringLiteral("id")).toString();
    EXPECT_EQ(ids, (QStringList{QStringLiteral("clearDiskCache"), QStringLiteral("clearDiskCache"),
                                QStringLiteral("diskCacheCleared"),
                                QStringLiteral("cliInstallInstructions")}));
    ASSERT_EQ(alerts.size(), 4);
    const QJsonObject sheet = alerts.last();
    EXPECT_EQ(sheet.value(QStringLiteral("title")).toString(),
              QStringLiteral("Install Instructions for Skyvessel CLI"));
    EXPECT_EQ(sheet.value(QStringLiteral("window")).toString(), QStringLiteral("settings"));
    const QJsonArray texts = sheet.value(QStringLiteral("texts")).toArray();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts.at(1).toString().startsWith(QStringLiteral("sudo ln -s '/")));
    EXPECT_TRUE(texts.at(1).toString().endsWith(QStringLiteral("' /usr/local/bin/sv")));
}

} // namespace
