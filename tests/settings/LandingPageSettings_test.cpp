// The Landing Page page and the older landing-page pane without their widgets: the sample-filled
// previews, the template preview's toggling and Escape, the radios and enabled states, the tab
// heights, renaming, the sync menu, and the editor's live preview and Save (which stays open with
// an error when the design or its picture cannot be stored).
#include "RecordingAlerts.h"
#include "RecordingUrlOpener.h"
#include "TestEnvironment.h"
#include "links/VXLandingPageService.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "settings/landing/LandingPageEditorModel.h"
#include "settings/landing/LandingPreviewHtml.h"
#include "settings/landing/SettingsLandingPageViewController.h"
#include "settings/landing/VXSettings_LandingPageViewController.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace sv;

namespace {

constexpr int kEscape = Qt::Key_Escape;

class LandingPageSettings : public ::testing::Test {
protected:
    void SetUp() override {
        SecureDefaults::standard().setSecret(QStringLiteral("landing-page-test-secret"));
        for (const char* key : {"LandingPageType", "CustomLandingPageType", "codeHighlightPreview",
                                "landingPageSelectedSegment", "isLandingPageSynced"})
            UserDefaults::standard().remove(QLatin1String(key));
        for (int i = 0; i < 5; ++i) {
            UserDefaults::standard().remove(
                QStringLiteral("NameForCustomLandingPageType%1").arg(i));
            QFile::remove(VXLandingPageService::pathWithType(i));
            QFile::remove(VXLandingPageService::previewImagePathForCustomLandingPage(i));
        }
        SecureDefaults::standard().setBool(QStringLiteral("landingPage"), true);
        SecureDefaults::standard().setBool(QStringLiteral("landingPageDefaultDesign"), false);
        AlertService::setShared(alerts);
    }
    void TearDown() override { AlertService::setShared(nullptr); }

    LandingPageServices services(bool syncAvailable = false) {
        LandingPageServices s;
        s.urls = urls;
        s.syncAvailable = [syncAvailable] { return syncAvailable; };
        s.lastSynced = [this](qint64 index) { return synced.value(index); };
        s.loadDesign = [this](qint64 index, std::function<void()> done) {
            loaded << index;
            done();
        };
        s.pushDesign = [this](qint64 index, std::function<void()> done) {
            pushed << index;
            pushing = std::move(done);
        };
        s.track = [this](const QString& event, const QMap<QString, QString>& properties) {
            tracked << event + QLatin1Char(':') + properties.value(QStringLiteral("type"));
        };
        return s;
    }

    std::shared_ptr<test::RecordingAlerts> alerts = std::make_shared<test::RecordingAlerts>();
    std::shared_ptr<test::RecordingUrlOpener> urls = std::make_shared<test::RecordingUrlOpener>();
    QMap<qint64, std::optional<QDateTime>> synced;
    QList<qint64> loaded;
    QList<qint64> pushed;
    std::function<void()> pushing; // the running push's end
    QStringList tracked;
};

} // namespace

