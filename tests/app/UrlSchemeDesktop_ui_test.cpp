// Links as the desktop hands them over, with the application running on an X display: the
// program, its desktop entry and its URL schemes installed into the test's HOME as
// scripts/install puts them, the link opened with the real xdg-open (resolving the handler from
// that HOME alone), which starts the installed copy of the program, which hands the link to the
// running build. That copy is never the caller: a caller that cannot be told is offered no
// "Allow Always", and "Allow Always" for one action of a script leaves its uploads asking.
#include "OwnDisplayApp.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

class DesktopLinks : public OwnDisplayApp {
protected:
    // The user lets other applications control Skyvessel: "Allow Always" may be offered.
    QList<QStringList> moreSetUp() const override {
        return {{"secure", "write", "externalAppIsAllowedToControlSkyvessel", "true", "--type",
                 "bool"}};
    }
    virtual QByteArray answers() const = 0;

    void SetUp() override {
        std::string why;
        if (!RunningApp::hasTools({"xdg-open", "xdg-mime", "perl"}, &why))
            GTEST_SKIP() << why << " (scripts/setup installs it)";
        m_app.environment().insert("SV_ALERT_ANSWERS", writeFile("alert-answers.json", answers()));
        OwnDisplayApp::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QProcessEnvironment env = desktop();
        env.insert("PREFIX", home() + "/.local");
        env.insert("SV_BUILD_DIR", binaryDir());
        const ProcessRun installed =
            runProcess(sourceDir() + "/scripts/install", {"--no-build"}, {}, false, env);
        ASSERT_EQ(installed.exitCode, 0) << installed.err.toStdString();
        for (const char* scheme : {"x-scheme-handler/skyvessel5", "x-scheme-handler/skyvessel"}) {
            const ProcessRun set = runProcess("xdg-mime", {"default", "skyvessel.desktop", scheme},
                                              {}, false, desktop());
            ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
            const ProcessRun query =
                runProcess("xdg-mime", {"query", "default", scheme}, {}, false, desktop());
            ASSERT_EQ(query.text(), "skyvessel.desktop") << scheme;
        }
        m_shell = QFileInfo(QStringLiteral("/bin/sh")).canonicalFilePath();
        m_script =
            QFileInfo(writeFile("caller.sh", "#!/bin/sh\nxdg-open \"$1\"\n")).canonicalFilePath();
    }

    // A desktop without a name of its own, whose applications are those of the test's HOME:
    // xdg-open looks the handler up with xdg-mime there, and nowhere else.
    QProcessEnvironment desktop() {
        QProcessEnvironment env = m_app.environment();
        for (const char* name :
             {"DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
              "MATE_DESKTOP_SESSION_ID", "LXQT_SESSION_CONFIG", "BROWSER", "WAYLAND_DISPLAY"})
            env.remove(name);
        env.insert("XDG_CURRENT_DESKTOP", "X-Generic");
        env.insert("XDG_DATA_DIRS", makeFolder("system/share"));
        env.insert("XDG_CONFIG_DIRS", makeFolder("system/config"));
        return env;
    }
    // The link opened by the script, as a program of the user's would.
    int openFromScript(const QString& url) {
        return runProcess(m_shell, {m_script, url}, {}, false, desktop(), 60000).exitCode;
    }
    // The link opened by a program that cannot be told from another (perl -e runs no script).
    int openFromUnknown(const QString& url) {
        return runProcess("perl", {"-e", "exit(system(@ARGV) >> 8)", "xdg-open", url}, {}, false,
                          desktop(), 60000)
            .exitCode;
    }
    static QList<QJsonObject> confirmations() {
        QList<QJsonObject> out;
        for (const QJsonObject& a : RunningApp::alerts())
            if (a.value("id").toString() == "urlScheme.confirm")
                out << a;
        return out;
    }
    static QStringList buttons(const QJsonObject& alert) {
        QStringList out;
        for (const QJsonValue& v : alert.value("buttons").toArray())
            out << v.toString();
        return out;
    }
    // The short scheme: this xdg-open takes a scheme with a digit in it for a file's name.
    static QString uploadUrl(const QString& file) {
        return "skyvessel:///action/upload?file=" +
               QString::fromLatin1(QUrl::toPercentEncoding(file));
    }

