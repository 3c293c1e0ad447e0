// The inspector's backdrop section, custom wallpaper, crop panel and layers panel as models over
// an editor: each choice's undo entry and stored keys, the wallpaper copy and the files it may
// delete, the crop constraints on a 400 x 300 picture, and the layers' titles and operations.
#include "EditorFixture.h"
#include "annotation/editor/AnnotationViewModel.h"
#include "annotation/editor/CanvasContent.h"
#include "annotation/editor/InspectorPanels.h"
#include "annotation/model/SettingsKeys.h"
#include "platform/FilePanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace sv;
using namespace sv::test;

namespace K = sv::SettingsKeys;

namespace {

class PanelsTest : public EditorFixture {
protected:
    void open(int width, int height) {
        m_vm = std::make_unique<AnnotationViewModel>(makeEditor(width, height),
                                                     AnnotationViewModel::Upload());
        m_vm->appear({1400, 900});
        QCoreApplication::processEvents();
    }
    void SetUp() override {
        m_folder = makeFolder(QStringLiteral("app-%1").arg(++s_count)) + u'/';
        open(800, 600);
    }
    EditorState& editor() { return m_vm->editor(); }
    std::unique_ptr<BackdropSectionModel> backdrop(const QString& answer = {}) {
        const QString folder = m_folder;
        return std::make_unique<BackdropSectionModel>(
            m_vm.get(), std::make_shared<FixedFilePanel>(answer),
            [folder]() -> Result<QString> { return folder; });
    }
    QString wallpaperCopy() const { return m_folder + backdrop::kWallpaperFileName; }
    QString stored() { return defaults.stringForKey(K::customWallpaperURL); }