TEST_F(LandingPageSettings, PreviewsFillTheSamplesAndLeaveTheLocationPlaceholders) {
    const QString design = VXLandingPageService::htmlForTemplate(7);
    ASSERT_TRUE(design.contains(QStringLiteral("__PATH__")));
    const QString page = landingpreview::preparePreviewHTML(design);
    EXPECT_TRUE(page.contains(QStringLiteral("Sample File.png")));
    EXPECT_TRUE(page.contains(QStringLiteral("175 KB")));
    EXPECT_TRUE(page.contains(QStringLiteral("public.png")));
    EXPECT_TRUE(page.contains(QStringLiteral("__PATH__")));
    EXPECT_TRUE(page.contains(QStringLiteral("__LANDINGPAGEURL__")));
    for (const char* gone : {"__FILENAME__", "__FILESIZE__", "__PREVIEWURL__", "__PREVIEW__",
                             "__FILETYPE__", "__SHAREDATE__", "__UNIXSHAREDATE__"})
        EXPECT_FALSE(page.contains(QLatin1String(gone))) << gone;
    // The sample picture travels in the page, which is shown without a base address.
    ASSERT_FALSE(landingpreview::sampleImagePath().isEmpty());
    const QString prefix = QStringLiteral("<img src=\"data:image/png;base64,");
    const qsizetype at = page.indexOf(prefix);
    ASSERT_GE(at, 0);
    const qsizetype end = page.indexOf(QLatin1Char('"'), at + prefix.size());
    const QByteArray png =
        QByteArray::fromBase64(page.mid(at + prefix.size(), end - at - prefix.size()).toLatin1());
    EXPECT_EQ(QImage::fromData(png, "PNG").size(), QSize(128, 128));

    // The older pane keeps the preview address too, and names its sample otherwise.
    const QString older = landingpreview::prepareOlderPreviewHTML(
        QStringLiteral("<p>__FILENAME__ __PREVIEWURL__ __UNIXSHAREDATE__ __SHAREDATE__</p>"));
    EXPECT_TRUE(older.contains(QStringLiteral("Screenshot.png")));
    EXPECT_TRUE(older.contains(QStringLiteral("__PREVIEWURL__")));
    EXPECT_FALSE(older.contains(QStringLiteral("SHAREDATE")));
}

TEST_F(LandingPageSettings, TemplatePreviewTogglesReplacesAndClosesOnEscapeOnlyWhenOpen) {
    SettingsLandingPageViewController page(services());
    page.viewWillAppear();
    EXPECT_FALSE(page.keyDown(kEscape)) << "Escape with no preview passes through";

    page.preview(7);
    EXPECT_EQ(page.previewTemplate(), 7);
    EXPECT_TRUE(page.popoverHtml().contains(QStringLiteral("Sample File.png")));
    page.preview(7);
    EXPECT_EQ(page.previewTemplate(), 0) << "a second press closes it";
    page.preview(7);
    page.preview(8);
    EXPECT_EQ(page.previewTemplate(), 8) << "another template replaces it";
    page.preview(16);
    page.preview(0);
    EXPECT_EQ(page.previewTemplate(), 8) << "no template, no change";

    EXPECT_FALSE(page.keyDown(Qt::Key_A));
    EXPECT_TRUE(page.keyDown(kEscape));
    EXPECT_EQ(page.previewTemplate(), 0);

    // A tab switch and the page going away close it as well.
    page.preview(3);
    page.selectedTypeChanged(1);
    EXPECT_EQ(page.previewTemplate(), 0);
    page.preview(3);
    page.viewWillDisappear();
    EXPECT_EQ(page.previewTemplate(), 0);
    page.preview(3);
    EXPECT_FALSE(page.keyDown(kEscape)) << "the monitor is gone while the page is not shown";
}

TEST_F(LandingPageSettings, TheRadioFollowsTheStoredDesign) {
    struct Case {
        qint64 type, custom;
        int builtIn, customRadio;
    };
    const Case cases[] = {{0, 7, 0, 0},  {0, 3, 0, 3},    {0, 0, 0, 0},   {0, -2, 0, 0},
                          {5, 2, 5, -1}, {15, 0, 15, -1}, {16, 0, 0, -1}, {-1, 0, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.type).arg(c.custom).toStdString());
        VXLandingPageService::setLandingPageType(c.type);
        VXLandingPageService::setCustomLandingPageType(c.custom);
        SettingsLandingPageViewController page(services());
        EXPECT_EQ(page.checkedTemplate(), c.builtIn);
        EXPECT_EQ(page.checkedCustom(), c.customRadio);
    }
    SettingsLandingPageViewController page(services());
    page.chooseCustom(2);
    EXPECT_EQ(VXLandingPageService::getLandingPageType(), 0);
    EXPECT_EQ(VXLandingPageService::getCustomLandingPageType(), 2);
    EXPECT_EQ(page.checkedCustom(), 2);
    page.chooseTemplate(9);
    EXPECT_EQ(VXLandingPageService::getLandingPageType(), 9);
    EXPECT_EQ(page.checkedTemplate(), 9);
    EXPECT_EQ(page.checkedCustom(), -1);
}

