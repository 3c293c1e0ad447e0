// The keystroke overlay: command-like keystrokes each get a bezel, other keys join the current
// one until the line break, bezels fade and go 2 s after their last key, and the window sits
// with its lower-left corner at the anchor, growing upward by each bezel plus 10 points.
#include "TestEnvironment.h"
#include "recording/KCVisualizer.h"
#include "recording/VXScreenCapture.h"
#include "recording/ui/KeystrokeOverlayWindow.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

using namespace sv;

namespace {

KCKeystroke key(char c, quint64 flags) {
    return KCKeystroke::fromKeysym(quint32(c), flags, QString(QChar(c)));
}

} // namespace

TEST(KeystrokeOverlay, CommandKeysEachGetABezelThatFadesAndGoes) {
    registerDefaultVisualizerFactory();
    std::unique_ptr<KCVisualizer> made =
        KCVisualizer::visualizerWithName(QStringLiteral("Default"));
    ASSERT_TRUE(made);
    EXPECT_FALSE(KCVisualizer::visualizerWithName(QStringLiteral("Fancy")));
    auto* visualizer = qobject_cast<KCDefaultVisualizer*>(made.release());
    ASSERT_TRUE(visualizer);
    KeystrokeOverlayWindow window(visualizer);
    visualizer->setFrame(QPoint(100, 500));
    visualizer->showVisualizer();

    visualizer->noteKeyEvent(key('a', 0));
    visualizer->noteKeyEvent(key('e', kKeystrokeOption));
    EXPECT_TRUE(visualizer->bezelTexts().isEmpty()) << "only command-like keys reach the window";
    EXPECT_FALSE(window.isVisible());

    QElapsedTimer clock;
    clock.start();
    visualizer->noteKeyEvent(key('c', kKeystrokeCommand));
    visualizer->noteKeyEvent(key('v', kKeystrokeCommand));
    EXPECT_EQ(visualizer->bezelTexts(), (QStringList{QStringLiteral("Super+C"), QStringLiteral("Super+V")}));
    ASSERT_TRUE(window.isVisible());
    const QRect frame = window.geometry();
    EXPECT_EQ(frame.bottomLeft(), QPoint(100, 500));
    // Two bezels of one height, each with the gap of 10 above it.
    const int bezel = (frame.height() - 20) / 2;
    EXPECT_EQ(frame.height(), 2 * (bezel + 10));
    EXPECT_GT(bezel, 36) << "36-point text with an inset of 6";

    // Still whole just before the fade starts; gone once it is over.
    QTest::qWait(int(1800 - clock.elapsed()));
    EXPECT_EQ(visualizer->bezelOpacities(), (QVariantList{1.0, 1.0}));
    ASSERT_TRUE(test::waitUntil([&] { return visualizer->bezelTexts().isEmpty(); }, 3000));
    EXPECT_FALSE(window.isVisible());
}

TEST(KeystrokeOverlay, OtherKeysJoinTheBezelUntilTheLineBreak) {
    KCDefaultVisualizer visualizer;
    visualizer.addKeystroke(key('c', kKeystrokeControl));
    visualizer.addKeystroke(key('x', 0));
    EXPECT_EQ(visualizer.bezelTexts(), QStringList{QStringLiteral("Ctrl+C x")});
    QTest::qWait(KCDefaultVisualizer::kLineBreakMs + 150);
    visualizer.addKeystroke(key('y', 0));
    visualizer.addKeystroke(key('z', 0));
    // Typed characters run together; a named key stands apart.
    EXPECT_EQ(visualizer.bezelTexts(), (QStringList{QStringLiteral("Ctrl+C x"), QStringLiteral("yz")}));
}

TEST(KeystrokeOverlay, TheSizeSwitchPicksTheTextSize) {
    KCDefaultVisualizer visualizer;
    VXVisualiserSize::sharedInstance().smallVisualiser = true;
    EXPECT_EQ(visualizer.fontPointSize(), 16);
    VXVisualiserSize::sharedInstance().smallVisualiser = false;
    EXPECT_EQ(visualizer.fontPointSize(), 36);
}
