// The auto-redact card in the editor window on a display: the toggles store the categories and
// switching them all off disables the run button with its help; a run over a fixed recognizer
// adds the blurs while the progress shows; Add opens the rule sheet, whose live preview follows
// the typed pattern and sample, Save's state follows the pattern, and Escape stores nothing;
// the introduction's Get Started stores that it was seen.
#include "annotation/editor/AnnotationIntroModel.h"
#include "annotation/editor/AutoRedactPanelModel.h"
#include "annotation/editor/AutoRedactRuleSheetModel.h"
#include "annotation/editor/SceneFile.h"
#include "annotation/editor/ui/AnnotationEditorWindow.h"
#include "annotation/editor/ui/AnnotationIntroSheet.h"
#include "annotation/editor/ui/AnnotationSheets.h"
#include "annotation/editor/ui/AutoRedactRuleSheet.h"
#include "annotation/model/SettingsKeys.h"
#include "annotation/model/redaction/AutoRedactStore.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace sv;
namespace K = sv::SettingsKeys;

namespace {

// One line with a card number at (40, 40).
class CardRecognizer : public TextRecognizer {
public:
    Result<QList<RecognizedLine>> recognize(const QImage& image, const CancelToken&) override {
        RecognizedLine l;
        l.text = QStringLiteral("4111 1111 1111 1111");
        for (int i = 0; i < l.text.size(); ++i)
            l.positionBoxes << (l.text.at(i) == u' ' ? QRectF() : QRectF(40 + i * 10, 40, 10, 16));
        l.imageSize = image.size();
        return QList<RecognizedLine>{l};
    }
};

class AutoRedactPanelUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        installAnnotationSheets();
        UserDefaults& d = UserDefaults::standard();
        d.setBool(K::introVisible, false);
        for (const QString& key :
             {K::autoRedactMatchOptions, K::autoRedactCustomRules, K::lastTool})
            d.remove(key);
        m_window = new AnnotationEditorWindow(new AnnotationViewModel(
            scenePatternImage(600, 400), {}, QStringLiteral("a.png"), false));
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
        QApplication::processEvents();
        m_window->model()->chooseTool(Tool::blur);
        QApplication::processEvents();
        panel()->setRecognizer([] { return std::make_unique<CardRecognizer>(); });
        QApplication::processEvents();
    }
    void TearDown() override {
        if (m_window)
            m_window->close();
        QApplication::processEvents();
    }
    AutoRedactPanelModel* panel() { return AutoRedactPanelModel::forEditor(m_window->model()); }
    template <typename W> W* find(const QString& name) { return m_window->findChild<W*>(name); }
    QPointer<AnnotationEditorWindow> m_window;
};

TEST_F(AutoRedactPanelUiTest, TogglesAndTheRunButton) {
    auto* run = find<QPushButton>(QStringLiteral("autoRedactRun"));
    ASSERT_TRUE(run);
    ASSERT_TRUE(run->isVisible());
    EXPECT_EQ(run->text(), QStringLiteral("Auto-blur"));
    EXPECT_TRUE(run->isEnabled());
    auto* urls = find<QCheckBox>(QStringLiteral("autoRedactCategory3"));
    ASSERT_TRUE(urls);
    EXPECT_EQ(urls->text(), QStringLiteral("URLs"));
    EXPECT_TRUE(find<QLabel>(QStringLiteral("autoRedactNoRules"))->isVisible());
    for (int i = 0; i < 6; ++i) {
        auto* toggle = find<QCheckBox>(QStringLiteral("autoRedactCategory%1").arg(i));
        QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(6, toggle->height() / 2));
    }
    QApplication::processEvents();
    EXPECT_FALSE(autoredact::loadMatchOptions(UserDefaults::standard()).anyEnabled());
    EXPECT_FALSE(run->isEnabled());
    EXPECT_EQ(run->toolTip(),
              QStringLiteral("Enable a built-in category or at least one valid custom rule."));
    QTest::mouseClick(find<QCheckBox>(QStringLiteral("autoRedactCategory0")), Qt::LeftButton, {},
                      QPoint(6, 6));
    QApplication::processEvents();
    ASSERT_TRUE(run->isEnabled());

    QTest::mouseClick(run, Qt::LeftButton);
    EXPECT_TRUE(find<QProgressBar>(QStringLiteral("autoRedactProgress"))->isVisible());
    EXPECT_FALSE(run->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !panel()->busy(); }, 10000));
    QApplication::processEvents();
    EXPECT_EQ(m_window->model()->editor().annotations.size(), 1);
    EXPECT_FALSE(find<QProgressBar>(QStringLiteral("autoRedactProgress"))->isVisible());
    EXPECT_TRUE(run->isEnabled());

    // A second run finds only what is covered: the card says so.
    QTest::mouseClick(run, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !panel()->busy(); }, 10000));
    QApplication::processEvents();
    auto* status = find<QLabel>(QStringLiteral("autoRedactStatus"));
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->text(), QStringLiteral("No new sensitive text found"));
}

