#include "Svtool.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

// svtool runs in a home of its own, as on a fresh installation.
class FreshHome : public ::testing::Test {
protected:
    void SetUp() override {
        m_home = makeFolder(QStringLiteral("fresh-%1").arg(++s_counter));
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("HOME"), m_home);
        for (const auto& [name, folder] : {std::pair{"XDG_CONFIG_HOME", ".config"},
                                           {"XDG_DATA_HOME", ".local/share"},
                                           {"XDG_STATE_HOME", ".local/state"},
                                           {"XDG_CACHE_HOME", ".cache"}})
            m_environment.insert(QString::fromLatin1(name),
                                 m_home + QLatin1Char('/') + QLatin1String(folder));
        m_environment.insert(QStringLiteral("XDG_CONFIG_DIRS"),
                             m_home + QStringLiteral("/etc-xdg"));
    }
    ProcessRun run(const QStringList& arguments) {
        return runProcess(programPath(QStringLiteral("svtool")), arguments, {}, false,
                          m_environment);
    }
    QString m_home;
    QProcessEnvironment m_environment;
    static inline int s_counter = 0;
};

} // namespace

TEST_F(FreshHome, AutostartSwitchesTheEntryOnAndOff) {
    const QString entry =
        m_home + QStringLiteral("/.config/autostart/net.lumeno.Skyvessel.desktop");
    ProcessRun status = run({"autostart", "status"});
    ASSERT_EQ(status.exitCode, 0) << status.err.constData();
    EXPECT_EQ(status.text(), QStringLiteral("off"));

    ProcessRun on = run({"autostart", "on"});
    ASSERT_EQ(on.exitCode, 0) << on.err.constData();
    ASSERT_TRUE(QFileInfo::exists(entry));
    const ProcessRun validate =
        runProcess(QStringLiteral("desktop-file-validate"), {entry}, {}, true);
    EXPECT_EQ(validate.exitCode, 0);
    EXPECT_EQ(validate.text(), QString()) << validate.out.constData();
    EXPECT_EQ(run({"autostart", "status"}).text(), QStringLiteral("on"));

    ProcessRun off = run({"autostart", "off"});
    ASSERT_EQ(off.exitCode, 0) << off.err.constData();
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_EQ(run({"autostart", "status"}).text(), QStringLiteral("off"));

    EXPECT_EQ(run({"autostart", "maybe"}).exitCode, 1);
    // Where nothing can be written the switch reports the failure.
    QDir(m_home + QStringLiteral("/.config/autostart")).removeRecursively();
    writeFile(m_home.mid(home().size() + 1) + QStringLiteral("/.config/autostart"), "a file");
    EXPECT_EQ(run({"autostart", "on"}).exitCode, 1);
}

TEST_F(FreshHome, FilenamePreviewShowsBothExamples) {
    ProcessRun defaults = run({"filename-preview", "--config", "", "--capture", ""});
    ASSERT_EQ(defaults.exitCode, 0) << defaults.err.constData();
    const QStringList lines = defaults.text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << defaults.text().toStdString();
    EXPECT_EQ(lines.at(0), QStringLiteral("Archive.zip"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Screen-Capture-[0-9]{4}(-[0-9]{2}){5}\\.png$"))
                    .match(lines.at(1))
                    .hasMatch())
        << lines.at(1).toStdString();

    QStringList randoms;
    for (int i = 0; i < 2; ++i) {
        const ProcessRun r = run({"filename-preview", "--config", "%filename%-%random-5%"});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        const QString first = r.text().section(QLatin1Char('\n'), 0, 0);
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^Archive-([A-Za-z0-9]{5})\\.zip$")).match(first);
        ASSERT_TRUE(m.hasMatch()) << first.toStdString();
        randoms << m.captured(1);
    }
    EXPECT_NE(randoms.at(0), randoms.at(1));
    EXPECT_EQ(run({"filename-preview", "--bogus", "x"}).exitCode, 1);
}

TEST_F(FreshHome, SyncServiceSwitchesAreStoredOneByOne) {
    ProcessRun status = run({"sync-service", "status"});
    ASSERT_EQ(status.exitCode, 0) << status.err.constData();
    EXPECT_EQ(status.text(), QStringLiteral("isLandingPageSynced NO\nisPreviewImagesSynced NO"));

    ASSERT_EQ(run({"sync-service", "set", "landing-page", "on"}).exitCode, 0);
    EXPECT_EQ(run({"sync-service", "status"}).text(),
              QStringLiteral("isLandingPageSynced YES\nisPreviewImagesSynced NO"));
    ASSERT_EQ(run({"sync-service", "set", "preview-images", "on"}).exitCode, 0);
    ASSERT_EQ(run({"sync-service", "set", "landing-page", "off"}).exitCode, 0);
    EXPECT_EQ(run({"sync-service", "status"}).text(),
              QStringLiteral("isLandingPageSynced NO\nisPreviewImagesSynced YES"));

    EXPECT_EQ(run({"sync-service", "set", "history", "on"}).exitCode, 1);
    EXPECT_EQ(run({"sync-service", "set", "landing-page", "yes"}).exitCode, 1);
}