TEST_F(LandingPageSettings, SwitchesStoreAndGateTheDesigns) {
    SettingsLandingPageViewController page(services());
    page.setLandingPage(false);
    EXPECT_FALSE(SecureDefaults::standard().boolForKey(QStringLiteral("landingPage")));
    EXPECT_FALSE(page.designsEnabled());
    EXPECT_FALSE(page.popupTemplateEnabled());
    EXPECT_FALSE(page.customizeEnabled());
    page.setPopupTemplate(1);
    EXPECT_TRUE(SecureDefaults::standard().boolForKey(QStringLiteral("landingPageDefaultDesign")));
    EXPECT_FALSE(page.customizeEnabled()) << "needs landing pages on as well";
    page.setLandingPage(true);
    EXPECT_TRUE(page.designsEnabled());
    EXPECT_TRUE(page.customizeEnabled());
    page.setCodePreview(true);
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("codeHighlightPreview")));
}

TEST_F(LandingPageSettings, TabHeightsAreCappedToMostOfTheScreen) {
    SettingsLandingPageViewController page(services());
    page.setAvailableScreenHeight(900);
    EXPECT_EQ(page.scrollViewHeight(), 765);
    EXPECT_TRUE(page.scrollViewElastic());
    page.selectedTypeChanged(1);
    EXPECT_EQ(page.scrollViewHeight(), 765);
    EXPECT_EQ(UserDefaults::standard().integerForKey(QStringLiteral("landingPageSelectedSegment")),
              1);
    page.setAvailableScreenHeight(1600);
    EXPECT_EQ(page.scrollViewHeight(), 830);
    EXPECT_FALSE(page.scrollViewElastic());
    page.selectedTypeChanged(0);
    EXPECT_EQ(page.scrollViewHeight(), 1314);
    EXPECT_FALSE(page.scrollViewElastic());
    // The tab shown last comes back.
    page.selectedTypeChanged(1);
    SettingsLandingPageViewController again(services());
    EXPECT_EQ(again.segment(), 1);
}

TEST_F(LandingPageSettings, RenamingCutsLongNamesAndEmptyBringsBackTheDefault) {
    SettingsLandingPageViewController page(services());
    const QString sixty = QString(60, QLatin1Char('n'));
    page.applyRename(3, sixty);
    EXPECT_EQ(VXLandingPageService::nameForCustomLandingPageType(3), sixty.left(50));
    EXPECT_EQ(page.customNames().value(3), sixty.left(50));
    EXPECT_EQ(page.customNames().value(2), QStringLiteral("Custom Design 3")) << "only that row";
    page.applyRename(1, QStringLiteral("Mine"));
    page.applyRename(1, QString());
    EXPECT_EQ(page.customNames().value(1), QStringLiteral("Custom Design 2"));

    // The dialog: the current name in the field, the default as its placeholder; Cancel keeps it.
    alerts->answers = {1};
    page.renameCustom(3);
    ASSERT_TRUE(test::waitUntil([&] { return alerts->alerts.size() == 1; }));
    const Alert& asked = alerts->alerts.first();
    EXPECT_EQ(asked.title, QStringLiteral("Enter a name for the custom landing page design:"));
    EXPECT_EQ(asked.buttons, (QStringList{QStringLiteral("Save"), QStringLiteral("Cancel")}));
    EXPECT_EQ(asked.textFieldPlaceholder, QStringLiteral("Custom Design 4"));
    EXPECT_EQ(asked.textFieldValue, sixty.left(50));
    test::waitUntil([] { return AlertService::shared()->pendingCount() == 0; });
    EXPECT_EQ(VXLandingPageService::nameForCustomLandingPageType(3), sixty.left(50));
}

