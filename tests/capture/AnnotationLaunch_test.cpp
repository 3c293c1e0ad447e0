// The annotation launch with recorded applications and alerts: the default application and its
// one-time hint, failures, unknown choices, and the built-in editor's upload writing a file of
// its own.
#include "RecordingDesktopEntry.h"
#include "TestEnvironment.h"
#include "capture/AnnotationLaunch.h"
#include "platform/AlertService.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "store/services/FileManagerExtensions.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

using namespace sv;

namespace {

class RecordingApps final : public AnnotationApps {
public:
    QStringList opened;
    bool fail = false;
    Status openWithDefaultApplication(const QString& path) override {
        return record(QStringLiteral("default ") + path);
    }
    Status launchDesktopEntry(const QString& entry, const QString& path) override {
        return record(entry + ' ' + path);
    }

private:
    Status record(const QString& what) {
        if (fail)
            return makeError(QStringLiteral("t"), 1, QStringLiteral("not installed"));
        opened << what;
        return {};
    }
};

class RecordedAlerts final : public AlertService {
public:
    QStringList titles;

protected:
    void present(const Alert& alert) override {
        titles << alert.title;
        finishLater({});
    }
};

struct Launch : ::testing::Test {
    void SetUp() override {
        SecureDefaults::standard().setSecret(QString(32, QLatin1Char('k')));
        apps = std::make_shared<RecordingApps>();
        alerts = std::make_shared<RecordedAlerts>();
        AnnotationLaunch::setApps(apps);
        AlertService::setShared(alerts);
    }
    void annotate(qint64 id, const QString& path) {
        SecureDefaults::standard().setInteger(QStringLiteral("annotate_app"), id);
        AnnotationLaunch::actuallyAnnotateWith(path, QImage());
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    std::shared_ptr<RecordingApps> apps;
    std::shared_ptr<RecordedAlerts> alerts;
};

} // namespace

TEST_F(Launch, OutsideApplicationsGetTheFileAndTheirHintOnce) {
    const QString shot = test::writeFile("shot.png", "png");
    annotate(1, shot);
    annotate(1, shot);
    EXPECT_EQ(apps->opened, (QStringList{"default " + shot, "default " + shot}));
    EXPECT_EQ(alerts->titles, QStringList{"Use the image viewer to annotate your screenshot and drop it on "
                                          "the tray icon to upload it!"});
    EXPECT_TRUE(
        SecureDefaults::standard().boolForKey("imageAnnotationInfomationSuppression_Preview_new"));

    // Ids 2 to 8 start the desktop entry stored for them; without one they fail with their alert.
    alerts->titles.clear();
    annotate(7, shot);
    EXPECT_EQ(alerts->titles, QStringList{"Failed to launch Shottr"});
    EXPECT_FALSE(
        SecureDefaults::standard().boolForKey("imageAnnotationInfomationSuppression_shottr"));
    UserDefaults::standard().setString(AnnotationLaunch::desktopEntryKey(7),
                                       QStringLiteral("shottr.desktop"));
    alerts->titles.clear();
    annotate(7, shot);
    EXPECT_EQ(apps->opened.last(), "shottr.desktop " + shot);
    ASSERT_EQ(alerts->titles.size(), 1);
    EXPECT_TRUE(alerts->titles[0].startsWith("Use Shottr to annotate"));

    alerts->titles.clear();
    for (qint64 id : {12, -1})
        annotate(id, shot);
    EXPECT_EQ(alerts->titles, (QStringList{"Unable to launch app", "Unable to launch app"}));
}

TEST_F(Launch, TheDesktopsDefaultApplicationAndStoredEntriesOpenTheCapture) {
    // The real launcher: xdg-mime's default for PNG, and an entry stored for an id.
    AnnotationLaunch::setApps(AnnotationApps::desktop());
    const test::RecordingDesktopEntry viewer(QStringLiteral("viewer"));
    const test::RecordingDesktopEntry snagger(QStringLiteral("snagger"),
                                              QStringLiteral("--edit %u"));
    ASSERT_TRUE(viewer.makeDefaultFor(QStringLiteral("image/png")));
    const QString shot = test::writePicture("Screen Capture 'one'.png");

    annotate(1, shot);
    EXPECT_EQ(viewer.takeStart(), QStringList{shot});
    annotate(1, shot);
    EXPECT_EQ(viewer.takeStart(), QStringList{shot});
    EXPECT_EQ(alerts->titles, QStringList{"Use the image viewer to annotate your screenshot and drop it on "
                                          "the tray icon to upload it!"})
        << "the hint once, the second annotation none";

    UserDefaults::standard().setString(AnnotationLaunch::desktopEntryKey(8), snagger.entry());
    annotate(8, shot);
    EXPECT_EQ(snagger.takeStart(),
              (QStringList{"--edit", QUrl::fromLocalFile(shot).toString(QUrl::FullyEncoded)}));

    // An entry that is gone: the id's failure alert, nothing started, the hint flag kept off.
    UserDefaults::standard().setString(AnnotationLaunch::desktopEntryKey(2),
                                       QStringLiteral("removed.desktop"));
    alerts->titles.clear();
    annotate(2, shot);
    EXPECT_EQ(alerts->titles, QStringList{"Failed to launch Skitch"});
    EXPECT_FALSE(
        SecureDefaults::standard().boolForKey("imageAnnotationInfomationSuppression_Skitch_new"));
    EXPECT_FALSE(viewer.started());
}

TEST_F(Launch, TheEditorsUploadWritesANewFileAndLeavesTheUsersImage) {
    QStringList uploaded;
    AnnotationLaunch::setUploader([&](const QString& path) { uploaded << path; });
    QImage original(80, 60, QImage::Format_RGB32);
    original.fill(Qt::red);
    const QString mine = test::home() + "/Pictures/Mine.JPG";
    QDir().mkpath(test::home() + "/Pictures");
    ASSERT_TRUE(original.save(mine, "JPEG"));
    const QByteArray before =
        QCryptographicHash::hash(test::readFile(mine), QCryptographicHash::Sha256);

    QImage rendered(80, 60, QImage::Format_RGB32);
    rendered.fill(Qt::blue);
    ASSERT_TRUE(AnnotationLaunch::uploadRendered(mine, rendered, 144));
    EXPECT_EQ(QCryptographicHash::hash(test::readFile(mine), QCryptographicHash::Sha256), before);
    ASSERT_EQ(uploaded.size(), 1);
    const QString support = *FileManagerExtensions::applicationSupportDirectory();
    EXPECT_TRUE(uploaded[0].startsWith(support)) << uploaded[0].toStdString();
    EXPECT_TRUE(uploaded[0].endsWith("/Mine.JPG"));
    EXPECT_EQ(test::readFile(uploaded[0]).left(2), QByteArray("\xFF\xD8", 2))
        << "a JPEG under .JPG";

    // Two uploads of one capture never write over each other.
    ASSERT_TRUE(AnnotationLaunch::uploadRendered(mine, rendered, 144));
    ASSERT_EQ(uploaded.size(), 2);
    EXPECT_NE(uploaded[0], uploaded[1]);
    EXPECT_TRUE(QFile::exists(uploaded[0]));
    // Nothing to upload: nothing written.
    EXPECT_FALSE(AnnotationLaunch::uploadRendered(mine, QImage(), 144));
    EXPECT_EQ(uploaded.size(), 2);
}

namespace {

class RecordingEditors final : public AnnotationEditors {
public:
    QList<QSize> opened;
    void openEditor(const QImage& image, UploadCallback, const QString&, bool) override {
        opened << image.size();
    }
    void openLegacyEditor(const QImage& image, const QString&) override { opened << image.size(); }
};

} // namespace

TEST_F(Launch, AFailedUploadWriteIsShownAndTheEditorStays) {
    QStringList uploaded;
    AnnotationLaunch::setUploader([&](const QString& path) { uploaded << path; });
    QImage rendered(40, 30, QImage::Format_RGB32);
    rendered.fill(Qt::blue);
    // The support folder lies under a regular file.
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", (test::writeFile("blocker", "x") + "/data").toUtf8());
    EXPECT_FALSE(AnnotationLaunch::uploadRendered(test::home() + "/a.png", rendered, 72));
    std::optional<bool> started;
    AnnotationLaunch::uploadRenderedLater(test::home() + "/a.png", rendered, 72,
                                          [&started](bool s) { started = s; });
    for (int i = 0; i < 200 && !started; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    qputenv("XDG_DATA_HOME", before);
    ASSERT_TRUE(started.has_value());
    EXPECT_FALSE(*started);
    EXPECT_TRUE(uploaded.isEmpty());
    // The older window tells of its own failed upload; the newer editor's is told here.
    EXPECT_EQ(alerts->titles, QStringList({"Unable to upload the annotated image"}));

    // A picture that cannot be encoded: nothing uploaded, and said by the window.
    alerts->titles.clear();
    EXPECT_FALSE(AnnotationLaunch::uploadRendered(test::home() + "/a.png", QImage(), 72));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(alerts->titles.isEmpty());

    // Written on a global queue, then uploaded on the main thread.
    started.reset();
    AnnotationLaunch::uploadRenderedLater(test::home() + "/a.png", rendered, 72,
                                          [&started](bool s) { started = s; });
    for (int i = 0; i < 200 && !started; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    ASSERT_TRUE(started.has_value());
    EXPECT_TRUE(*started);
    ASSERT_EQ(uploaded.size(), 1);
    EXPECT_TRUE(uploaded[0].endsWith("/a.png"));
}

TEST_F(Launch, AnUnreadableImageOpensNoEditor) {
    auto editors = std::make_shared<RecordingEditors>();
    AnnotationLaunch::setEditors(editors);
    annotate(0, test::writeFile("not-an-image.png", "not a picture"));
    annotate(0, test::home() + "/gone.png");
    EXPECT_TRUE(editors->opened.isEmpty());
    EXPECT_EQ(alerts->titles,
              QStringList({"Unable to open image file", "Unable to open image file"}));
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString path = test::home() + "/ok.png";
    ASSERT_TRUE(picture.save(path));
    annotate(0, path);
    EXPECT_EQ(editors->opened, QList<QSize>{QSize(30, 20)});
    AnnotationLaunch::setEditors(nullptr);
}
