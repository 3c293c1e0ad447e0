// The annotation editor's window on a display: its rows and the inspector's column, the tool
// buttons following the model, Ctrl+W and a drag on the canvas drawn in canvas points.
#include "TestEnvironment.h"
#include "annotation/editor/SceneFile.h"
#include "annotation/editor/ui/AnnotationEditorWindow.h"
#include "annotation/model/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QPointer>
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