TEST_F(LandingPageSettings, SyncMenuNeedsTheSyncFolderAndShowsTheLastSync) {
    {
        SettingsLandingPageViewController page(services(false));
        QSignalSpy menu(&page, &SettingsLandingPageViewController::syncMenuRequested);
        page.syncAction(0);
        ASSERT_TRUE(test::waitUntil([&] { return alerts->titles.size() == 1; }));
        EXPECT_EQ(alerts->titles.first(),
                  QStringLiteral("Cannot synchronize landing page: The sync folder is not "
                                 "available on this computer."));
        EXPECT_EQ(alerts->buttons.first(), QStringList{QStringLiteral("Close")});
        EXPECT_EQ(menu.count(), 0);
    }
    SettingsLandingPageViewController page(services(true));
    QSignalSpy menu(&page, &SettingsLandingPageViewController::syncMenuRequested);
    page.syncAction(2);
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu.first().first().toInt(), 2);
    // The folder is read off the main thread; the menu says so until the answer is in.
    const auto answered = [&page] {
        return test::waitUntil([&] { return page.syncStatus() != "Last synced: …"; });
    };
    ASSERT_TRUE(answered());
    EXPECT_EQ(page.syncStatus(), QStringLiteral("Last synced: Never"));
    EXPECT_FALSE(page.syncLoadEnabled());

    synced[4] = QDateTime(QDate(2026, 3, 1), QTime(9, 30));
    page.syncAction(4);
    ASSERT_TRUE(answered());
    EXPECT_TRUE(page.syncLoadEnabled());
    EXPECT_TRUE(page.syncStatus().startsWith(QStringLiteral("Last synced: ")));
    EXPECT_NE(page.syncStatus(), QStringLiteral("Last synced: Never"));
    page.loadFromSync();
    EXPECT_TRUE(page.syncSaveEnabled());
    page.saveToSync();
    // The push runs until its worker answers: the menu offers no second one meanwhile.
    EXPECT_FALSE(page.syncSaveEnabled());
    page.saveToSync();
    EXPECT_EQ(loaded, QList<qint64>{4});
    EXPECT_EQ(pushed, QList<qint64>{4});
    ASSERT_TRUE(pushing);
    pushing();
    EXPECT_TRUE(page.syncSaveEnabled());
    EXPECT_EQ(tracked, (QStringList{QStringLiteral("sync_landingpage:receive"),
                                    QStringLiteral("sync_landingpage:send")}));
}

TEST_F(LandingPageSettings, EditorShowsTheDesignAsWrittenThenRefreshesAfterTheLastEdit) {
    SettingsLandingPageViewController page(services());
    LandingPageEditorModel* editor = page.editor();
    page.customize(3);
    EXPECT_TRUE(editor->isOpen());
    EXPECT_EQ(page.editingCustomType(), 3);
    EXPECT_EQ(editor->text(), VXLandingPageService::blankTemplate())
        << "never saved: the blank template";
    EXPECT_EQ(editor->previewHtml(), editor->text()) << "first view: placeholders unreplaced";

    editor->setText(QStringLiteral("<p>__FILENAME__ a</p>"));
    editor->setText(QStringLiteral("<p>__FILENAME__ ab</p>"));
    EXPECT_TRUE(editor->previewPending());
    EXPECT_EQ(editor->previewRefreshes(), 0);
    ASSERT_TRUE(test::waitUntil([&] { return editor->previewRefreshes() > 0; }, 20000));
    EXPECT_EQ(editor->previewRefreshes(), 1) << "two quick edits, one refresh";
    EXPECT_EQ(editor->previewHtml(), QStringLiteral("<p>Sample File.png ab</p>"));

    editor->reset();
    EXPECT_EQ(editor->text(), VXLandingPageService::blankTemplate());
    EXPECT_FALSE(QFile::exists(VXLandingPageService::pathWithType(3))) << "Reset stores nothing";
    editor->cancel();
    editor->ended();
    EXPECT_TRUE(editor->text().isEmpty());
}

