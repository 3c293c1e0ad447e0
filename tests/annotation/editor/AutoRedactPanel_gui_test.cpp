// The auto-redact card and its run without a window: when the run button can start and what it
// says, the stored toggles and rules (a bad stored list kept before the first save), a run over a
// fixed recognizer as one undo step, the second run that adds nothing, a failed recognition, the
// picture commands refused while busy, a result dropped for a changed picture, the coverage of
// hidden and small blurs, and an editor that goes during a run. Then the rule sheet and the
// introduction.
#include "EditorFixture.h"
#include "annotation/editor/AnnotationIntroModel.h"
#include "annotation/editor/AnnotationViewModel.h"
#include "annotation/editor/AutoRedactPanelModel.h"
#include "annotation/editor/AutoRedactRuleSheetModel.h"
#include "annotation/model/SettingsKeys.h"
#include "annotation/model/redaction/AutoRedactStore.h"
#include "platform/Dispatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <atomic>

using namespace sv;
using namespace sv::test;
namespace K = sv::SettingsKeys;

namespace {

// A line whose characters are 10 pixels wide from x, 16 high from y.
RecognizedLine line(const QString& text, double x, double y) {
    RecognizedLine l;
    l.text = text;
    for (int i = 0; i < text.size(); ++i)
        l.positionBoxes << (text.at(i) == u' ' ? QRectF() : QRectF(x + i * 10, y, 10, 16));
    return l;
}

// Hands back fixed lines; while `hold` is set it waits (polling the cancel flag) first.
class FixedRecognizer : public TextRecognizer {
public:
    FixedRecognizer(QList<RecognizedLine> lines, std::shared_ptr<std::atomic<bool>> hold,
                    std::shared_ptr<std::atomic<bool>> cancelled)
        : m_lines(std::move(lines))
        , m_hold(std::move(hold))
        , m_cancelled(std::move(cancelled)) {}
    Result<QList<RecognizedLine>> recognize(const QImage& image,
                                            const CancelToken& cancel) override {
        while (m_hold && m_hold->load()) {
            if (cancel.isCancelled()) {
                m_cancelled->store(true);
                return makeError(textrecognizers::errorDomain, 2, QStringLiteral("cancelled"));
            }
            QThread::msleep(2);
        }
        QList<RecognizedLine> lines = m_lines;
        for (RecognizedLine& l : lines)
            l.imageSize = image.size();
        return lines;
    }

private:
    QList<RecognizedLine> m_lines;
    std::shared_ptr<std::atomic<bool>> m_hold;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
};

// The card at (100, 100) and an e-mail address at (100, 300) on an 800 × 600 picture.
QList<RecognizedLine> twoLines() {
    return {line(QStringLiteral("4111 1111 1111 1111"), 100, 100),
            line(QStringLiteral("jane.doe@example.com"), 100, 300)};
}

class AutoRedactPanelTest : public EditorFixture {
protected:
    void SetUp() override {
        for (const QString& key : {K::autoRedactMatchOptions, K::autoRedactCustomRules})
            for (const QString& k : {key, key + autoredact::unreadableSuffix})
                defaults.remove(k);
        auto e = makeEditor();
        vm = std::make_unique<AnnotationViewModel>(std::move(e), AnnotationViewModel::Upload());
        vm->prepareInitialView({1400, 900});
        vm->chooseTool(Tool::blur);
        panel = AutoRedactPanelModel::forEditor(vm.get());
        useLines(twoLines());
    }
    void TearDown() override {
        hold->store(false);
        vm.reset();
        dispatch::waitForGlobalQueues(5000);
    }
    void useLines(QList<RecognizedLine> lines) {
        auto h = hold;
        auto c = cancelled;
        panel->setRecognizer(
            [lines, h, c] { return std::make_unique<FixedRecognizer>(lines, h, c); });
    }
    // Runs and waits for the end.
    void runAndWait() {
        panel->run();
        waitIdle();
    }
    void waitIdle() {
        QElapsedTimer t;
        t.start();
        while (panel->busy() && t.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
        ASSERT_FALSE(panel->busy());
    }
    EditorState& editor() { return vm->editor(); }

    std::unique_ptr<AnnotationViewModel> vm;
    AutoRedactPanelModel* panel = nullptr;
    std::shared_ptr<std::atomic<bool>> hold = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
};

AutoRedactCustomRule rule(const QString& pattern, bool enabled = true, const QString& title = {}) {
    return AutoRedactCustomRule{.title = title, .pattern = pattern, .isEnabled = enabled};
}

TEST_F(AutoRedactPanelTest, RunButtonNeedsACategoryOrAnEnabledValidRule) {
    const QString cannot =
        QStringLiteral("Enable a built-in category or at least one valid custom rule.");
    struct Case {
        const char* name;
        bool categories;
        QList<AutoRedactCustomRule> rules;
        bool enabled;
    };
    const QList<Case> cases = {
        {"categories on", true, {}, true},
        {"nothing on", false, {}, false},
        {"one valid rule", false, {rule(QStringLiteral("TICKET-\\d+"))}, true},
        {"valid rule switched off", false, {rule(QStringLiteral("x"), false)}, false},
        {"empty pattern", false, {rule(QStringLiteral("  \n"))}, false},
        {"pattern that does not compile", false, {rule(QStringLiteral("("))}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 6; ++i)
            panel->setCategory(i, c.categories);
        vm->edit([&c](EditorState& e) { e.autoRedactCustomRules = c.rules; });
        EXPECT_EQ(panel->canRun(), c.enabled);
        EXPECT_EQ(panel->runEnabled(), c.enabled);
        if (c.enabled)
            EXPECT_EQ(panel->runHelp(),
                      QStringLiteral("Run OCR for built-in categories and enabled custom rules, "
                                     "then add blur using the strength above."));
        else
            EXPECT_EQ(panel->runHelp(), cannot);
    }
}

TEST_F(AutoRedactPanelTest, TextsNameTheToolsEffect) {
    EXPECT_EQ(panel->runTitle(), QStringLiteral("Auto-blur"));
    EXPECT_EQ(panel->description(),
              QStringLiteral("Finds checked types and custom patterns below; redacts using the "
                             "blur strength above."));
    vm->chooseTool(Tool::pixelate);
    EXPECT_EQ(panel->runTitle(), QStringLiteral("Auto-pixelate"));
    EXPECT_TRUE(panel->description().contains(QStringLiteral("pixelation strength")));
    EXPECT_TRUE(panel->runHelp().contains(QStringLiteral("add pixelation using")));
}

TEST_F(AutoRedactPanelTest, TogglesFollowTheScreenOrderAndAreStoredAtOnce) {
    EXPECT_EQ(panel->categoryTitles().at(3), QStringLiteral("URLs"));
    panel->setCategory(3, false); // URLs
    EXPECT_FALSE(editor().autoRedactMatchOptions.urls);
    EXPECT_TRUE(editor().autoRedactMatchOptions.uuids);
    EXPECT_FALSE(autoredact::loadMatchOptions(defaults).urls);
    EXPECT_EQ(panel->categories(), (QList<bool>{true, true, true, false, true, true}));
    panel->setCategory(4, false); // UUIDs
    EXPECT_FALSE(autoredact::loadMatchOptions(defaults).uuids);
}

TEST_F(AutoRedactPanelTest, RulesAreReplacedInPlaceAppendedSwitchedAndDeletedAndStored) {
    const AutoRedactCustomRule a = rule(QStringLiteral("a+"), true, QStringLiteral("A"));
    const AutoRedactCustomRule b = rule(QStringLiteral("b+"), false, QString());
    panel->upsertRule(a);
    panel->upsertRule(b);
    AutoRedactCustomRule edited = a;
    edited.pattern = QStringLiteral("aa+");
    panel->upsertRule(edited);
    ASSERT_EQ(panel->rules().size(), 2);
    EXPECT_EQ(panel->rules().at(0).pattern, QStringLiteral("aa+")); // kept its place
    EXPECT_EQ(AutoRedactPanelModel::ruleTitle(panel->rules().at(1)),
              QStringLiteral("Untitled rule"));
    EXPECT_EQ(
        AutoRedactPanelModel::ruleTitle(rule(QStringLiteral("x"), true, QStringLiteral("  "))),
        QStringLiteral("  "));
    panel->setRuleEnabled(b.id, true);
    EXPECT_TRUE(autoredact::loadCustomRules(defaults).at(1).isEnabled);
    panel->removeRule(a.id);
    EXPECT_EQ(autoredact::loadCustomRules(defaults), panel->rules());
    ASSERT_EQ(panel->rules().size(), 1);
    EXPECT_EQ(panel->rules().first().id, b.id);
    EXPECT_TRUE(editor().undoStack.isEmpty()); // none of it can be undone
}

TEST_F(AutoRedactPanelTest, AnUnreadableStoredListIsKeptWhenTheSheetAddsARule) {
    QFile bad(test::sourceDir() + QStringLiteral("/tests/data/annotation/bad-second-rule.json"));
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    const QByteArray bytes = bad.readAll();
    defaults.setData(K::autoRedactCustomRules, bytes);
    auto other = std::make_unique<AnnotationViewModel>(makeEditor(), AnnotationViewModel::Upload());
    AutoRedactPanelModel* p = AutoRedactPanelModel::forEditor(other.get());
    EXPECT_TRUE(p->rules().isEmpty());
    p->addRule();
    std::unique_ptr<AutoRedactRuleSheetModel> sheet(p->makeSheet());
    ASSERT_TRUE(sheet);
    sheet->setPattern(QStringLiteral("SECRET"));
    sheet->save();
    EXPECT_EQ(defaults.dataForKey(K::autoRedactCustomRules + autoredact::unreadableSuffix), bytes);
    ASSERT_EQ(autoredact::loadCustomRules(defaults).size(), 1);
}

TEST_F(AutoRedactPanelTest, ARunAddsOneUndoStepAndASecondRunAddsNothing) {
    const ShapeAnnotation other = rect(500, 500, 40, 40);
    vm->edit([&other](EditorState& e) {
        e.annotations << other;
        e.selectedAnnotationID = other.id;
        e.defaultPixelation = 7;
    });
    runAndWait();
    ASSERT_EQ(editor().annotations.size(), 3);
    for (const ShapeAnnotation& a : editor().annotations.mid(1)) {
        EXPECT_EQ(a.shape, Tool::blur);
        EXPECT_EQ(a.pixelation, 7);
        EXPECT_EQ(a.stamp, QStringLiteral("face.smiling"));
    }
    // The card's padded box, then the address's, in the detector's order.
    EXPECT_EQ(editor().annotations.at(1).origin, QPointF(90, 90));
    EXPECT_EQ(editor().annotations.at(1).size, QSizeF(210, 36));
    EXPECT_EQ(editor().annotations.at(2).origin, QPointF(90, 290));
    EXPECT_FALSE(editor().selectedAnnotationID);
    EXPECT_EQ(editor().undoStack.size(), 1);
    EXPECT_TRUE(panel->status().isEmpty());

    runAndWait();
    EXPECT_EQ(editor().annotations.size(), 3);
    EXPECT_EQ(editor().undoStack.size(), 1);
    EXPECT_EQ(panel->status(), QStringLiteral("No new sensitive text found"));
    EXPECT_FALSE(panel->statusIsError());

    editor().undo();
    ASSERT_EQ(editor().annotations.size(), 1);
    EXPECT_EQ(editor().annotations.first().id, other.id);
}

TEST_F(AutoRedactPanelTest, TheSelectedEffectItemsStrengthIsUsed) {
    ShapeAnnotation pixels = rect(500, 500, 40, 40);
    pixels.shape = Tool::pixelate;
    pixels.pixelation = 12;
    vm->edit([&pixels](EditorState& e) {
        e.annotations << pixels;
        e.selectedAnnotationID = pixels.id;
    });
    EXPECT_EQ(panel->effectStrength(), 12);
    runAndWait();
    EXPECT_EQ(editor().annotations.last().pixelation, 12);
}

TEST_F(AutoRedactPanelTest, AFailedRecognitionIsToldAndAddsNothing) {
    panel->setRecognizer([] { return textrecognizers::named(QStringLiteral("fake-fail")); });
    runAndWait();
    EXPECT_TRUE(editor().annotations.isEmpty());
    EXPECT_TRUE(panel->statusIsError());
    EXPECT_TRUE(panel->status().startsWith(QStringLiteral("Text recognition failed: ")))
        << panel->status().toStdString();
    EXPECT_GT(panel->status().size(), QStringLiteral("Text recognition failed: ").size());
    EXPECT_TRUE(editor().undoStack.isEmpty());
}

TEST_F(AutoRedactPanelTest, AMissingEngineDisablesTheRunWithItsReason) {
    panel->setRecognizer([] { return textrecognizers::named(QStringLiteral("fake-fail")); },
                         QStringLiteral("The English language data is not installed."));
    EXPECT_FALSE(panel->runEnabled());
    EXPECT_EQ(panel->runHelp(), QStringLiteral("The English language data is not installed."));
    panel->run();
    EXPECT_FALSE(panel->busy());
}

TEST_F(AutoRedactPanelTest, WhileBusyThePictureCommandsAreRefused) {
    editor().pushUndoSnapshot();
    hold->store(true);
    panel->run();
    ASSERT_TRUE(panel->busy());
    EXPECT_FALSE(panel->runEnabled());
    const QSizeF size = editor().originalImageSize;
    editor().cropRect = QRectF(0, 0, 100, 100);
    editor().applyCrop();
    EXPECT_EQ(editor().originalImageSize, size);
    editor().undo();
    EXPECT_EQ(editor().undoStack.size(), 1);
    const quint64 generation = editor().imageGeneration;
    editor().reloadOriginalImage();
    EXPECT_EQ(editor().imageGeneration, generation);
    hold->store(false);
    waitIdle();
    EXPECT_EQ(editor().annotations.size(), 2);
}

TEST_F(AutoRedactPanelTest, AResultForAChangedPictureIsDropped) {
    hold->store(true);
    panel->run();
    ASSERT_TRUE(panel->busy());
    // A restore that carries another picture, as a redo of a crop would.
    AnnotationCanvasSnapshot snapshot = editor().makeCanvasSnapshot();
    snapshot.image = scenePatternImage(400, 300);
    snapshot.originalImageSize = QSizeF(400, 300);
    vm->edit([&snapshot](EditorState& e) { e.restoreCanvasSnapshot(snapshot); });
    hold->store(false);
    waitIdle();
    EXPECT_TRUE(editor().annotations.isEmpty());
    EXPECT_EQ(panel->status(), QStringLiteral("The image changed during detection; run it again"));
    EXPECT_TRUE(panel->statusIsError());
}

TEST_F(AutoRedactPanelTest, HiddenOrSmallBlursDoNotCoverTheCard) {
    // The card's box is (90, 90, 210, 36).
    ShapeAnnotation hidden{.shape = Tool::blur, .origin = {90, 90}, .size = {210, 36}};
    hidden.isHidden = true;
    const ShapeAnnotation small{.shape = Tool::blur, .origin = {95, 95}, .size = {40, 20}};
    useLines({twoLines().first()});
    for (const ShapeAnnotation& cover : {hidden, small}) {
        vm->edit([&cover](EditorState& e) { e.annotations = {cover}; });
        runAndWait();
        ASSERT_EQ(editor().annotations.size(), 2);
        EXPECT_EQ(editor().annotations.last().origin, QPointF(90, 90));
    }
}

TEST_F(AutoRedactPanelTest, AnEditorThatGoesDuringARunCancelsIt) {
    hold->store(true);
    panel->run();
    ASSERT_TRUE(panel->busy());
    vm.reset();
    EXPECT_TRUE(dispatch::waitForGlobalQueues(5000));
    EXPECT_TRUE(cancelled->load());
    QCoreApplication::processEvents(); // the dropped result finds nothing
}

TEST_F(AutoRedactPanelTest, ARuleThatTakesTooLongIsReported) {
    for (int i = 0; i < 6; ++i)
        panel->setCategory(i, false);
    panel->upsertRule(rule(QStringLiteral("(a+)+b"), true, QStringLiteral("slow")));
    panel->upsertRule(rule(QStringLiteral("Note"), true, QStringLiteral("note")));
    useLines({line(QStringLiteral("Note ") + QString(38, u'a'), 100, 100)});
    runAndWait();
    EXPECT_EQ(panel->status(), QStringLiteral("Rule \"slow\" took too long and was skipped"));
    EXPECT_EQ(editor().annotations.size(), 1); // "Note" still found
}

// The rule sheet.

TEST(AutoRedactRuleSheet, PreviewAndSaveFollowThePattern) {
    struct Case {
        const char* pattern;
        const char* sample;
        QString error;
        QString hint;
        int rows;
        bool save;
    };
    const QList<Case> cases = {
        {"", "x", {}, QStringLiteral("Enter a regular expression."), 0, false},
        {" \n ", "x", {}, QStringLiteral("Enter a regular expression."), 0, false},
        {"(", "x", QStringLiteral("?"), {}, 0, false},
        {"\\d+", "", {}, QStringLiteral("Add sample text to see matches."), 0, true},
        {"\\d+", "none here", {}, QStringLiteral("No matches in sample text."), 0, true},
        {" ab ", "ab ab ab", {}, {}, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        AutoRedactRuleSheetModel sheet({}, std::nullopt, {});
        sheet.setPattern(QString::fromUtf8(c.pattern));
        sheet.setSample(QString::fromUtf8(c.sample));
        EXPECT_EQ(!sheet.previewError().isEmpty(), !c.error.isEmpty());
        EXPECT_EQ(sheet.previewHint(), c.hint);
        EXPECT_EQ(sheet.previewRows().size(), c.rows);
        EXPECT_EQ(sheet.saveEnabled(), c.save);
    }
}

TEST(AutoRedactRuleSheet, SaveTrimsAndNamesTheRuleAndCancelHandsNothingOn) {
    QList<AutoRedactCustomRule> saved;
    const auto onSave = [&saved](const AutoRedactCustomRule& r) { saved << r; };
    AutoRedactRuleSheetModel add({}, std::nullopt, onSave);
    EXPECT_EQ(add.header(), QStringLiteral("New custom rule"));
    int closes = 0;
    QObject::connect(&add, &WindowModel::closeRequested, [&closes] { ++closes; });
    add.setName(QStringLiteral("  \n"));
    add.setPattern(QStringLiteral("\n TICKET-\\d+ \n"));
    add.save();
    add.save(); // once per sheet
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(saved.first().title, QStringLiteral("Custom rule"));
    EXPECT_EQ(saved.first().pattern, QStringLiteral("TICKET-\\d+"));
    EXPECT_TRUE(saved.first().isEnabled);
    EXPECT_FALSE(saved.first().id.isNull());

    const AutoRedactCustomRule off = rule(QStringLiteral("x"), false, QStringLiteral("Off"));
    AutoRedactRuleSheetModel edit(AutoRedactCustomRuleSheetKind{off.id}, off, onSave);
    EXPECT_EQ(edit.header(), QStringLiteral("Edit custom rule"));
    EXPECT_EQ(edit.name(), QStringLiteral("Off"));
    edit.setPattern(QStringLiteral("y"));
    edit.save();
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved.last().id, off.id);
    EXPECT_FALSE(saved.last().isEnabled);

    AutoRedactRuleSheetModel cancelled({}, std::nullopt, onSave);
    cancelled.setPattern(QStringLiteral("z"));
    cancelled.cancel();
    cancelled.save();
    EXPECT_EQ(saved.size(), 2);
}

TEST_F(AutoRedactPanelTest, AnEditSheetForAGoneRuleStartsEmptyAndAppends) {
    const AutoRedactCustomRule a = rule(QStringLiteral("a"), true, QStringLiteral("A"));
    panel->upsertRule(a);
    panel->editRule(QUuid::createUuid());
    std::unique_ptr<AutoRedactRuleSheetModel> sheet(panel->makeSheet());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->name().isEmpty());
    EXPECT_TRUE(sheet->pattern().isEmpty());
    sheet->setPattern(QStringLiteral("b"));
    sheet->save();
    ASSERT_EQ(panel->rules().size(), 2);
    EXPECT_EQ(panel->rules().first(), a);
    EXPECT_FALSE(editor().autoRedactCustomSheet); // the sheet's closing clears it
}

// The introduction.

TEST_F(EditorFixture, TheIntroductionShowsUntilItIsDismissed) {
    EXPECT_TRUE(AnnotationIntroModel::shouldShow(defaults));
    AnnotationIntroModel intro(&defaults);
    EXPECT_EQ(intro.initialSize(), QSize(500, 650));
    EXPECT_EQ(intro.items().size(), 5);
    EXPECT_EQ(intro.items().first().symbol, QStringLiteral("rectangle.on.rectangle"));
    int closes = 0;
    QObject::connect(&intro, &WindowModel::closeRequested, [&closes] { ++closes; });
    intro.getStarted();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(AnnotationIntroModel::shouldShow(defaults));
    EXPECT_FALSE(makeEditor()->introVisible());
    defaults.remove(K::introVisible);
    EXPECT_TRUE(AnnotationIntroModel::shouldShow(defaults));
}

} // namespace
