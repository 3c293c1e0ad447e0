// The pattern editor opened from the Uploads page on the X display, driven by xdotool as a user
// would: a typed space changes nothing, a preset dragged into the upload field becomes one pill
// and Save stores its pattern, Cancel after edits stores nothing; and the pill field's own
// drops and moves.
#include "ProcessRun.h"
#include "TestEnvironment.h"
#include "platform/UserDefaults.h"
#include "settings/SettingsUploadsViewController.h"
#include "settings/ui/ManageFilenameWindow.h"
#include "settings/ui/PillTextView.h"
#include "settings/ui/SettingsUploadsPage.h"
#include "settings/ui/TokenLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

const QString kConfig = QStringLiteral("filenameConfig");

bool canDrive() {
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

QString number(int value) {
    return QString::number(value);
}

// A press on `from`, a slow drag and a release on `to`, in screen coordinates.
void drag(QPoint from, QPoint to) {
    runServingEvents(QStringLiteral("xdotool"), {QStringLiteral("mousemove"),
                                                 number(from.x()),
                                                 number(from.y()),
                                                 QStringLiteral("sleep"),
                                                 QStringLiteral("0.2"),
                                                 QStringLiteral("mousedown"),
                                                 QStringLiteral("1"),
                                                 QStringLiteral("sleep"),
                                                 QStringLiteral("0.2"),
                                                 QStringLiteral("mousemove"),
                                                 number(from.x() + 12),
                                                 number(from.y() + 4),
                                                 QStringLiteral("sleep"),
                                                 QStringLiteral("0.2"),
                                                 QStringLiteral("mousemove"),
                                                 number((from.x() + to.x()) / 2),
                                                 number((from.y() + to.y()) / 2),
                                                 QStringLiteral("sleep"),
                                                 QStringLiteral("0.2"),
                                                 QStringLiteral("mousemove"),
                                                 number(to.x()),
                                                 number(to.y()),
                                                 QStringLiteral("sleep"),
                                                 QStringLiteral("0.3"),
                                                 QStringLiteral("mousemove"),
                                                 number(to.x() + 1),
                                                 number(to.y()),
                                                 QStringLiteral("sleep"),
                                                 QStringLiteral("0.3"),
                                                 QStringLiteral("mouseup"),
                                                 QStringLiteral("1")});
}

QString storedConfig() {
    return runProcess(programPath(QStringLiteral("svtool")),
                      {QStringLiteral("defaults"), QStringLiteral("read"), kConfig})
        .text();
}

class PatternEditorDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        if (!canDrive())
            GTEST_SKIP() << "needs an X display and xdotool";
        UserDefaults::standard().remove(kConfig);
        UserDefaults::standard().synchronize();
        model = new SettingsUploadsViewController;
        page = new SettingsUploadsPage(model);
        model->setParent(page);
        page->resize(720, 600);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
        auto* manage = page->findChild<QPushButton*>(QStringLiteral("button_manageFilenameConfig"));
        ASSERT_TRUE(manage);
        manage->click();
        ASSERT_TRUE(waitUntil([&] { return page->sheet() != nullptr; }));
        editor = qobject_cast<ManageFilenameWindow*>(page->sheet());
        ASSERT_TRUE(editor);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
        editor->activateWindow();
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == editor.data(); }));
    }
    void TearDown() override { delete page; }

    QPoint centreOf(QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }

    SettingsUploadsViewController* model = nullptr;
    SettingsUploadsPage* page = nullptr;
    QPointer<ManageFilenameWindow> editor;
};

} // namespace

TEST_F(PatternEditorDesktop, ADraggedPresetIsOnePillAndSaveStoresIt) {
    PillTextView* field = editor->uploadField();
    EXPECT_EQ(field->exportPattern(), QStringLiteral("%filename%"));
    // Clicked at its end, then a space typed: nothing changes.
    runServingEvents(QStringLiteral("xdotool"),
                     {QStringLiteral("mousemove"), number(centreOf(field).x() + 200),
                      number(centreOf(field).y()), QStringLiteral("click"), QStringLiteral("1"),
                      QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("key"),
                      QStringLiteral("space"), QStringLiteral("key"), QStringLiteral("Return")});
    QTest::qWait(200);
    EXPECT_EQ(field->exportPattern(), QStringLiteral("%filename%"));
    EXPECT_TRUE(editor->isVisible());

    // Select everything and remove it, so the dropped preset is all the field holds.
    field->selectAll();
    field->textCursor().removeSelectedText();
    auto* preset = editor->findChild<TokenLabel*>(QStringLiteral("token:%filename%-%y-m-d-h-m-s%"));
    ASSERT_TRUE(preset);
    drag(centreOf(preset), centreOf(field));
    ASSERT_TRUE(waitUntil([&] { return field->content().size() == 1; }, 5000))
        << field->exportPattern().toStdString();
    EXPECT_TRUE(field->content().isPillAt(0));
    EXPECT_EQ(field->exportPattern(), QStringLiteral("%filename%-%y-m-d-h-m-s%"));
    auto* preview = editor->findChild<QLabel*>(QStringLiteral("uploadPreview"));
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->text().startsWith(QStringLiteral("Preview: Archive-")))
        << preview->text().toStdString();

    auto* save = editor->findChild<QPushButton*>(QStringLiteral("save"));
    ASSERT_TRUE(save);
    runServingEvents(QStringLiteral("xdotool"),
                     {QStringLiteral("mousemove"), number(centreOf(save).x()),
                      number(centreOf(save).y()), QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return editor.isNull() || !editor->isVisible(); }));
    EXPECT_EQ(storedConfig(), QStringLiteral("%filename%-%y-m-d-h-m-s%"));
    // A closed sheet is deleted on a later turn of the event loop; the page lets go of it then.
    EXPECT_TRUE(waitUntil([&] { return page->sheet() == nullptr; }));
}