TEST_F(LandingPageSettings, SaveStoresTheDesignAndA400By252Picture) {
    SettingsLandingPageViewController page(services());
    LandingPageEditorModel* editor = page.editor();
    page.customize(3);
    editor->setText(QStringLiteral("<h1>three</h1>"));
    QSignalSpy closed(editor, &WindowModel::closeRequested);
    QImage rendered(600, 500, QImage::Format_ARGB32);
    rendered.fill(Qt::red);
    // The picture is the page's top-left corner.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            rendered.setPixelColor(x, y, Qt::blue);
    ASSERT_TRUE(editor->save(rendered)) << editor->errorText().toStdString();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(QString::fromUtf8(test::readFile(VXLandingPageService::pathWithType(3))),
              QStringLiteral("<h1>three</h1>"));
    const QString picturePath = VXLandingPageService::previewImagePathForCustomLandingPage(3);
    ASSERT_TRUE(picturePath.endsWith(QStringLiteral("CustomLandingPage-3-preview.png")));
    const QImage picture(picturePath);
    EXPECT_EQ(picture.size(), QSize(400, 252));
    EXPECT_EQ(picture.pixelColor(2, 2), QColor(Qt::blue));
    EXPECT_EQ(picture.pixelColor(300, 200), QColor(Qt::red));
    EXPECT_EQ(page.customPicture(3).size(), QSize(400, 252)) << "the row shows the new picture";

    // A page drawn at twice the pixels still gives 400 × 252.
    QImage sharp(1200, 1000, QImage::Format_ARGB32);
    sharp.fill(Qt::green);
    sharp.setDevicePixelRatio(2);
    page.customize(1);
    ASSERT_TRUE(editor->save(sharp));
    EXPECT_EQ(QImage(VXLandingPageService::previewImagePathForCustomLandingPage(1)).size(),
              QSize(400, 252));
}

TEST_F(LandingPageSettings, AFailedSaveKeepsTheEditorOpenWithAnError) {
    SettingsLandingPageViewController page(services());
    LandingPageEditorModel* editor = page.editor();
    QImage rendered(500, 360, QImage::Format_ARGB32);
    rendered.fill(Qt::white);

    // The design file's place is taken by a folder: it cannot be written.
    ASSERT_TRUE(QDir().mkpath(VXLandingPageService::pathWithType(2)));
    page.customize(2);
    editor->setText(QStringLiteral("<p>two</p>"));
    QSignalSpy closed(editor, &WindowModel::closeRequested);
    EXPECT_FALSE(editor->save(rendered));
    EXPECT_TRUE(editor->errorText().startsWith(QStringLiteral("The design could not be saved")));
    EXPECT_TRUE(editor->isOpen());
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(editor->text(), QStringLiteral("<p>two</p>")) << "nothing typed is lost";
    QDir(VXLandingPageService::pathWithType(2)).removeRecursively();

    // The same for the picture; an earlier picture stays as it was.
    const QString picturePath = VXLandingPageService::previewImagePathForCustomLandingPage(4);
    ASSERT_TRUE(QDir().mkpath(picturePath));
    page.customize(4);
    EXPECT_FALSE(editor->save(rendered));
    EXPECT_TRUE(editor->errorText().startsWith(QStringLiteral("The design was saved, but")));
    EXPECT_EQ(closed.count(), 0);
    QDir(picturePath).removeRecursively();

    // Nothing drawn yet: no picture to keep, and the editor says so.
    page.customize(0);
    EXPECT_FALSE(editor->save(QImage()));
    EXPECT_FALSE(editor->errorText().isEmpty());
    ASSERT_TRUE(editor->save(rendered));
    EXPECT_TRUE(editor->errorText().isEmpty());
}

