#include "TestEnvironment.h"
#include "platform/MimeTypes.h"

#include <gtest/gtest.h>

using namespace sv;

// Readable failures: gtest finds this printer for QString by argument-dependent lookup.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

struct TypeCase {
    const char* path;
    const char* mimeType;
    const char* identifier;
    bool image;
    bool movie;
    bool text;
};

class MimeTypeOfPath : public ::testing::TestWithParam<TypeCase> {};

TEST_P(MimeTypeOfPath, AgreesWithItsTypeIdentifier) {
    const TypeCase& c = GetParam();
    const QString path = QString::fromUtf8(c.path);
    EXPECT_EQ(mime::mimeTypeForPath(path), QString::fromUtf8(c.mimeType)) << c.path;
    const QString id = mime::typeIdentifierForPath(path);
    EXPECT_EQ(id, QString::fromUtf8(c.identifier)) << c.path;
    EXPECT_EQ(mime::conformsToImage(id), c.image) << c.path;
    EXPECT_EQ(mime::conformsToMovie(id), c.movie) << c.path;
    EXPECT_EQ(mime::conformsToText(id), c.text) << c.path;
    EXPECT_EQ(mime::isImage(path), c.image) << c.path;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MimeTypeOfPath,
    ::testing::Values(
        TypeCase{"/x/shot.png", "image/png", "public.png", true, false, false},
        TypeCase{"photo.JPG", "image/jpeg", "public.jpeg", true, false, false},
        TypeCase{"photo.jpeg", "image/jpeg", "public.jpeg", true, false, false},
        TypeCase{"IMG_1.HEIC", "image/heic", "public.heic", true, false, false},
        TypeCase{"anim.gif", "image/gif", "com.compuserve.gif", true, false, false},
        TypeCase{"clip.mp4", "video/mp4", "public.mpeg-4", false, true, false},
        TypeCase{"Screen Recording.mov", "video/quicktime", "com.apple.quicktime-movie", false,
                 true, false},
        TypeCase{"notes.txt", "text/plain", "public.plain-text", false, false, true},
        TypeCase{"page.html", "text/html", "public.html", false, false, true},
        TypeCase{"README.md", "text/markdown", "net.daringfireball.markdown", false, false, true},
        TypeCase{"report.pdf", "application/pdf", "com.adobe.pdf", false, false, false},
        TypeCase{"archive.zip", "application/zip", "public.zip-archive", false, false, false},
        TypeCase{"main.swift", "application/octet-stream", "public.swift-source", false, false,
                 true},
        // Outside the table: through the shared MIME database.
        TypeCase{"scan.jxl", "image/jxl", "public.image", true, false, false},
        TypeCase{"blob.unknownext", "application/octet-stream", "public.data", false, false, false},
        TypeCase{"no-extension", "application/octet-stream", "public.data", false, false, false}));

TEST(MimeTypes, AnExistingFolderIsAFolder) {
    const QString folder = test::makeFolder(QStringLiteral("album.png"));
    EXPECT_EQ(mime::typeIdentifierForPath(folder), QStringLiteral("public.folder"));
    EXPECT_EQ(mime::mimeTypeForPath(folder), QStringLiteral("inode/directory"));
    EXPECT_TRUE(mime::conformsTo(QStringLiteral("public.folder"), QStringLiteral("public.item")));
    EXPECT_FALSE(mime::conformsTo(QStringLiteral("public.folder"), mime::kDataType));
}

TEST(MimeTypes, ExtensionsAndIdentifiersMapBothWays) {
    EXPECT_EQ(mime::typeIdentifierForExtension(QStringLiteral(".PNG")),
              QStringLiteral("public.png"));
    EXPECT_EQ(mime::typeIdentifierForExtension(QString()), mime::kDataType);
    EXPECT_EQ(mime::preferredExtension(QStringLiteral("public.jpeg")), QStringLiteral("jpeg"));
    EXPECT_EQ(mime::extensionsForTypeIdentifier(QStringLiteral("PUBLIC.JPEG")),
              (QStringList{QStringLiteral("jpeg"), QStringLiteral("jpg"), QStringLiteral("jpe")}));
    EXPECT_EQ(mime::preferredMimeType(QStringLiteral("com.apple.quicktime-movie")),
              QStringLiteral("video/quicktime"));
    EXPECT_EQ(mime::preferredMimeType(mime::kImageType), QString());
    EXPECT_EQ(mime::preferredMimeType(QStringLiteral("org.example.none")), QString());
    EXPECT_EQ(mime::typeIdentifierForMimeType(QStringLiteral("image/x-ms-bmp")),
              QStringLiteral("com.microsoft.bmp"));
    EXPECT_EQ(mime::mimeTypeForExtension(QStringLiteral("gif")), QStringLiteral("image/gif"));
    EXPECT_EQ(mime::mimeTypeForExtension(QString()), mime::kDefaultMimeType);
}

TEST(MimeTypes, ConformanceFollowsTheParentChains) {
    using mime::conformsTo;
    EXPECT_TRUE(conformsTo(QStringLiteral("public.heic"), QStringLiteral("public.heif-standard")));
    EXPECT_TRUE(conformsTo(QStringLiteral("com.apple.m4v-video"), QStringLiteral("public.mpeg-4")));
    EXPECT_TRUE(conformsTo(QStringLiteral("net.daringfireball.markdown"), mime::kPlainTextType));
    EXPECT_TRUE(conformsTo(QStringLiteral("public.zip-archive"), mime::kArchiveType));
    EXPECT_TRUE(conformsTo(QStringLiteral("public.png"), mime::kDataType));
    EXPECT_TRUE(mime::conformsToPdf(QStringLiteral("com.adobe.pdf")));
    EXPECT_FALSE(conformsTo(mime::kImageType, QStringLiteral("public.png")));
    EXPECT_FALSE(conformsTo(QStringLiteral("public.mp3"), mime::kMovieType));
    EXPECT_TRUE(conformsTo(QStringLiteral("dyn.ah62d4rv4ge80"), mime::kDataType));
    EXPECT_FALSE(conformsTo(QStringLiteral("dyn.ah62d4rv4ge80"), mime::kImageType));
    EXPECT_FALSE(conformsTo(QStringLiteral("org.example.unknown"), mime::kDataType));
}

TEST(MimeTypes, ContentDecidesForAFileWithoutAnExtension) {
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
    const QString path = test::writeFile(QStringLiteral("noext"), png);
    EXPECT_EQ(mime::mimeTypeForPath(path), mime::kDefaultMimeType);
    EXPECT_EQ(mime::mimeTypeForFileContent(path), QStringLiteral("image/png"));
    EXPECT_TRUE(mime::isImageMimeType(mime::mimeTypeForFileContent(path)));
    EXPECT_FALSE(mime::isImageMimeType(QStringLiteral("application/pdf")));
}

} // namespace
