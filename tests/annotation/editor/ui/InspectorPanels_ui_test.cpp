// The inspector's panels in the editor window on a display: a click on a gradient tile, the
// custom colour through the well's colour dialog, the crop segments and "Crop Image", and a click
// on a layer row that selects the item and switches the tool, and the custom wallpaper's tile
// with its "Remove Custom Wallpaper".
#include "TestEnvironment.h"
#include "annotation/canvas/ui/ColorWell.h"
#include "annotation/editor/CanvasContent.h"
#include "annotation/editor/SceneFile.h"
#include "annotation/editor/ui/AnnotationEditorWindow.h"
#include "annotation/editor/ui/InspectorPanelWidgets.h"
#include "annotation/model/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace sv;

namespace {

class InspectorPanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const QString& key : {SettingsKeys::lastTool, SettingsKeys::backgroundLast,
                                   SettingsKeys::customWallpaperURL})
            UserDefaults::standard().remove(key);
        m_window = new AnnotationEditorWindow(new AnnotationViewModel(
            scenePatternImage(400, 300), {}, QStringLiteral("a.png"), false));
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
    EditorState& editor() { return vm().editor(); }
    template <typename W> W* find(const QString& name) {
        W* w = m_window->findChild<W*>(name);
        return w && w->isVisible() ? w : nullptr;
    }
    void tool(Tool t) {
        vm().chooseTool(t);
        QApplication::processEvents();
    }

    QPointer<AnnotationEditorWindow> m_window;
};

