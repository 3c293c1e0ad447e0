// The annotation editor's window on a display: its rows and the inspector's column, the tool
// buttons following the model, Ctrl+W and a drag on the canvas drawn in canvas points.
#include "TestEnvironment.h"
#include "annotation/editor/InspectorPanels.h"
#include "annotation/editor/SceneFile.h"
#include "annotation/editor/ui/AnnotationEditorWindow.h"
#include "annotation/editor/ui/AnnotationZoomBar.h"
#include "annotation/model/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace sv;

namespace {

QString hints(const QWidget* root) {
    QStringList out;
    for (const QWidget* w : root->findChildren<QWidget*>())
        if (w->minimumSizeHint().width() > 300 || w->minimumWidth() > 300)
            out << QStringLiteral("%1(%2) hint %3 min %4")
                       .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                       .arg(w->minimumSizeHint().width())
                       .arg(w->minimumWidth());
    return out.join(u'\n');
}

// Shows the window as wide as a 1280 × 800 screen at twice the scale leaves: 90 % of its 640
// points.
void showNarrow(QWidget* window) {
    window->show();
    window->setMinimumSize(576, 340);
    window->resize(576, 400);
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

} // namespace

TEST(AnnotationEditorWindow, NarrowScreensKeepTheWholeBarReachable) {
    UserDefaults::standard().remove(SettingsKeys::lastTool);
    auto* window = new AnnotationEditorWindow(
        new AnnotationViewModel(scenePatternImage(1280, 800), {}, QStringLiteral("a.png"), false));
    QPointer<AnnotationEditorWindow> guard(window);
    window->show();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_LT(window->minimumSizeHint().width(), 560) << hints(window).toStdString();
    window->close();
}

TEST(AnnotationEditorWindow, ABackdropAtFitToCanvasRefitsThePicture) {
    // The padding a backdrop brings is large enough to overflow an unchanged fit.
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setBool(SettingsKeys::introVisible, false);
    defaults.setInteger(SettingsKeys::backgroundPadding, 300);
    defaults.setString(SettingsKeys::backgroundLast, QStringLiteral("linearOcean"));
    for (const bool pretty : {false, true}) {
        SCOPED_TRACE(pretty ? "a pretty start with the stored backdrop" : "a backdrop chosen");
        defaults.remove(SettingsKeys::lastTool);
        auto* model = new AnnotationViewModel(scenePatternImage(3000, 2000), {},
                                              QStringLiteral("a.png"), pretty);
        auto* window = new AnnotationEditorWindow(model);
        QPointer<AnnotationEditorWindow> guard(window);
        window->resize(1400, 900);
        window->show();
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
        if (!pretty) {
            ASSERT_EQ(model->zoomOptionName(), QStringLiteral("Fit to canvas"));
            model->chooseTool(Tool::background);
            model->edit([](EditorState& e) {
                backdrop::selectBackgroundPreset(e, GradientType::linearOcean);
            });
        }
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
        ASSERT_TRUE(model->editor().selectedBackground.has_value());
        EXPECT_EQ(model->editor().backgroundPadding, 300);
        EXPECT_EQ(model->zoomOptionName(), QStringLiteral("Fit to canvas"));
        EXPECT_DOUBLE_EQ(model->zoom(), model->fitZoom(300));
        // The framed picture lies inside its area: no scroll bars.
        auto* area = window->findChild<QScrollArea*>(QStringLiteral("annotationCanvasArea"));
        ASSERT_TRUE(area);
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(area->verticalScrollBar()->isVisible());
        window->close();
        QApplication::processEvents();
    }
    defaults.remove(SettingsKeys::backgroundPadding);
    defaults.remove(SettingsKeys::backgroundLast);
}

TEST(AnnotationEditorWindow, OnANarrowWindowTheToolBarWrapsOntoAnotherRow) {
    UserDefaults::standard().remove(SettingsKeys::lastTool);
    UserDefaults::standard().setBool(SettingsKeys::introVisible, false);
    auto* window = new AnnotationEditorWindow(
        new AnnotationViewModel(scenePatternImage(800, 600), {}, QStringLiteral("a.png"), false));
    QPointer<AnnotationEditorWindow> guard(window);
    showNarrow(window);
    QList<QRect> placed;
    const QRect inside = window->rect();
    // The tools and the hand-offs: each whole inside the window, none over another.
    for (const QWidget* button : window->findChildren<QWidget*>()) {
        const QString name = button->objectName();
        if (!(button->inherits("QToolButton") && name.startsWith(QStringLiteral("tool"))) &&
            name != QStringLiteral("annotationUpload") && name != QStringLiteral("shareButton") &&
            name != QStringLiteral("dragHandle"))
            continue;
        const QRect r(button->mapTo(window, QPoint(0, 0)), button->size());
        EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();
        EXPECT_TRUE(inside.contains(r)) << button->objectName().toStdString();
        for (const QRect& other : std::as_const(placed))
            EXPECT_FALSE(other.intersects(r)) << button->objectName().toStdString();
        placed << r;
    }
    EXPECT_EQ(placed.size(), 18);
    // More than one row, and nothing scrolls sideways.
    QSet<int> rows;
    for (const QRect& r : std::as_const(placed))
        rows << r.top();
    EXPECT_GT(rows.size(), 1) << window->width();
    const QWidget* bar = window->findChild<QWidget*>(QStringLiteral("annotationToolBar"));
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->findChildren<QScrollArea*>().isEmpty());
    window->close();
}

TEST(AnnotationEditorWindow, FitToCanvasLeavesNoScrollBarsWhenTheToolBarWraps) {
    // A narrow window (twice the scale on a small screen) wraps the tool bar onto a second row:
    // the fit makes room for the bars as tall as they are, with and without the inspector.
    UserDefaults& defaults = UserDefaults::standard();
    defaults.remove(SettingsKeys::lastTool);
    defaults.setBool(SettingsKeys::introVisible, false);
    auto* model = new AnnotationViewModel(scenePatternImage(1500, 1000), {},
                                          QStringLiteral("a.png"), false);
    auto* window = new AnnotationEditorWindow(model);
    QPointer<AnnotationEditorWindow> guard(window);
    showNarrow(window);
    const QWidget* bar = window->findChild<QWidget*>(QStringLiteral("annotationToolBar"));
    auto* area = window->findChild<QScrollArea*>(QStringLiteral("annotationCanvasArea"));
    ASSERT_TRUE(bar && area);
    ASSERT_GT(bar->height() + window->zoomBar()->height(),
              int(AnnotationViewModel::kBarsHeight))
        << "the tool bar did not wrap at the width " << window->width();
    for (const Tool tool : {Tool::pointer, Tool::rectangle}) {
        SCOPED_TRACE(tool == Tool::pointer ? "the canvas alone" : "beside the inspector");
        model->chooseTool(tool);
        model->chooseZoomOption(ZoomOption::one);
        model->fitToCanvas();
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
        EXPECT_EQ(model->zoomOptionName(), QStringLiteral("Fit to canvas"));
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(area->verticalScrollBar()->isVisible());
        EXPECT_LE(area->widget()->height(), area->height());
    }
    window->close();
}