TEST_F(LandingPageSettings, PreviewPictureFallsBackToTheCustomTemplatePicture) {
    const QImage none = VXLandingPageService::previewImageForCustomLandingPage(2);
    EXPECT_FALSE(none.isNull());
    EXPECT_EQ(none, VXLandingPageService::templateCustomImage());
    // An unreadable picture file counts as none.
    test::writeFile(QStringLiteral("broken.png"), "not a picture");
    QFile::copy(test::home() + QStringLiteral("/broken.png"),
                VXLandingPageService::previewImagePathForCustomLandingPage(2));
    EXPECT_EQ(VXLandingPageService::previewImageForCustomLandingPage(2),
              VXLandingPageService::templateCustomImage());
    EXPECT_FALSE(VXLandingPageService::savePreviewImage(QImage(), 2));
}

TEST_F(LandingPageSettings, OlderPaneSwitchAndChoiceDriveTheButtons) {
    VXSettings_LandingPageViewController pane(urls, test::makeFolder(QStringLiteral("docs-a")));
    EXPECT_EQ(pane.landingPageDesign(), 1);
    EXPECT_FALSE(pane.editEnabled()) << "the default cell: no editor";

    pane.setLandingPageSwitch(false);
    EXPECT_FALSE(pane.matrixEnabled());
    EXPECT_FALSE(pane.previewEnabled());
    EXPECT_FALSE(pane.editEnabled());
    EXPECT_EQ(pane.optionsOpacity(), 0.0);
    EXPECT_EQ(pane.optionsOrigin(), QPointF(20, -2));
    EXPECT_FALSE(SecureDefaults::standard().boolForKey(QStringLiteral("landingPage")));

    pane.setLandingPageSwitch(true);
    EXPECT_TRUE(pane.matrixEnabled());
    EXPECT_TRUE(pane.editEnabled()) << "on again: the edit button too, whatever the cell";
    EXPECT_EQ(pane.optionsOpacity(), 1.0);
    EXPECT_EQ(pane.optionsOrigin(), QPointF(20, 4));

    pane.setLandingPageDesign(0);
    EXPECT_TRUE(SecureDefaults::standard().boolForKey(QStringLiteral("landingPageDefaultDesign")));
    EXPECT_TRUE(pane.editEnabled());
    pane.setLandingPageDesign(1);
    EXPECT_FALSE(SecureDefaults::standard().boolForKey(QStringLiteral("landingPageDefaultDesign")));
    EXPECT_FALSE(pane.editEnabled());

    // The editor is design 0's, with the older samples.
    pane.openEditPanel();
    EXPECT_EQ(pane.editor()->editingCustomType(), 0);
    EXPECT_TRUE(pane.editor()
                    ->preparePreviewHTML(QStringLiteral("__PREVIEWURL__"))
                    .contains(QStringLiteral("__PREVIEWURL__")));
    pane.editor()->setText(QStringLiteral("<p>zero</p>"));
    ASSERT_TRUE(pane.editor()->save(QImage())) << "the older pane keeps no picture";
    EXPECT_EQ(QString::fromUtf8(test::readFile(VXLandingPageService::path())),
              QStringLiteral("<p>zero</p>"));
    EXPECT_FALSE(QFile::exists(VXLandingPageService::previewImagePathForCustomLandingPage(0)));
}

TEST_F(LandingPageSettings, LegacyDesignFileIsMadeFromTheBlankTemplateOnlyWhenMissing) {
    const QString docs = test::makeFolder(QStringLiteral("docs-b"));
    VXSettings_LandingPageViewController pane(urls, docs);
    QStringList revealed;
    pane.setRevealer([&](const QString& path) { revealed << path; });
    const QString file = docs + QStringLiteral("/Skyvessel-LandingPage.html");
    pane.editHTMLfile();
    EXPECT_EQ(revealed, QStringList{file});
    EXPECT_EQ(QString::fromUtf8(test::readFile(file)), VXLandingPageService::blankTemplate());

    const QByteArray mine = "<html><body>my own design</body></html>\n";
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(mine);
    out.close();
    const QByteArray before =
        QCryptographicHash::hash(test::readFile(file), QCryptographicHash::Sha256);
    pane.editHTMLfile();
    EXPECT_EQ(QCryptographicHash::hash(test::readFile(file), QCryptographicHash::Sha256), before);
    EXPECT_EQ(revealed.size(), 2);
}
