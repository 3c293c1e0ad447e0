#include "ShellTestSupport.h"
#include "TestEnvironment.h"
#include "support/ProcessRun.h"

#include "app/WindowOpeners.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

struct Recorder {
    QStringList posted;
    ScopedObserver closePopover{notes::closePopover, [this](const Notification&) { posted << notes::closePopover; }};
    ScopedObserver reload{notes::reloadSettings, [this](const Notification&) { posted << notes::reloadSettings; }};
};

TEST(WindowOpeners, EachOpenerShowsItsWindowWithItsOwnExtras) {
    struct Case {
        QString name;
        bool closesPopover;
        bool centred;
        QStringList notifications;
    };
    const Case cases[] = {
        {windows::about, true, false, {notes::closePopover}},
        {windows::whatsNew, false, true, {}},
        {windows::settings, true, false, {notes::closePopover, notes::reloadSettings}},
        {windows::olderSettings, true, false, {notes::closePopover, notes::reloadSettings}},
        {windows::activityLog, true, true, {notes::closePopover}},
        {windows::scheduledDeletions, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        auto host = std::make_shared<test::RecordingWindowHost>();
        host->available = {c.name};
        WindowOpeners openers;
        openers.setHost(host);
        Recorder recorder;
        ASSERT_TRUE(openers.open(c.name));
        EXPECT_EQ(recorder.posted, c.notifications);
        EXPECT_EQ(host->shown, QStringList{c.centred ? c.name + QStringLiteral(" (centred)") : c.name});
        EXPECT_EQ(host->activations, 1);
    }
}

TEST(WindowOpeners, AWindowIsMadeOnceAndADismissedOneAfresh) {
    auto host = std::make_shared<test::RecordingWindowHost>();
    host->available = {windows::whatsNew};
    WindowOpeners openers;
    openers.setHost(host);

    openers.dismiss(windows::whatsNew); // nothing to dismiss yet
    EXPECT_TRUE(host->released.isEmpty());
    openers.open(windows::whatsNew);
    openers.open(windows::whatsNew);
    EXPECT_EQ(host->created, QStringList{windows::whatsNew});
    EXPECT_EQ(host->shown.size(), 2);

    openers.dismiss(windows::whatsNew);
    EXPECT_EQ(host->released, QStringList{windows::whatsNew});
    openers.open(windows::whatsNew);
    EXPECT_EQ(host->created, (QStringList{windows::whatsNew, windows::whatsNew}));
}

TEST(WindowOpeners, AnUnknownOrMissingWindowOpensNothingAndLeavesThePopoverAlone) {
    auto host = std::make_shared<test::RecordingWindowHost>();
    WindowOpeners openers;
    Recorder recorder;
    EXPECT_FALSE(openers.open(windows::about)) << "no host: a headless run";
    openers.setHost(host);
    EXPECT_FALSE(openers.open(QStringLiteral("no-such-window")));
    EXPECT_FALSE(openers.open(windows::history)) << "not part of this build";
    EXPECT_TRUE(host->shown.isEmpty());
    EXPECT_TRUE(recorder.posted.isEmpty());
    EXPECT_EQ(host->activations, 0);
}

TEST(WindowOpeners, ShowReadsTheNameAndTheWindowsInputsAndRefusesAnUnknownName) {
    struct Case {
        QStringList arguments;
        QString name;       // empty: refused
        QStringList inputs;
        qsizetype used;
    };
    const Case cases[] = {
        {{"--show", "about"}, "about", {}, 2},
        {{"--show", "about", "--action", "quit"}, "about", {}, 2},
        {{"--show", "create-safe", "--record", "A1"}, "create-safe", {"--record", "A1"}, 4},
        {{"--show", "settings", "--pane", "3", "--upload"}, "settings", {"--pane", "3"}, 4},
        {{"--show", "about", "--record", "A1"}, "about", {}, 2},
        {{"--show", "large-type", "https://x.example/a", "more"}, "large-type", {"https://x.example/a"}, 3},
        {{"--show", "popover"}, "popover", {}, 2},
        {{"--show", "wizard:WizardS3"}, "wizard", {"--page", "WizardS3"}, 2},
        {{"--show", "settings:VC_Debug", "--upload"}, "settings", {"--page", "VC_Debug"}, 2},
        {{"--show", "wizard", "--page", "WizardWebdav"}, "wizard", {"--page", "WizardWebdav"}, 4},
        {{"--show", "about:x"}, {}, {}, 0},
        {{"--show", "video-editor:/tmp/a b:c.mp4", "/x"}, "video-editor", {"/tmp/a b:c.mp4"}, 2},
        {{"--show", "video-editor", "/tmp/r.mp4"}, "video-editor", {"/tmp/r.mp4"}, 3},
        {{"--show", "about:/tmp/r.mp4"}, {}, {}, 0},
        // Without a link the window shows a sample one; the movie has none.
        {{"--show", "large-type"}, "large-type", {}, 2},
        {{"--show", "large-type", "--action", "quit"}, "large-type", {}, 2},
        {{"--show", "large-type:https://x.example/b"}, "large-type", {"https://x.example/b"}, 2},
        {{"--show", "video-editor"}, {}, {}, 0},
        {{"--show", "edit-connection:6F1C-A2"}, "edit-connection", {"6F1C-A2"}, 2},
        {{"--show", "edit-connection"}, {}, {}, 0},
        {{"--show", "nosuch"}, {}, {}, 0},
        {{"--show"}, {}, {}, 0},
        {{"--show", "--action", "quit"}, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const auto request = WindowOpeners::parseShow(c.arguments, 0);
        ASSERT_EQ(request.ok(), !c.name.isEmpty());
        EXPECT_EQ(WindowOpeners::checkShowArguments(c.arguments).ok(), !c.name.isEmpty());
        if (!request) {
            continue;
        }
        EXPECT_EQ(request->name, c.name);
        EXPECT_EQ(request->arguments, c.inputs);
        EXPECT_EQ(request->used, c.used);
    }
    // The refusal lists every window with its inputs.
    const QString message = WindowOpeners::parseShow({"--show", "nosuch"}, 0).error().message;
    EXPECT_TRUE(message.startsWith(QStringLiteral("No window is named \"nosuch\"."))) << message.toStdString();
    for (const QString& name : WindowOpeners::names())
        EXPECT_TRUE(message.contains(QStringLiteral("\n  ") + name)) << name.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("create-safe [--record RECORD]")));
    EXPECT_TRUE(message.contains(QStringLiteral("large-type [URL]")));
    EXPECT_TRUE(message.contains(QStringLiteral("video-editor PATH")));
}

TEST(WindowOpeners, AnUnknownNameEndsTheProgramWithTheListBeforeAnythingStarts) {
    const auto run = test::runProcess(test::programPath(QStringLiteral("skyvessel")), {"--show", "nosuch"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("No window is named \"nosuch\"")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("\n  about\n")) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << "nothing started: " << run.out.toStdString();
}

} // namespace