TEST_F(PatternEditorDesktop, CancelAfterEditsStoresNothing) {
    PillTextView* field = editor->uploadField();
    auto* token = editor->findChild<TokenLabel*>(QStringLiteral("token:%uuid%"));
    ASSERT_TRUE(token);
    drag(centreOf(token), centreOf(field));
    ASSERT_TRUE(waitUntil([&] { return field->content().size() == 2; }, 5000));
    EXPECT_EQ(field->exportPattern(), QStringLiteral("%filename%%uuid%"));
    auto* cancel = editor->findChild<QPushButton*>(QStringLiteral("cancel"));
    ASSERT_TRUE(cancel);
    runServingEvents(QStringLiteral("xdotool"),
                     {QStringLiteral("mousemove"), number(centreOf(cancel).x()),
                      number(centreOf(cancel).y()), QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return editor.isNull() || !editor->isVisible(); }));
    EXPECT_EQ(UserDefaults::standard().stringForKey(kConfig), QString());
    EXPECT_TRUE(waitUntil([&] { return page->sheet() == nullptr; }));
}

TEST(PillTextViewWidget, LoadsPillsAndRefusesWhiteSpace) {
    PillTextView field(QStringLiteral("%year%%month%-x"));
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    EXPECT_EQ(field.content().size(), 4);
    EXPECT_TRUE(field.content().isPillAt(0));
    EXPECT_TRUE(field.content().isPillAt(1));
    QStringList announced;
    QObject::connect(&field, &PillTextView::patternChanged,
                     [&](const QString& p) { announced << p; });
    field.moveCursor(QTextCursor::End);
    QTest::keyClick(&field, Qt::Key_Space);
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(field.exportPattern(), QStringLiteral("%year%%month%-x"));
    QTest::keyClicks(&field, QStringLiteral("y"));
    EXPECT_EQ(field.exportPattern(), QStringLiteral("%year%%month%-xy"));
    ASSERT_FALSE(announced.isEmpty());
    EXPECT_EQ(announced.last(), QStringLiteral("%year%%month%-xy"));
    // A copy that starts with a pill gives its token.
    QTextCursor cursor = field.textCursor();
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    field.setTextCursor(cursor);
    field.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("%month%"));
    // Pasted, the token is typed text; a paste with a space is refused whole.
    field.moveCursor(QTextCursor::End);
    field.paste();
    EXPECT_EQ(field.exportPattern(), QStringLiteral("%year%%month%-xy%month%"));
    EXPECT_FALSE(field.content().isPillAt(field.content().size() - 1));
    QApplication::clipboard()->setText(QStringLiteral("a b"));
    field.paste();
    EXPECT_EQ(field.exportPattern(), QStringLiteral("%year%%month%-xy%month%"));
}

TEST_F(PatternEditorDesktop, APillMovesInsideItsFieldAndIsCopiedToTheOther) {
    PillTextView* capture = editor->captureField();
    PillTextView* upload = editor->uploadField();
    ASSERT_TRUE(capture);
    capture->setPattern(QStringLiteral("%uuid%ab"));
    // The pill selected, then dragged to the end of its own field: it lands after both letters.
    QTextCursor pill = capture->textCursor();
    pill.setPosition(0);
    pill.setPosition(1, QTextCursor::KeepAnchor);
    capture->setTextCursor(pill);
    const QRect start = capture->cursorRect(pill);
    const QPoint onPill =
        capture->viewport()->mapToGlobal(QPoint(start.left() - 12, start.center().y()));
    QTextCursor end(capture->document());
    end.movePosition(QTextCursor::End);
    const QRect after = capture->cursorRect(end);
    const QPoint atEnd =
        capture->viewport()->mapToGlobal(QPoint(after.right() + 30, after.center().y()));
    drag(onPill, atEnd);
    ASSERT_TRUE(
        waitUntil([&] { return capture->exportPattern() == QStringLiteral("ab%uuid%"); }, 5000))
        << capture->exportPattern().toStdString();
    EXPECT_TRUE(capture->content().isPillAt(2));

    // Dragged onto the upload field, it is copied: the capture field keeps it.
    pill = capture->textCursor();
    pill.setPosition(2);
    pill.setPosition(3, QTextCursor::KeepAnchor);
    capture->setTextCursor(pill);
    const QRect moved = capture->cursorRect(pill);
    drag(capture->viewport()->mapToGlobal(QPoint(moved.left() - 12, moved.center().y())),
         centreOf(upload) + QPoint(150, 0));
    ASSERT_TRUE(waitUntil([&] { return upload->content().size() == 2; }, 5000))
        << upload->exportPattern().toStdString();
    EXPECT_EQ(upload->exportPattern(), QStringLiteral("%filename%%uuid%"));
    EXPECT_EQ(capture->exportPattern(), QStringLiteral("ab%uuid%"));
}
