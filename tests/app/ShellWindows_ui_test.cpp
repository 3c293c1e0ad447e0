// The shell's windows as widgets: what a person sees in them and what their buttons do.
#include "ShellTestSupport.h"
#include "TestEnvironment.h"

#include "app/WhatsNewHelper.h"
#include "app/ui/AboutWindow.h"
#include "app/ui/EulaWindow.h"
#include "app/ui/WhatsNewWindow.h"
#include "platform/Clipboard.h"
#include "platform/MemoryClipboard.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace sv;

namespace {

QPushButton* button(QWidget& window, const QString& name) {
    return window.findChild<QPushButton*>(name);
}

TEST(ShellWindows, AboutShowsTheVersionAndCopiesTheSupportProfile) {
    auto clipboard = std::make_shared<MemoryClipboard>();
    Clipboard::setShared(clipboard);
    AboutWindow about;
    about.show();
    auto* version = about.findChild<QLabel*>(QStringLiteral("appVersion"));
    ASSERT_TRUE(version);
    EXPECT_TRUE(version->text().startsWith(QStringLiteral("Version "))) << version->text().toStdString();
    EXPECT_TRUE(version->text().contains(QStringLiteral("(Build "))) << version->text().toStdString();
    ASSERT_TRUE(button(about, QStringLiteral("acknowledgementsButton")));

    QTest::mouseClick(button(about, QStringLiteral("supportProfileButton")), Qt::LeftButton);
    auto* panel = about.findChild<QDialog*>(QStringLiteral("supportProfilePanel"));
    ASSERT_TRUE(panel);
    auto* copied = panel->findChild<QLabel*>(QStringLiteral("supportProfileCopyToClipboardSuccess"));
    ASSERT_TRUE(copied);
    EXPECT_FALSE(copied->isVisible());
    const QString profile = panel->findChild<QPlainTextEdit*>()->toPlainText();
    for (QPushButton* b : panel->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("Copy to Clipboard"))
            QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(clipboard->text(), profile);
    EXPECT_TRUE(profile.contains(QStringLiteral("Log files:")));
    EXPECT_TRUE(copied->isVisible());
    Clipboard::setShared(nullptr);
}

TEST(ShellWindows, WhatsNewCountsAsSeenWhenMadeAndItsButtonsPostTheirRequests) {
    UserDefaults::standard().remove(WhatsNewHelper::hasSeenLatestWhatsNewKey());
    QStringList posted;
    ScopedObserver dismiss(notes::dismissWhatsNew, [&](const Notification&) { posted << notes::dismissWhatsNew; });
    ScopedObserver changelog(notes::openChangelog, [&](const Notification&) { posted << notes::openChangelog; });
    WhatsNewWindow window;
    EXPECT_TRUE(UserDefaults::standard().boolForKey(WhatsNewHelper::hasSeenLatestWhatsNewKey()));
    window.show();
    for (int row = 0; row < 6; ++row)
        EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("feature%1").arg(row))) << row;
    EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("feature0"))->text().contains(QStringLiteral("Annotation")));
    QTest::mouseClick(button(window, QStringLiteral("openChangelog")), Qt::LeftButton);
    QTest::mouseClick(button(window, QStringLiteral("getStarted")), Qt::LeftButton);
    EXPECT_EQ(posted, (QStringList{notes::openChangelog, notes::dismissWhatsNew}));
}

TEST(ShellWindows, TheAgreementClosesOnlyThroughAgree) {
    EulaWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.close();
    EXPECT_TRUE(window.isVisible()) << "the close button does not dismiss the agreement";
    QTest::mouseClick(button(window, QStringLiteral("agree")), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