TEST_F(AutoRedactPanelUiTest, TheRuleSheetsPreviewAndSave) {
    QTest::mouseClick(find<QToolButton>(QStringLiteral("autoRedactAdd")), Qt::LeftButton);
    QPointer<AutoRedactRuleSheet> sheet;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        sheet = m_window->findChild<AutoRedactRuleSheet*>();
        return sheet && sheet->isVisible();
    }));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_GE(sheet->width(), 440);
    EXPECT_GE(sheet->height(), 540);
    auto* save = sheet->findChild<QPushButton*>(QStringLiteral("ruleSave"));
    auto* pattern = sheet->findChild<QPlainTextEdit*>(QStringLiteral("rulePattern"));
    auto* sample = sheet->findChild<QPlainTextEdit*>(QStringLiteral("ruleSample"));
    auto* error = sheet->findChild<QLabel*>(QStringLiteral("rulePreviewError"));
    auto* hint = sheet->findChild<QLabel*>(QStringLiteral("rulePreviewHint"));
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(hint->text(), QStringLiteral("Enter a regular expression."));

    pattern->setFocus();
    QTest::keyClicks(pattern, QStringLiteral("("));
    EXPECT_TRUE(error->isVisible());
    EXPECT_FALSE(error->text().isEmpty());
    EXPECT_EQ(error->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_FALSE(save->isEnabled());

    QTest::keyClick(pattern, Qt::Key_Backspace);
    QTest::keyClicks(pattern, QStringLiteral("ab"));
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(hint->text(), QStringLiteral("Add sample text to see matches."));
    sample->setFocus();
    QTest::keyClicks(sample, QStringLiteral("ab ab ab"));
    QApplication::processEvents();
    EXPECT_EQ(sheet->findChildren<QLabel*>(QStringLiteral("rulePreviewRow")).size(), 3);
    EXPECT_FALSE(hint->isVisible());

    // Escape stores nothing.
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet; }));
    EXPECT_TRUE(autoredact::loadCustomRules(UserDefaults::standard()).isEmpty());
    EXPECT_FALSE(m_window->model()->editor().autoRedactCustomSheet);

    // Save with an empty name: an enabled "Custom rule", shown as a row.
    QTest::mouseClick(find<QToolButton>(QStringLiteral("autoRedactAdd")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        sheet = m_window->findChild<AutoRedactRuleSheet*>();
        return sheet && sheet->isVisible();
    }));
    sheet->findChild<QPlainTextEdit*>(QStringLiteral("rulePattern"))
        ->setPlainText(QStringLiteral(" ab "));
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("ruleSave")), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet; }));
    const QList<AutoRedactCustomRule> rules = autoredact::loadCustomRules(UserDefaults::standard());
    ASSERT_EQ(rules.size(), 1);
    EXPECT_EQ(rules.first().title, QStringLiteral("Custom rule"));
    EXPECT_EQ(rules.first().pattern, QStringLiteral("ab"));
    EXPECT_TRUE(rules.first().isEnabled);
    QApplication::processEvents();
    auto* title = find<QLabel>(QStringLiteral("autoRedactRuleTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Custom rule"));
    EXPECT_FALSE(find<QLabel>(QStringLiteral("autoRedactNoRules"))->isVisible());
}

TEST(AnnotationIntroUi, GetStartedStoresThatItWasSeen) {
    installAnnotationSheets();
    UserDefaults& d = UserDefaults::standard();
    d.remove(K::introVisible);
    auto* window = new AnnotationEditorWindow(
        new AnnotationViewModel(scenePatternImage(600, 400), {}, QStringLiteral("a.png"), false));
    window->show();
    QPointer<AnnotationIntroSheet> intro;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        intro = window->findChild<AnnotationIntroSheet*>();
        return intro && intro->isVisible();
    }));
    EXPECT_EQ(intro->size(), QSize(500, 650));
    QTest::mouseClick(intro->findChild<QPushButton*>(QStringLiteral("introGetStarted")),
                      Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !intro || !intro->isVisible(); }));
    EXPECT_FALSE(AnnotationIntroModel::shouldShow(d));
    window->close();
    QApplication::processEvents();

    // A second editor opens without it.
    auto* second = new AnnotationEditorWindow(
        new AnnotationViewModel(scenePatternImage(600, 400), {}, QStringLiteral("b.png"), false));
    second->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(second));
    QTest::qWait(50);
    EXPECT_FALSE(second->findChild<AnnotationIntroSheet*>());
    second->close();
    QApplication::processEvents();
}

} // namespace