    std::unique_ptr<AnnotationViewModel> m_vm;
    QString m_folder;
    static inline int s_count = 0;
};

// Backdrop.

TEST_F(PanelsTest, ATileSetsTheSavedFrameAndEveryChoiceIsOneUndoStep) {
    m_vm->chooseTool(Tool::background);
    auto section = backdrop();
    EXPECT_EQ(section->selected(), "none");
    // A saved padding of 0 counts as none saved.
    defaults.setInteger(QStringLiteral("annotation2_background_padding"), 0);
    const qsizetype undo = editor().undoStack.size();
    ASSERT_TRUE(section->chooseTile(QStringLiteral("linearSunrise")));
    EXPECT_EQ(section->selected(), "linearSunrise");
    EXPECT_EQ(editor().backgroundPadding, 50);
    EXPECT_EQ(editor().backgroundCornerRadius, 20);
    EXPECT_EQ(editor().backgroundInnerCornerRadius, 0);
    EXPECT_EQ(defaults.stringForKey(K::backgroundLast), "linearSunrise");
    ASSERT_TRUE(section->chooseTile(QStringLiteral("linearSunrise")));
    EXPECT_EQ(editor().undoStack.size(), undo + 2);
    m_vm->undo();
    m_vm->undo();
    EXPECT_EQ(section->selected(), "none");

    // None keeps the inner radius; its own undo entry.
    section->chooseTile(QStringLiteral("colorBlue"));
    const qsizetype before = editor().undoStack.size();
    section->setInnerRadius(60); // to the slider's step
    section->setCornerRadius(300);
    section->setPadding(-5);
    EXPECT_EQ(editor().backgroundInnerCornerRadius, 50);
    EXPECT_EQ(editor().backgroundCornerRadius, 250);
    EXPECT_EQ(editor().backgroundPadding, 0);
    // Slider moves are remembered for the next backdrop and make no undo step.
    EXPECT_EQ(editor().savedBackgroundInnerRadius(), 50);
    EXPECT_EQ(editor().savedBackgroundRadius(), 250);
    EXPECT_EQ(editor().undoStack.size(), before);
    section->chooseTile(QStringLiteral("none"));
    EXPECT_EQ(editor().backgroundPadding, 0);
    EXPECT_EQ(editor().backgroundCornerRadius, 0);
    EXPECT_EQ(editor().backgroundInnerCornerRadius, 50);
    EXPECT_EQ(defaults.stringForKey(K::backgroundLast), "");

    // Tiles that are not shown take no click.
    EXPECT_FALSE(section->chooseTile(QStringLiteral("customWallpaper")));
    EXPECT_FALSE(section->chooseTile(QStringLiteral("customColor")));
    EXPECT_FALSE(section->chooseTile(QStringLiteral("nosuch")));
}

TEST_F(PanelsTest, ACustomColourOverAGradientIsOneStepAndUndoBringsTheGradientBack) {
    auto section = backdrop();
    section->chooseTile(QStringLiteral("tropical"));
    const qsizetype undo = editor().undoStack.size();
    const Rgba teal{0, 128 / 255.0, 128 / 255.0, 1};
    section->applyCustomColor(teal);
    EXPECT_EQ(section->selected(), "customColor");
    EXPECT_EQ(editor().customBackgroundColor, teal);
    EXPECT_EQ(defaults.stringForKey(K::customBackgroundColor), "#008080FF");
    EXPECT_EQ(editor().undoStack.size(), undo + 1);
    m_vm->undo();
    EXPECT_EQ(section->selected(), "tropical");
    // The colour the undo restores makes no step of its own while the restore runs.
    EXPECT_TRUE(editor().isUndoRestoring);
    section->applyCustomColor(Rgba{1, 0, 0, 1});
    EXPECT_EQ(editor().undoStack.size(), undo);
}

// The custom wallpaper.

TEST_F(PanelsTest, AnImportCopiesTheBytesUnchangedAndSelectsTheWallpaperOnALaterTurn) {
    const QByteArray jpeg = readFile(sourceDir() + QStringLiteral("/tests/data/annotation/w.jpg"));
    ASSERT_FALSE(jpeg.isEmpty());
    const QString chosen = writeFile(QStringLiteral("pick/w.jpg"), jpeg);
    auto section = backdrop(chosen);
    const qsizetype undo = editor().undoStack.size();
    section->addWallpaper();
    EXPECT_EQ(readFile(wallpaperCopy()), jpeg);
    EXPECT_EQ(QFileInfo(wallpaperCopy()).permissions() & QFileDevice::ReadOther,
              QFileDevice::Permissions());
    EXPECT_EQ(editor().undoStack.size(), undo + 1);
    EXPECT_FALSE(editor().customBackgroundFileImporterVisible);
    QCoreApplication::processEvents();
    EXPECT_EQ(section->selected(), "customWallpaper");
    EXPECT_EQ(stored(), wallpaperCopy());
    EXPECT_EQ(editor().backgroundPadding, 50);

    // Again while it is selected: off for one turn, then on with the new picture.
    const QString second = writeFile(QStringLiteral("pick/second.png"), QByteArray("PNG?"));
    section = backdrop(second);
    section->addWallpaper();
    EXPECT_EQ(section->selected(), "none");
    QCoreApplication::processEvents();
    EXPECT_EQ(section->selected(), "customWallpaper");
    EXPECT_EQ(readFile(wallpaperCopy()), "PNG?");
    // Undo brings the frame back; the file and the path keep the new picture.
    m_vm->undo();
    EXPECT_EQ(stored(), wallpaperCopy());
    EXPECT_EQ(readFile(wallpaperCopy()), "PNG?");
    // Nothing but the copy is left in the folder.
    EXPECT_EQ(QDir(m_folder).entryList(QDir::Files | QDir::Hidden),
              QStringList{backdrop::kWallpaperFileName});
}

TEST_F(PanelsTest, AFailedImportKeepsTheEarlierWallpaperAndRecordsNothing) {
    auto section = backdrop(writeFile(QStringLiteral("pick/a.png"), QByteArray("first")));
    section->addWallpaper();
    QCoreApplication::processEvents();
    const qsizetype undo = editor().undoStack.size();
    section = backdrop(home() + QStringLiteral("/pick/missing.png"));
    section->addWallpaper();
    QCoreApplication::processEvents();
    EXPECT_EQ(readFile(wallpaperCopy()), "first");
    EXPECT_EQ(stored(), wallpaperCopy());
    EXPECT_EQ(section->selected(), "customWallpaper");
    EXPECT_EQ(editor().undoStack.size(), undo);

    // Without an application folder nothing is recorded either.
    BackdropSectionModel noFolder(
        m_vm.get(), std::make_shared<FixedFilePanel>(writeFile(QStringLiteral("pick/b.png"), "b")),
        []() -> Result<QString> {
            return makeError(QStringLiteral("test"), 1, QStringLiteral("no folder"));
        });
    noFolder.addWallpaper();
    EXPECT_EQ(editor().undoStack.size(), undo);
    EXPECT_EQ(readFile(wallpaperCopy()), "first");
}

TEST_F(PanelsTest, RemovingDeletesOnlyTheApplicationsOwnCopy) {
    auto section = backdrop(writeFile(QStringLiteral("pick/a.png"), QByteArray("mine")));
    section->addWallpaper();
    QCoreApplication::processEvents();
    ASSERT_TRUE(QFile::exists(wallpaperCopy()));
    section->removeCustomWallpaper();
    EXPECT_FALSE(QFile::exists(wallpaperCopy()));
    EXPECT_EQ(stored(), "");
    EXPECT_EQ(section->selected(), "none");
    EXPECT_EQ(editor().backgroundPadding, 0);

    // A stored path that names anything else only clears the setting: another file, a link to
    // it inside the folder, a copy's name in another folder.
    const QString victim = writeFile(QStringLiteral("victim.txt"), "keep");
    const QString elsewhere =
        writeFile(QStringLiteral("other/") + backdrop::kWallpaperFileName, "x");
    QFile::link(victim, m_folder + QStringLiteral("link.png"));
    for (const QString& path : {victim, m_folder + QStringLiteral("link.png"), elsewhere}) {
        defaults.setString(K::customWallpaperURL, path);
        section->removeCustomWallpaper();
        EXPECT_EQ(stored(), "") << path.toStdString();
    }
    EXPECT_EQ(readFile(victim), "keep");
    EXPECT_EQ(readFile(elsewhere), "x");
}

TEST_F(PanelsTest, AWallpaperRemovedInOneEditorLeavesTheOtherWhenItComesToTheFront) {
    auto section = backdrop(writeFile(QStringLiteral("pick/a.png"), QByteArray("mine")));
    section->addWallpaper();
    QCoreApplication::processEvents();
    AnnotationViewModel second(makeEditor(400, 300), AnnotationViewModel::Upload());
    second.appear({1400, 900});
    QCoreApplication::processEvents();
    second.edit(
        [](EditorState& e) { backdrop::applyBackdropSelection(e, GradientType::customWallpaper); });
    ASSERT_EQ(second.editor().selectedBackground, GradientType::customWallpaper);
    second.followStoredBackdrop(); // still there: it stays
    EXPECT_EQ(second.editor().selectedBackground, GradientType::customWallpaper);

    section->removeCustomWallpaper();
    second.followStoredBackdrop();
    EXPECT_FALSE(second.editor().selectedBackground.has_value());
    EXPECT_EQ(second.editor().backgroundPadding, 0);
    EXPECT_EQ(BackdropSectionModel(&second).selected(), "none");
}

// Crop.

TEST_F(PanelsTest, TheCropConstraintsOnA400By300Picture) {
    open(400, 300);
    m_vm->chooseTool(Tool::crop);
    CropPanelModel crop(m_vm.get());
    crop.appear();
    EXPECT_EQ(crop.mode(), "free");
    EXPECT_EQ(editor().cropRect, QRectF(100, 75, 200, 150));
    ASSERT_TRUE(crop.setMode(QStringLiteral("size")));
    EXPECT_EQ(crop.sizeWidth(), 200);
    crop.setSize(300, 200);
    EXPECT_EQ(editor().cropRect, QRectF(50, 50, 300, 200));
    ASSERT_TRUE(crop.setMode(QStringLiteral("aspect"))); // "1:1"
    EXPECT_EQ(editor().cropRect, QRectF(50, 0, 300, 300));
    EXPECT_EQ(editor().cropLock, CropLock::fixedAspect(1));

    // 16:9 of a full-width crop: the height follows the width; 9:16 cuts the height.
    crop.setPreset(QStringLiteral("16:9"));
    EXPECT_NEAR(editor().cropRect.height(), 300 * 9.0 / 16, 1e-9);
    crop.setPreset(QStringLiteral("9:16"));
    EXPECT_NEAR(editor().cropRect.width(), 300 * 0.5625, 1e-9);
    EXPECT_EQ(editor().cropRect.height(), 300);
    EXPECT_FALSE(crop.setPreset(QStringLiteral("2:1")));

    crop.setMode(QStringLiteral("size"));
    crop.setSize(10, 10);
    EXPECT_EQ(editor().cropRect.size(), QSizeF(50, 50));
    EXPECT_EQ(editor().cropLock, CropLock::fixedSize(50, 50));
    EXPECT_EQ(crop.sizeWidth(), 10);
    crop.setSize(5000, std::nan(""));
    EXPECT_EQ(editor().cropRect.size(), QSizeF(400, 50));
    // Size changes made outside Size mode do nothing; none of them is an undo step.
    crop.setMode(QStringLiteral("free"));
    EXPECT_EQ(editor().cropLock, CropLock::none());
    crop.setSize(100, 100);
    EXPECT_EQ(editor().cropRect.size(), QSizeF(400, 50));
    EXPECT_TRUE(editor().undoStack.isEmpty());
}

TEST_F(PanelsTest, ResetShowsAfterACropAndBringsBackTheInputWithTheItems) {
    open(400, 300);
    m_vm->edit([](EditorState& e) { e.annotations.append(rect(120, 60, 40, 30)); });
    m_vm->chooseTool(Tool::crop);
    CropPanelModel crop(m_vm.get());
    EXPECT_FALSE(crop.resetShown());
    m_vm->edit([](EditorState& e) { e.cropRect = QRectF(100, 50, 200, 150); });
    crop.cropImage();
    EXPECT_EQ(m_vm->toolName(), "Pointer");
    EXPECT_EQ(editor().originalImageSize, QSizeF(200, 150));
    EXPECT_EQ(editor().annotations.at(0).origin, QPointF(20, 10));
    EXPECT_TRUE(crop.resetShown());
    const qsizetype undo = editor().undoStack.size();
    crop.reset();
    EXPECT_FALSE(crop.resetShown());
    EXPECT_EQ(editor().originalImageSize, QSizeF(400, 300));
    EXPECT_EQ(editor().annotations.at(0).origin, QPointF(120, 60));
    EXPECT_EQ(editor().undoStack.size(), undo + 1);
    m_vm->undo();
    EXPECT_TRUE(crop.resetShown());
}

TEST_F(PanelsTest, SizeFieldsReadTheUsersLocale) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(CropPanelModel::readNumber(QStringLiteral("12,5")), 12.5);
    EXPECT_EQ(CropPanelModel::numberText(1234.5), "1234,5");
    EXPECT_EQ(CropPanelModel::readNumber(QStringLiteral("zwölf")), std::nullopt);
    QLocale::setDefault(previous);
}

