// Who sent a control URL, with the application running: a script hands the URL to a later
// start of the program, which ends as soon as the running instance answered it. The prompt
// names the script (not "Unknown App"), and once the user chose "Allow Always" the script's
// next URL is not asked about again, while another script still is.
#include "RunningApp.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace sv::test;

TEST(UrlSchemeCallerApp, TheScriptThatSentTheUrlIsNamedAndAllowAlwaysHolds) {
    const QString answers =
        writeFile("alert-answers.json", R"({"urlScheme.confirm":"Allow Always"})");
    RunningApp app;
    app.environment().insert("SV_ALERT_ANSWERS", answers);
    std::string why;
    // The user lets other applications control Skyvessel: "Allow Always" is offered.
    ASSERT_TRUE(app.svtoolAll(
        {{"secure", "write", "externalAppIsAllowedToControlSkyvessel", "true", "--type", "bool"}},
        &why))
        << why;
    ASSERT_TRUE(app.start(&why)) << why;

    // Scripts that start the program with a URL, as a browser's helper would.
    const QString shell = QFileInfo(QStringLiteral("/bin/sh")).canonicalFilePath();
    const auto script = [&](const QString& name) {
        const QString path = writeFile(name, "#!/bin/sh\n\"$1\" \"$2\"\n");
        return QFileInfo(path).canonicalFilePath();
    };
    const QString caller = script("caller.sh");
    const QString other = script("other-caller.sh");
    // A URL that asks to be confirmed and does nothing once allowed.
    const QString url = QStringLiteral("skyvessel5:///action/shorten-url");
    const auto send = [&](const QString& from) {
        return app.run(shell, {from, programPath("skyvessel"), url}).exitCode;
    };
    const auto confirmations = [] {
        QStringList titles;
        for (const QJsonObject& a : RunningApp::alerts())
            if (a.value("id").toString() == "urlScheme.confirm")
                titles << a.value("title").toString();
        return titles;
    };
    const QString text =
        " is trying to control Skyvessel. Please confirm that you wish to continue.";

    ASSERT_EQ(send(caller), 0);
    ASSERT_TRUE(waitUntil([&] { return confirmations().size() == 1; }));
    EXPECT_EQ(confirmations().value(0), "caller.sh (" + shell + " " + caller + ")" + text);

    // Allowed always: the same script is not asked again; the other one is (its request comes
    // after, so its prompt says the first one was handled).
    ASSERT_EQ(send(caller), 0);
    ASSERT_EQ(send(other), 0);
    ASSERT_TRUE(waitUntil([&] { return confirmations().size() >= 2; }));
    EXPECT_EQ(confirmations(),
              (QStringList{"caller.sh (" + shell + " " + caller + ")" + text,
                           "other-caller.sh (" + shell + " " + other + ")" + text}));
}
