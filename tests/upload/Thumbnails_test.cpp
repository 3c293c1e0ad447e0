#include "TestEnvironment.h"
#include "platform/Paths.h"
#include "upload/Thumbnails.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace sv;

namespace {

QString support() {
    return *paths::applicationFolder();
}

QString writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

QString screenshot(const QString& path, const QSize& size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(20, 120, 220, 200));
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

ThumbnailRequest makeRequest(const QString& path, const QString& identifier,
                             bool screenshot = false) {
    ThumbnailRequest request;
    request.path = path;
    request.identifier = identifier;
    request.screenshot = screenshot;
    return request;
}

QByteArray onePagePdf() {
    return "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
           "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
           "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 100]>>endobj\n"
           "trailer<</Root 1 0 R>>\n%%EOF\n";
}

} // namespace

TEST(Thumbnails, PreviewSizesFollowTheImagesProportions) {
    const QSize fullHd(1920, 1080);
    EXPECT_EQ(Thumbnails::smallPreviewSize(fullHd), QSizeF(92, 51.75));
    EXPECT_EQ(Thumbnails::mediumPreviewSize(fullHd), QSizeF(460, 258.75));
    EXPECT_EQ(Thumbnails::pixelSize(QSizeF(92, 51.75)), QSize(92, 52));
    EXPECT_EQ(Thumbnails::pixelSize(QSizeF(460, 258.75)), QSize(460, 259));
    // A sliver never becomes an empty bitmap.
    EXPECT_EQ(Thumbnails::pixelSize(Thumbnails::smallPreviewSize(QSize(10000, 1))), QSize(92, 1));
}

TEST(Thumbnails, ScreenshotGetsBothPreviewsAndIsRemoved) {
    const QString capture =
        screenshot(support() + QStringLiteral("capture.png"), QSize(1920, 1080));
    ThumbnailRequest request = makeRequest(capture, QStringLiteral("ID1"), true);
    const ThumbnailResult result = Thumbnails::makeThumbnail(request);

    EXPECT_EQ(result.mediumPreviewPath, support() + QStringLiteral("ID1-medium.png"));
    const QImage medium(result.mediumPreviewPath, "PNG");
    EXPECT_EQ(medium.size(), QSize(460, 259));
    const QImage small = QImage::fromData(result.previewImage, "JPEG");
    EXPECT_EQ(small.size(), QSize(92, 52));
    EXPECT_TRUE(result.sourceRemoved);
    EXPECT_FALSE(QFileInfo::exists(capture));

    // doNotRemove keeps the capture; a plain file is never removed.
    const QString kept = screenshot(support() + QStringLiteral("kept.png"), QSize(100, 50));
    request = makeRequest(kept, QStringLiteral("ID2"), true);
    request.doNotRemove = true;
    EXPECT_FALSE(Thumbnails::makeThumbnail(request).sourceRemoved);
    EXPECT_TRUE(QFileInfo::exists(kept));
    request = makeRequest(kept, QStringLiteral("ID3"), false);
    EXPECT_FALSE(Thumbnails::makeThumbnail(request).sourceRemoved);
    EXPECT_TRUE(QFileInfo::exists(kept));
}

TEST(Thumbnails, PreviewFileIsUsedThenRemoved) {
    const QString uploaded = writeFile(support() + QStringLiteral("doc.bin"), "not an image");
    const QString preview = screenshot(support() + QStringLiteral("preview.png"), QSize(200, 100));
    ThumbnailRequest request = makeRequest(uploaded, QStringLiteral("ID4"));
    request.previewFilePath = preview;
    const ThumbnailResult result = Thumbnails::makeThumbnail(request);
    EXPECT_EQ(QImage(result.mediumPreviewPath).size(), QSize(460, 230));
    EXPECT_FALSE(QFileInfo::exists(preview));
    EXPECT_TRUE(QFileInfo::exists(uploaded));

    // A file that is no image gets nothing.
    const ThumbnailResult none =
        Thumbnails::makeThumbnail(makeRequest(uploaded, QStringLiteral("ID5")));
    EXPECT_TRUE(none.mediumPreviewPath.isEmpty());
    EXPECT_TRUE(none.previewImage.isEmpty());
}

