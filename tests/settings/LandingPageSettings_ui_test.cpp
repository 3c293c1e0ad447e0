// The Landing Page page's widget with its web previews: a template's preview button opens the
// preview beside the window and Escape closes it (the key goes no further); typing in the editor
// redraws the live preview after the pause, and Save stores the design with a 400 × 252 picture
// cut from that preview.
#include "RecordingUrlOpener.h"
#include "TestEnvironment.h"
#include "links/VXLandingPageService.h"
#include "platform/SecureDefaults.h"
#include "settings/landing/LandingPageEditorModel.h"
#include "settings/landing/SettingsLandingPageViewController.h"
#include "settings/ui/LandingPageEditorSheet.h"
#include "settings/ui/LandingPreviewPopover.h"
#include "settings/ui/LandingWebPreview.h"
#include "settings/ui/SettingsLandingPage.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace sv;

namespace {

// The first web view of a process starts the engine, which is slow on a loaded machine.
constexpr int kRenderDeadlineMs = 60000;

LandingPageServices services() {
    LandingPageServices s;
    s.urls = std::make_shared<test::RecordingUrlOpener>();
    s.syncAvailable = [] { return false; };
    return s;
}

} // namespace

TEST(LandingPageSettingsWidget, TemplatePreviewOpensOnItsButtonAndEscapeClosesIt) {
    SecureDefaults::standard().setSecret(QStringLiteral("landing-page-ui-secret"));
    SecureDefaults::standard().setBool(QStringLiteral("landingPage"), true);
    auto* model = new SettingsLandingPageViewController(services());
    SettingsLandingPage page(model);
    model->setParent(&page);
    page.resize(640, 560);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    auto* button = page.findChild<QPushButton*>(QStringLiteral("template7Preview"));
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_TRUE(test::waitUntil([&] { return page.popover() && page.popover()->isVisible(); }));
    EXPECT_EQ(model->previewTemplate(), 7);
    EXPECT_EQ(page.popover()->preview()->size(), QSize(500, 360));
    ASSERT_TRUE(page.popover()->preview()->available());
    ASSERT_TRUE(test::waitUntil([&] { return page.popover()->preview()->renderedCount() > 0; },
                                kRenderDeadlineMs));

    // Escape reaches the page's monitor first and goes no further.
    bool windowSawEscape = false;
    struct Watch : QObject {
        bool* saw;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress &&
                static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
                *saw = true;
            return false;
        }
    } watch;
    watch.saw = &windowSawEscape;
    page.installEventFilter(&watch);
    QTest::keyClick(&page, Qt::Key_Escape);
    EXPECT_TRUE(test::waitUntil([&] { return !page.popover()->isVisible(); }));
    EXPECT_EQ(model->previewTemplate(), 0);
    EXPECT_FALSE(windowSawEscape);
    EXPECT_FALSE(button->isChecked());

    // The same button opens it again; a second press closes it.
    button->click();
    ASSERT_TRUE(test::waitUntil([&] { return page.popover()->isVisible(); }));
    button->click();
    EXPECT_TRUE(test::waitUntil([&] { return !page.popover()->isVisible(); }));
}

TEST(LandingPageSettingsWidget, TypingRedrawsThePreviewAndSaveKeepsItsPicture) {
    SecureDefaults::standard().setSecret(QStringLiteral("landing-page-ui-secret"));
    QFile::remove(VXLandingPageService::pathWithType(2));
    QFile::remove(VXLandingPageService::previewImagePathForCustomLandingPage(2));
    auto* model = new SettingsLandingPageViewController(services());
    SettingsLandingPage page(model);
    model->setParent(&page);
    page.resize(640, 560);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    model->customize(2);
    ASSERT_TRUE(test::waitUntil([&] { return page.sheet() && page.sheet()->isVisible(); }));
    LandingPageEditorSheet* sheet = page.sheet();
    LandingWebPreview* preview = sheet->preview();
    ASSERT_TRUE(preview->available());
    ASSERT_TRUE(test::waitUntil([&] { return preview->renderedCount() >= 1; }, kRenderDeadlineMs));
    const int before = preview->renderedCount();

    sheet->editor()->selectAll();
    QTest::keyClicks(sheet->editor(), QStringLiteral("<body style='background:#00f'>__FILENAME__"));
    EXPECT_EQ(model->editor()->text(),
              QStringLiteral("<body style='background:#00f'>__FILENAME__"));
    ASSERT_TRUE(
        test::waitUntil([&] { return preview->renderedCount() > before; }, kRenderDeadlineMs));
    EXPECT_EQ(model->editor()->previewRefreshes(), 1) << "one redraw after the last key";
    EXPECT_TRUE(model->editor()->previewHtml().contains(QStringLiteral("Sample File.png")));
    const QImage drawn = preview->picture();
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(drawn.pixelColor(drawn.width() - 5, drawn.height() - 5), QColor(0, 0, 255));

    sheet->findChild<QPushButton*>(QStringLiteral("button_save"))->click();
    EXPECT_TRUE(test::waitUntil([&] { return !page.sheet(); }));
    EXPECT_EQ(QString::fromUtf8(test::readFile(VXLandingPageService::pathWithType(2))),
              QStringLiteral("<body style='background:#00f'>__FILENAME__"));
    const QImage picture(VXLandingPageService::previewImagePathForCustomLandingPage(2));
    EXPECT_EQ(picture.size(), QSize(400, 252));
    EXPECT_EQ(picture.pixelColor(390, 240), QColor(0, 0, 255));
}
