// The Screen Capture page's widget on a display: the scroll view takes the height the rule gives
// for the window's screen, a check box stores its key, the pretty sheet opens by name and an
// arrow key sent with xdotool to its slider renders the preview again, and Escape ends the sheet.
#include "TestEnvironment.h"
#include "platform/ApplicationSecret.h"
#include "platform/Keyring.h"
#include "platform/ProcessRunner.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "settings/SettingsSplitViewController.h"
#include "settings/pages/SettingsScreenshotsViewController.h"
#include "settings/ui/SettingsWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class ScreenshotsPageWindow : public ::testing::Test {
protected:
    void SetUp() override {
        Keyring::setShared(std::make_shared<MemoryKeyring>());
        if (!SecureDefaults::standard().hasSecret())
            SecureDefaults::standard().setSecret(makeApplicationSecret());
        ScreenshotsPageServices::setStandardHook([](ScreenshotsPageServices& s) {
            s.audioInputs = [] { return CaptureDeviceList{}; };
            s.videoInputs = [] { return CaptureDeviceList{}; };
        });
    }
    void TearDown() override {
        ScreenshotsPageServices::setStandardHook({});
        Keyring::setShared(nullptr);
    }
};

QDialog* openSheet(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name) && widget->isVisible())
            return qobject_cast<QDialog*>(widget);
    return nullptr;
}

TEST_F(ScreenshotsPageWindow, ThePageFollowsTheScreenAndThePrettySheetRendersOnEachChange) {
    SettingsWindow window(new SettingsSplitViewController, QStringLiteral("VC_Screenshots:pretty"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* scroll = window.findChild<QScrollArea*>(QStringLiteral("scrollView"));
    ASSERT_NE(scroll, nullptr);
    const int available = window.screen()->availableGeometry().height();
    // At most its own height or 85 % of the screen, and never holding the window taller than
    // the screen.
    EXPECT_EQ(scroll->maximumHeight(), std::min(1492, int(available * 0.85)));
    EXPECT_LE(scroll->height(), scroll->maximumHeight());
    EXPECT_LE(window.frameGeometry().height(), available);

    auto* shadow = window.findChild<QCheckBox*>(QStringLiteral("button_shadow"));
    ASSERT_NE(shadow, nullptr);
    shadow->click();
    EXPECT_TRUE(SecureDefaults::standard().boolForKey(QStringLiteral("screenshot_shadow")));

    ASSERT_TRUE(waitUntil([] { return openSheet("prettyConfig_panel") != nullptr; }));
    QDialog* sheet = openSheet("prettyConfig_panel");
    auto* preview = sheet->findChild<QLabel*>(QStringLiteral("prettyConfig_imageView"));
    auto* padding = sheet->findChild<QSlider*>(QStringLiteral("prettyConfig_padding"));
    ASSERT_TRUE(preview && padding);
    ASSERT_TRUE(waitUntil([&] { return !preview->pixmap().isNull(); }));
    const QImage first = preview->pixmap().toImage();
    const int before = padding->value();

    if (ProcessRunner::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xdotool is not installed";
    sheet->activateWindow();
    padding->setFocus();
    ASSERT_TRUE(waitUntil([&] { return padding->hasFocus(); }));
    for (int i = 0; i < 20; ++i) {
        ProcessRequest key;
        key.program = QStringLiteral("xdotool");
        key.arguments = {QStringLiteral("key"), QStringLiteral("Page_Up")};
        ASSERT_TRUE(ProcessRunner::run(key).ok());
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(waitUntil([&] { return padding->value() != before; }));
    EXPECT_EQ(UserDefaults::standard().integerForKey(QStringLiteral("prettifyImage_padding")),
              padding->value());
    ASSERT_TRUE(waitUntil([&] { return preview->pixmap().toImage() != first; }));

    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([] { return openSheet("prettyConfig_panel") == nullptr; }));
}

} // namespace