    QString m_shell;
    QString m_script;
};

class UnknownCaller : public DesktopLinks {
    QByteArray answers() const override { return R"({"urlScheme.confirm": "Allow Always"})"; }
};

TEST_F(UnknownCaller, IsOfferedNoAllowAlwaysAndTheNextUploadAsks) {
    const QString secret = writeFile("secret.txt", "not to be shared\n");
    ASSERT_EQ(openFromUnknown("skyvessel:///action/shorten-url"), 0);
    ASSERT_TRUE(waitUntil([] { return confirmations().size() == 1; }, 20000));
    const QJsonObject first = confirmations()[0];
    const QString title = first.value("title").toString();
    EXPECT_FALSE(title.contains(".local/bin/skyvessel")) << "the launcher is not the caller";
    EXPECT_TRUE(title.startsWith("perl (unknown) is trying to control Skyvessel."))
        << title.toStdString();
    EXPECT_EQ(buttons(first), (QStringList{"Allow Once", "Cancel"}));
    EXPECT_EQ(first.value("answer").toString(), "Cancel") << "what is not offered is not taken";

    // Another program asks for an upload: it is asked about, and nothing is uploaded.
    ASSERT_EQ(openFromScript(uploadUrl(secret)), 0);
    ASSERT_TRUE(waitUntil([] { return confirmations().size() == 2; }, 20000))
        << RunningApp::logText().toStdString();
    const QJsonObject second = confirmations()[1];
    EXPECT_TRUE(second.value("title").toString().startsWith(
        "caller.sh (" + m_shell + " " + m_script + ") is trying to control Skyvessel."))
        << second.value("title").toString().toStdString();
    EXPECT_TRUE(second.value("text").toString().startsWith("Requested Action: Upload File\nFile: " +
                                                           secret));
    EXPECT_EQ(buttons(second), (QStringList{"Allow Once", "Cancel"}))
        << "a file of the home folder itself is never allowed always";
    EXPECT_EQ(second.value("answer").toString(), "Cancel");
}

class KnownCaller : public DesktopLinks {
    QByteArray answers() const override { return R"(["Allow Always", "Cancel"])"; }
};

TEST_F(KnownCaller, AllowAlwaysForOneActionLeavesItsUploadsAsking) {
    const QString picture = writeFile("Pictures/shot.png", "png\n");
    const QString shorten = QStringLiteral("skyvessel:///action/shorten-url");
    ASSERT_EQ(openFromScript(shorten), 0);
    ASSERT_TRUE(waitUntil([] { return confirmations().size() == 1; }, 20000));
    const QJsonObject first = confirmations()[0];
    EXPECT_TRUE(first.value("title").toString().startsWith(
        "caller.sh (" + m_shell + " " + m_script + ") is trying to control Skyvessel."))
        << first.value("title").toString().toStdString();
    EXPECT_EQ(buttons(first), (QStringList{"Allow Once", "Allow Always", "Cancel"}));
    EXPECT_EQ(first.value("answer").toString(), "Allow Always");

    // The same action again is not asked about; the upload that follows is, by itself.
    ASSERT_EQ(openFromScript(shorten), 0);
    ASSERT_EQ(openFromScript(uploadUrl(picture)), 0);
    ASSERT_TRUE(waitUntil([] { return confirmations().size() >= 2; }, 20000))
        << RunningApp::logText().toStdString();
    ASSERT_EQ(confirmations().size(), 2);
    const QJsonObject second = confirmations()[1];
    EXPECT_TRUE(second.value("text").toString().startsWith("Requested Action: Upload File\nFile: " +
                                                           picture))
        << second.value("text").toString().toStdString();
    EXPECT_EQ(buttons(second), (QStringList{"Allow Once", "Allow Always", "Cancel"}));
    EXPECT_EQ(second.value("answer").toString(), "Cancel");
}

} // namespace
