#include "ShellTestSupport.h"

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

} // namespace