TEST_F(InspectorPanelsTest, AGradientTileAndTheCustomColourWell) {
    tool(Tool::background);
    auto* none = find<BackdropTile>(QStringLiteral("backdropTile_none"));
    auto* sunrise = find<BackdropTile>(QStringLiteral("backdropTile_linearSunrise"));
    ASSERT_TRUE(none && sunrise);
    EXPECT_TRUE(none->chosen());
    // Without a stored wallpaper the row has the desktop tile and the add tile only.
    EXPECT_FALSE(find<BackdropTile>(QStringLiteral("backdropTile_customWallpaper")));
    EXPECT_TRUE(find<BackdropTile>(QStringLiteral("backdropTile_add")));

    QTest::mouseClick(sunrise, Qt::LeftButton, {}, sunrise->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(editor().selectedBackground, GradientType::linearSunrise);
    EXPECT_TRUE(sunrise->chosen());
    EXPECT_FALSE(none->chosen());
    EXPECT_EQ(editor().backgroundPadding, 50);
    auto* padding = find<QSlider>(QStringLiteral("backdropPadding"));
    ASSERT_TRUE(padding);
    EXPECT_EQ(padding->value(), 2); // 50 in steps of 25
    padding->setValue(4);
    EXPECT_EQ(editor().backgroundPadding, 100);

    auto* well = find<ColorWell>(QStringLiteral("backdropCustomColor"));
    ASSERT_TRUE(well);
    const qsizetype undo = editor().undoStack.size();
    QTest::mouseClick(well, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(well->picker());
    well->picker()->setCurrentColor(QColor(0x12, 0x34, 0x56));
    QApplication::processEvents();
    EXPECT_EQ(editor().selectedBackground, GradientType::customColor);
    EXPECT_EQ(UserDefaults::standard().stringForKey(SettingsKeys::customBackgroundColor),
              "#123456FF");
    EXPECT_EQ(editor().undoStack.size(), undo + 1);
    EXPECT_FALSE(sunrise->chosen());
    well->picker()->close();
}

TEST_F(InspectorPanelsTest, CropSegmentsAndCropImage) {
    tool(Tool::crop);
    auto* size = find<QToolButton>(QStringLiteral("cropMode_size"));
    ASSERT_TRUE(size);
    EXPECT_TRUE(find<QToolButton>(QStringLiteral("cropMode_free"))->isChecked());
    EXPECT_FALSE(find<QWidget>(QStringLiteral("cropWidthRow")));
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("cropReset")));
    QTest::mouseClick(size, Qt::LeftButton);
    QApplication::processEvents();
    auto* width = find<QLineEdit>(QStringLiteral("cropWidth"));
    ASSERT_TRUE(width);
    EXPECT_EQ(width->text(), "200");
    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("300"));
    QTest::keyClick(width, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(editor().cropRect, QRectF(50, 75, 300, 150));
    EXPECT_EQ(editor().cropLock, CropLock::fixedSize(300, 150));

    QTest::mouseClick(find<QToolButton>(QStringLiteral("cropMode_aspect")), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(find<QWidget>(QStringLiteral("cropRatioRow")));
    EXPECT_EQ(editor().cropRect, QRectF(50, 0, 300, 300));

    QTest::mouseClick(find<QPushButton>(QStringLiteral("cropImage")), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(editor().originalImageSize, QSizeF(300, 300));
    EXPECT_EQ(vm().toolName(), "Pointer");
    tool(Tool::crop);
    auto* reset = find<QPushButton>(QStringLiteral("cropReset"));
    ASSERT_TRUE(reset);
    QTest::mouseClick(reset, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(editor().originalImageSize, QSizeF(400, 300));
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("cropReset")));

    // The panel starts fresh each time it appears.
    QTest::mouseClick(find<QToolButton>(QStringLiteral("cropMode_aspect")), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(editor().cropLock.isAspect());
    tool(Tool::pointer);
    tool(Tool::crop);
    EXPECT_TRUE(find<QToolButton>(QStringLiteral("cropMode_free"))->isChecked());
    EXPECT_FALSE(editor().cropLock.isLocked());
    EXPECT_FALSE(find<QWidget>(QStringLiteral("cropRatioRow")));
}

TEST_F(InspectorPanelsTest, ALayerRowClickSelectsTheItemAndItsTool) {
    const ShapeAnnotation text{.shape = Tool::text,
                               .origin = {40, 40},
                               .size = {100, 30},
                               .textContent = QStringLiteral("Hello")};
    const ShapeAnnotation box{.shape = Tool::rectangle, .origin = {200, 100}, .size = {60, 40}};
    vm().edit([&](EditorState& e) { e.annotations << text << box; });
    tool(Tool::pen);
    auto* list = find<QListView>(QStringLiteral("layersList"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->model()->rowCount(), 2);
    // Row 1 is the text (the rectangle is in front); a click on its title.
    const QRect row = list->visualRect(list->model()->index(1, 0));
    const QRect title = LayerRowDelegate::partRect(LayerRowDelegate::Part::row, row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, title.center());
    QApplication::processEvents();
    EXPECT_EQ(vm().toolName(), "Text");
    EXPECT_EQ(editor().selectedAnnotationID, text.id);

    // The eye of the front row hides the rectangle; the trash deletes it.
    const QRect front = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      LayerRowDelegate::partRect(LayerRowDelegate::Part::eye, front).center());
    QApplication::processEvents();
    EXPECT_TRUE(editor().annotations.at(1).isHidden);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      LayerRowDelegate::partRect(LayerRowDelegate::Part::trash, front).center());
    QApplication::processEvents();
    ASSERT_EQ(editor().annotations.size(), 1);
    EXPECT_EQ(editor().annotations.at(0).id, text.id);
    EXPECT_LE(list->height(), 220);
}

TEST_F(InspectorPanelsTest, TheCustomWallpaperTileAndItsRemoval) {
    // Our own copy, as an import leaves it.
    const QString folder = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Skyvessel 5/");
    QDir().mkpath(folder);
    const QString copy = folder + backdrop::kWallpaperFileName;
    QFile::copy(sv::test::sourceDir() + QStringLiteral("/tests/data/annotation/w.jpg"), copy);
    UserDefaults::standard().setString(SettingsKeys::customWallpaperURL, copy);
    tool(Tool::background);
    auto* tile = find<BackdropTile>(QStringLiteral("backdropTile_customWallpaper"));
    ASSERT_TRUE(tile);
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(editor().selectedBackground, GradientType::customWallpaper);
    EXPECT_TRUE(tile->chosen());

    auto* section = find<BackdropSectionWidget>(QStringLiteral("backdropSection"));
    ASSERT_TRUE(section);
    QMenu* menu = section->wallpaperMenu();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().at(0)->text(), "Remove Custom Wallpaper");
    menu->actions().at(0)->trigger();
    QApplication::processEvents();
    delete menu;
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_FALSE(editor().selectedBackground);
    EXPECT_FALSE(find<BackdropTile>(QStringLiteral("backdropTile_customWallpaper")));
}

} // namespace