// Layers.

TEST_F(PanelsTest, LayerTitles) {
    const auto text = [](const QString& s) {
        return ShapeAnnotation{.shape = Tool::text, .textContent = s};
    };
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const struct {
        ShapeAnnotation item;
        QString title;
    } cases[] = {
        {text(QStringLiteral("  Hello\n")), QStringLiteral("Hello")},
        {text(QStringLiteral("   ")), QStringLiteral("Text")},
        {text(QString(36, u'a')), QString(36, u'a')},
        {text(QString(37, u'a')), QString(36, u'a') + QStringLiteral("\u2026")},
        // 37 families are 37 characters however many code units they take.
        {text(family.repeated(37)), family.repeated(36) + QStringLiteral("\u2026")},
        {text(QStringLiteral("e\u0301").repeated(36)), QStringLiteral("e\u0301").repeated(36)},
        {ShapeAnnotation{.shape = Tool::enumeration, .enumerationNumber = 7},
         QStringLiteral("Enumeration 7")},
        {ShapeAnnotation{.shape = Tool::magnify}, QStringLiteral("Magnify")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layers::layerTitle(c.item), c.title) << c.title.toStdString();
}

TEST_F(PanelsTest, TheLayersAreListedFrontmostFirstAndTheirOperationsUndo) {
    LayersModel list(m_vm.get());
    EXPECT_FALSE(list.shown());
    for (const char* s : {"A", "B", "C"})
        m_vm->edit([s](EditorState& e) {
            e.annotations.append(ShapeAnnotation{.shape = Tool::text,
                                                 .origin = {10, 10},
                                                 .size = {50, 20},
                                                 .textContent = QString::fromLatin1(s)});
        });
    EXPECT_TRUE(list.shown());
    EXPECT_EQ(list.titles(), QStringList({"C", "B", "A"}));
    EXPECT_FALSE(list.data(list.index(0), LayersModel::ForwardEnabledRole).toBool());
    EXPECT_FALSE(list.data(list.index(2), LayersModel::BackwardEnabledRole).toBool());
    list.bringForward(2);
    EXPECT_EQ(list.titles(), QStringList({"C", "A", "B"}));
    list.sendBackward(1);
    EXPECT_EQ(list.titles(), QStringList({"C", "B", "A"}));
    // At the ends the operations do nothing, and make no undo entry.
    const qsizetype undo = editor().undoStack.size();
    layers::bringLayerForward(editor(), 2);
    layers::sendLayerBackward(editor(), 0);
    layers::deleteLayer(editor(), 3);
    layers::toggleLayerHidden(editor(), -1);
    EXPECT_EQ(editor().undoStack.size(), undo);

    // A title follows its text, also after the list moved under it.
    m_vm->edit([](EditorState& e) {
        e.annotations[1].textContent = QStringLiteral("b2");
        e.annotations.move(2, 0);
    });
    EXPECT_EQ(list.titles(), QStringList({"b2", "A", "C"}));
    m_vm->undo(); // the edit made no undo entry: this undoes the last order change
    m_vm->edit([](EditorState& e) {
        e.annotations.clear();
        for (const char* s : {"A", "B", "C"})
            e.annotations.append(
                ShapeAnnotation{.shape = Tool::text, .textContent = QString::fromLatin1(s)});
    });
    ASSERT_EQ(list.titles(), QStringList({"C", "B", "A"}));

    list.toggleHidden(0);
    EXPECT_TRUE(editor().annotations.at(2).isHidden);
    EXPECT_TRUE(list.data(list.index(0), LayersModel::HiddenRole).toBool());
    m_vm->undo();
    EXPECT_FALSE(editor().annotations.at(2).isHidden);
    EXPECT_EQ(list.titles(), QStringList({"C", "B", "A"}));

    list.select(1);
    EXPECT_EQ(editor().selectedAnnotationID, editor().annotations.at(1).id);
    EXPECT_EQ(m_vm->toolName(), "Text");
    list.removeAll();
    EXPECT_FALSE(list.shown());
    EXPECT_FALSE(editor().selectedAnnotationID);
    m_vm->undo();
    EXPECT_EQ(list.titles(), QStringList({"C", "B", "A"}));
    EXPECT_EQ(editor().selectedAnnotationID, editor().annotations.at(1).id);
    list.remove(1);
    EXPECT_EQ(list.titles(), QStringList({"C", "A"}));
    EXPECT_FALSE(editor().selectedAnnotationID);
}

} // namespace
