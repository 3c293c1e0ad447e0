// The inspector's column in the editor window on a display: a drag of the line-width slider
// redraws the selected rectangle and stores the width, a stamp picked from the grid, and a typed
// point size that survives a change of selection until the focus leaves.
#include "TestEnvironment.h"
#include "annotation/editor/CanvasContent.h"
#include "annotation/editor/SceneFile.h"
#include "annotation/editor/ui/AnnotationCanvasWidget.h"
#include "annotation/editor/ui/AnnotationEditorWindow.h"
#include "annotation/editor/ui/InspectorSidebar.h"
#include "annotation/model/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace sv;

namespace {

class InspectorSidebarTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefaults::standard().remove(SettingsKeys::lastTool);
        UserDefaults::standard().remove(SettingsKeys::lastLineWidth);
        m_window = new AnnotationEditorWindow(new AnnotationViewModel(
            scenePatternImage(600, 400), {}, QStringLiteral("a.png"), false));
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
        QApplication::processEvents();
    }
    void TearDown() override {
        if (m_window)
            m_window->close();
        QApplication::processEvents();
    }
    AnnotationViewModel& vm() { return *m_window->model(); }
    // Adds the item and selects it, as a click on it would.
    QUuid add(ShapeAnnotation item, bool selected = true) {
        vm().edit([&item, selected](EditorState& e) {
            e.annotations.append(item);
            if (selected)
                selectAnnotation(e, item);
        });
        QApplication::processEvents();
        return item.id;
    }
    template <typename W> W* find(const char* name) {
        return m_window->findChild<W*>(QString::fromLatin1(name));
    }
    static void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }

    QPointer<AnnotationEditorWindow> m_window;
};

ShapeAnnotation textItem(double y) {
    return ShapeAnnotation{.shape = Tool::text, .origin = {50, y}, .size = {120, 30}};
}

} // namespace

TEST_F(InspectorSidebarTest, DraggingLineWidthRedrawsTheRectangleAndStoresTheWidth) {
    add(ShapeAnnotation{.shape = Tool::rectangle, .origin = {100, 100}, .size = {200, 120}});
    auto* slider = find<QSlider>("inspectorLineWidth");
    ASSERT_TRUE(slider);
    ASSERT_TRUE(slider->isVisible());
    const QImage before = m_window->canvas()->grab().toImage();

    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = Qt::Horizontal;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->value();
    option.sliderValue = slider->value();
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option,
                                                         QStyle::SC_SliderHandle, slider);
    ASSERT_TRUE(handle.isValid());
    QPoint at = handle.center();
    mouse(slider, QEvent::MouseButtonPress, at, Qt::LeftButton);
    for (int step = 0; step < 20 && at.x() < slider->width() - 2; ++step) {
        at.rx() += 8;
        mouse(slider, QEvent::MouseMove, at, Qt::LeftButton);
        QApplication::processEvents();
    }
    mouse(slider, QEvent::MouseButtonRelease, at, Qt::NoButton);
    QApplication::processEvents();

    const double width = vm().editor().annotations.first().lineWidth;
    EXPECT_GT(width, 2);
    EXPECT_EQ(width, std::round(width)); // whole steps only
    EXPECT_EQ(vm().editor().defaultLineWidth, width);
    EXPECT_EQ(UserDefaults::standard().doubleForKey(SettingsKeys::lastLineWidth), width);
    EXPECT_TRUE(vm().editor().undoStack.isEmpty());
    QTest::qWait(50);
    EXPECT_NE(m_window->canvas()->grab().toImage(), before);
}