TEST(Thumbnails, PdfGetsJpegUnderTheMediumName) {
    const QString pdf = writeFile(QDir::homePath() + QStringLiteral("/Doc.PDF"), onePagePdf());
    const ThumbnailResult result =
        Thumbnails::makeThumbnail(makeRequest(pdf, QStringLiteral("ID6")));
    ASSERT_EQ(result.mediumPreviewPath, support() + QStringLiteral("ID6-medium.png"));
    QFile file(result.mediumPreviewPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xFF\xD8\xFF")) << "JPEG data expected";
    EXPECT_FALSE(QImage::fromData(bytes, "JPEG").isNull());
    EXPECT_TRUE(result.previewImage.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(pdf));
}

TEST(Thumbnails, RemoveTemporaryFileOnlyInsideTheApplicationFolder) {
    const QString inside = writeFile(support() + QStringLiteral("staged.txt"), "x");
    EXPECT_TRUE(Thumbnails::removeTemporaryFile(inside));
    EXPECT_FALSE(QFileInfo::exists(inside));

    QString root = support();
    root.chop(1); // ".../Skyvessel 5"
    const QString lookAlikeFolder = root + QStringLiteral("x");
    ASSERT_TRUE(QDir().mkpath(lookAlikeFolder));
    const QString lookAlike = writeFile(lookAlikeFolder + QStringLiteral("/f.txt"), "x");
    const QString outside = writeFile(QDir::homePath() + QStringLiteral("/outside.txt"), "x");
    // A link inside pointing out, and a path that climbs out with "..".
    const QString linkOut = support() + QStringLiteral("link-out.txt");
    ASSERT_TRUE(QFile::link(outside, linkOut));
    const QString climbing = support() + QStringLiteral("../outside-climb.txt");
    writeFile(climbing, "x");
    // A link outside pointing in.
    const QString target = writeFile(support() + QStringLiteral("target.txt"), "x");
    const QString linkIn = QDir::homePath() + QStringLiteral("/link-in.txt");
    ASSERT_TRUE(QFile::link(target, linkIn));

    for (const QString& path : {lookAlike, outside, linkOut, climbing, linkIn,
                                support() + QStringLiteral("missing.txt"), QString()}) {
        EXPECT_FALSE(Thumbnails::removeTemporaryFile(path)) << path.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(lookAlike));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo(linkOut).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(climbing));
    EXPECT_TRUE(QFileInfo(linkIn).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target));
}

TEST(Thumbnails, UploadLeftoversAreRemovedOnlyFromOurFolders) {
    // A staged landing-page folder and an encrypted copy in the private temporary folder go.
    const QString staged = support() + QStringLiteral("page-folder");
    ASSERT_TRUE(QDir().mkpath(staged));
    writeFile(staged + QStringLiteral("/index.html"), "<html>");
    EXPECT_TRUE(Thumbnails::removeUploadLeftover(staged));
    EXPECT_FALSE(QFileInfo::exists(staged));
    const QString encrypted =
        writeFile(*paths::temporaryFolder() + QStringLiteral("a.png.enc"), "e");
    EXPECT_TRUE(Thumbnails::removeUploadLeftover(encrypted));
    EXPECT_FALSE(QFileInfo::exists(encrypted));

    // The user's own file and folder stay, and so do links that cross the border either way.
    const QString mine = writeFile(test::home() + QStringLiteral("/mine.txt"), "m");
    const QString myFolder = test::home() + QStringLiteral("/Album");
    ASSERT_TRUE(QDir().mkpath(myFolder));
    const QString linkIn = test::home() + QStringLiteral("/link-in");
    const QString target = writeFile(support() + QStringLiteral("target.txt"), "t");
    ASSERT_TRUE(QFile::link(target, linkIn));
    const QString linkOut = support() + QStringLiteral("link-out");
    ASSERT_TRUE(QFile::link(myFolder, linkOut));
    for (const QString& path : {mine, myFolder, linkIn, linkOut})
        EXPECT_FALSE(Thumbnails::removeUploadLeftover(path)) << path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(mine));
    EXPECT_TRUE(QFileInfo::exists(myFolder));
    EXPECT_TRUE(QFileInfo(linkIn).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target));
}