TEST_F(InspectorSidebarTest, AStampPickedFromTheGrid) {
    vm().chooseTool(Tool::stamp);
    QApplication::processEvents();
    auto* button = find<QToolButton>("inspectorStamp");
    ASSERT_TRUE(button);
    auto* sidebar = find<InspectorSidebar>("inspectorSidebar");
    ASSERT_TRUE(sidebar);
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(sidebar->stampPicker());
    EXPECT_TRUE(sidebar->model()->stampPickerShown());
    auto* heart = sidebar->stampPicker()->findChild<QToolButton*>("inspectorStamp_heart.fill");
    ASSERT_TRUE(heart);
    QTest::mouseClick(heart, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(vm().editor().defaultStamp, "heart.fill");
    EXPECT_EQ(UserDefaults::standard().stringForKey(SettingsKeys::lastStamp), "heart.fill");
    EXPECT_FALSE(sidebar->stampPicker());
    EXPECT_FALSE(sidebar->model()->stampPickerShown());
}

TEST_F(InspectorSidebarTest, TypedSizeSurvivesASelectionChangeUntilFocusLeaves) {
    const QUuid first = add(textItem(50));
    const QUuid second = add(textItem(200), false);
    auto* edit = find<QLineEdit>("inspectorSizeEdit");
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), "16");
    // The window becomes active when the X server says so: ask until it has.
    ASSERT_TRUE(test::waitUntil([&] {
        m_window->activateWindow();
        edit->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        return edit->hasFocus();
    }));
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("30"));
    // Another text item is selected while the user types; its size does not replace the text.
    vm().edit([&second](EditorState& e) { e.selectedAnnotationID = second; });
    m_window->model()->editor().annotation(second)->textSize = 22;
    vm().edit([](EditorState&) {});
    QApplication::processEvents();
    ASSERT_EQ(find<QLineEdit>("inspectorSizeEdit"), edit);
    EXPECT_EQ(edit->text(), "30");
    // Leaving the field commits to the item selected now.
    QWidget* font = m_window->findChild<QWidget*>(QStringLiteral("inspectorFont"));
    ASSERT_TRUE(font);
    font->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(m_window->model()->editor().annotation(second)->textSize, 30);
    EXPECT_EQ(m_window->model()->editor().annotation(first)->textSize, 16);
    EXPECT_EQ(edit->text(), "30");
}

TEST_F(InspectorSidebarTest, AToolChangeWhileTypingDropsTheTypedSize) {
    add(textItem(50));
    QPointer<QLineEdit> edit = find<QLineEdit>("inspectorSizeEdit");
    ASSERT_TRUE(edit);
    m_window->activateWindow();
    edit->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("44"));
    // The rows of another tool replace the field while it has the focus.
    vm().chooseTool(Tool::rectangle);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(edit);
    EXPECT_TRUE(find<QSlider>("inspectorLineWidth"));
    EXPECT_EQ(vm().editor().annotations.first().textSize, 16);
    EXPECT_EQ(vm().editor().defaultTextSize, 16);
}

TEST_F(InspectorSidebarTest, EveryToolsRowsFitTheColumnBesideItsScrollBar) {
    auto* sidebar = find<InspectorSidebar>("inspectorSidebar");
    ASSERT_TRUE(sidebar);
    const int room = InspectorModel::kColumnWidth -
                     sidebar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, sidebar);
    for (Tool t : allCases<Tool>()) {
        if (t == Tool::pointer)
            continue;
        vm().chooseTool(t);
        QApplication::processEvents();
        QWidget* content = sidebar->scrollArea()->widget();
        ASSERT_TRUE(content);
        EXPECT_LE(content->minimumSizeHint().width(), room) << rawValue(t).toStdString();
        // Text, Stamp, Image… all show their header first.
        if (t != Tool::crop) {
            EXPECT_TRUE(content->findChild<QWidget*>(QStringLiteral("inspectorConfigurationRow")))
                << rawValue(t).toStdString();
        }
    }
    vm().chooseTool(Tool::text);
    vm().edit([](EditorState& e) { e.defaultTextBackgroundEnabled = true; });
    QApplication::processEvents();
    EXPECT_LE(sidebar->scrollArea()->widget()->minimumSizeHint().width(), room);
}