TEST(Thumbnails, AFoldersArchiveTakesItsEmptiedArchiveFolderAlong) {
    const QString folder = support() + QStringLiteral("Ab3dEf6hIj9lMn2pQr5tUv8xYz1bCd4f");
    const QString busy = support() + QStringLiteral("Zy3dEf6hIj9lMn2pQr5tUv8xYz1bCd4f");
    const QString named = support() + QStringLiteral("short");
    for (const QString& f : {folder, busy, named})
        ASSERT_TRUE(QDir().mkpath(f));
    const QString archive = writeFile(folder + QStringLiteral("/Album.zip"), "zip");
    EXPECT_TRUE(Thumbnails::removeUploadLeftover(archive));
    EXPECT_FALSE(QFileInfo::exists(folder));

    // A folder that still holds something, or whose name is no archive folder's, stays.
    const QString other = writeFile(busy + QStringLiteral("/other.txt"), "o");
    EXPECT_TRUE(
        Thumbnails::removeUploadLeftover(writeFile(busy + QStringLiteral("/Album.zip"), "z")));
    EXPECT_TRUE(QFileInfo::exists(other));
    EXPECT_TRUE(
        Thumbnails::removeUploadLeftover(writeFile(named + QStringLiteral("/Album.zip"), "z")));
    EXPECT_TRUE(QFileInfo::exists(named));
}

TEST(Thumbnails, MovieWithoutFfmpegIsSkipped) {
    const QString movie = writeFile(support() + QStringLiteral("clip.mov"), "not a movie");
    ThumbnailRequest request = makeRequest(movie, QStringLiteral("ID7"));
    request.isVideo = true;
    const ThumbnailResult result = Thumbnails::makeThumbnail(request);
    // Installed or not, a file that is no movie gives no previews and stays.
    EXPECT_TRUE(result.mediumPreviewPath.isEmpty());
    EXPECT_TRUE(result.previewImage.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(movie));
}

TEST(Thumbnails, AMovieIsPreviewedFromItsFirstFrame) {
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        GTEST_SKIP() << "ffmpeg is not installed (scripts/setup installs it)";
    // One second of a test pattern, 320 × 240, made by ffmpeg itself.
    const QString movie = support() + QStringLiteral("clip.mp4");
    QProcess make;
    make.start(ffmpeg,
               {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("testsrc=size=320x240:rate=25"), QStringLiteral("-t"),
                QStringLiteral("1"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), movie});
    ASSERT_TRUE(make.waitForFinished(60000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();

    ThumbnailRequest request = makeRequest(movie, QStringLiteral("MOV1"));
    request.isVideo = true;
    const ThumbnailResult result = Thumbnails::makeThumbnail(request);
    ASSERT_FALSE(result.previewImage.isEmpty());
    EXPECT_TRUE(result.previewImage.startsWith("\xFF\xD8\xFF")) << "a JPEG";
    EXPECT_EQ(QImage::fromData(result.previewImage).size(), QSize(92, 69));
    const QImage medium(result.mediumPreviewPath);
    EXPECT_EQ(medium.size(), QSize(320, 240)) << "the frame at its display size";
    EXPECT_TRUE(QFileInfo::exists(movie)) << "the movie itself stays";
}
