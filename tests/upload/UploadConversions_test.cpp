#include "TestEnvironment.h"
#include "upload/UploadConversions.h"
#include "HeicFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::conversions;
using sv::test::writeHeic;

namespace {

// 64 x 32: red on the left half, blue on the right.
QImage twoHalves() {
    QImage image(64, 32, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, x < 32 ? QColor(255, 0, 0) : QColor(0, 0, 255));
    return image;
}

bool near(const QColor& actual, const QColor& expected) {
    const int tolerance = 48;
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

::testing::AssertionResult isJpegOfSize(const QString& path, int width, int height) {
    const QByteArray bytes = test::readFile(path);
    if (!bytes.startsWith(QByteArray("\xFF\xD8\xFF", 3)))
        return ::testing::AssertionFailure() << "no JPEG signature in " << path.toStdString();
    const QImage image = QImage::fromData(bytes, "JPEG");
    if (image.size() != QSize(width, height))
        return ::testing::AssertionFailure() << "size " << image.width() << "x" << image.height();
    return ::testing::AssertionSuccess();
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// --- HEIC to JPEG ---

TEST(HeicToJpeg, WritesAJpegOfThePrimaryImage) {
    const QString folder = test::makeFolder(QStringLiteral("heic"));
    const QString source = folder + QStringLiteral("/photo.HEIC");
    ASSERT_TRUE(writeHeic(source, twoHalves()));
    const QString output = folder + QStringLiteral("/photo.jpg");

    ASSERT_TRUE(heicToJpeg(source, output));
    EXPECT_TRUE(isJpegOfSize(output, 64, 32));
    const QImage jpeg(output);
    EXPECT_TRUE(near(jpeg.pixelColor(8, 16), QColor(255, 0, 0)));
    EXPECT_TRUE(near(jpeg.pixelColor(56, 16), QColor(0, 0, 255)));
    // Only the result is left behind, no temporary file.
    EXPECT_EQ(entriesOf(folder),
              (QStringList{QStringLiteral("photo.HEIC"), QStringLiteral("photo.jpg")}));
}

TEST(HeicToJpeg, AppliesTheStoredRotation) {
    const QString folder = test::makeFolder(QStringLiteral("heic"));
    const QString source = folder + QStringLiteral("/rotated.heic");
    ASSERT_TRUE(writeHeic(source, twoHalves(), heif_orientation_rotate_90_cw));
    const QString output = folder + QStringLiteral("/rotated.jpg");

    ASSERT_TRUE(heicToJpeg(source, output));
    // Turned a quarter clockwise, the left (red) half is on top.
    EXPECT_TRUE(isJpegOfSize(output, 32, 64));
    const QImage jpeg(output);
    EXPECT_TRUE(near(jpeg.pixelColor(16, 8), QColor(255, 0, 0)));
    EXPECT_TRUE(near(jpeg.pixelColor(16, 56), QColor(0, 0, 255)));
}

TEST(HeicToJpeg, TransparentAreasBecomeWhite) {
    QImage image(32, 32, QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            image.setPixelColor(x, y, x < 16 ? QColor(255, 0, 0) : QColor(0, 0, 0, 0));
    const QString folder = test::makeFolder(QStringLiteral("heic"));
    const QString source = folder + QStringLiteral("/alpha.heic");
    ASSERT_TRUE(writeHeic(source, image));

    ASSERT_TRUE(heicToJpeg(source, folder + QStringLiteral("/alpha.jpg")));
    const QImage jpeg(folder + QStringLiteral("/alpha.jpg"));
    EXPECT_TRUE(near(jpeg.pixelColor(4, 16), QColor(255, 0, 0)));
    EXPECT_TRUE(near(jpeg.pixelColor(28, 16), QColor(255, 255, 255)));
}

TEST(HeicToJpeg, ReplacesAnEarlierResultWhole) {
    const QString folder = test::makeFolder(QStringLiteral("heic"));
    const QString source = folder + QStringLiteral("/photo.heic");
    ASSERT_TRUE(writeHeic(source, twoHalves()));
    const QString output =
        test::writeFile(QStringLiteral("heic/photo.jpg"), QByteArray(200000, 'x'));

    ASSERT_TRUE(heicToJpeg(source, output));
    EXPECT_TRUE(isJpegOfSize(output, 64, 32));
    EXPECT_LT(QFileInfo(output).size(), 200000);
}

TEST(HeicToJpeg, AnUnreadableImageIsReportedAndWritesNothing) {
    const QString folder = test::makeFolder(QStringLiteral("heic"));
    const QString garbage =
        test::writeFile(QStringLiteral("heic/garbage.heic"), QByteArray("not an image at all"));
    ASSERT_TRUE(writeHeic(folder + QStringLiteral("/full.heic"), twoHalves()));
    const QByteArray full = test::readFile(folder + QStringLiteral("/full.heic"));
    const QString cut =
        test::writeFile(QStringLiteral("heic/cut.heic"), full.left(full.size() / 2));

    for (const QString& source : {garbage, cut, folder + QStringLiteral("/missing.heic")}) {
        SCOPED_TRACE(source.toStdString());
        const QString output = folder + QStringLiteral("/out.jpg");
        const Status status = heicToJpeg(source, output);
        ASSERT_FALSE(status);
        EXPECT_EQ(status.error().code, kUnreadableImage);
        EXPECT_FALSE(status.error().message.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(output));
    }
}

TEST(HeicToJpeg, AFailedWriteIsAnErrorAndLeavesNoFileUnderTheName) {
    const QString folder = test::makeFolder(QStringLiteral("heic"));
    const QString source = folder + QStringLiteral("/photo.heic");
    ASSERT_TRUE(writeHeic(source, twoHalves()));

    // A folder that does not exist, and a name taken by a folder (rename cannot replace it).
    const QString missingFolder = folder + QStringLiteral("/nowhere/photo.jpg");
    const QString taken = test::makeFolder(QStringLiteral("heic/taken.jpg"));
    test::writeFile(QStringLiteral("heic/taken.jpg/keep"), "kept");
    for (const QString& output : {missingFolder, taken}) {
        SCOPED_TRACE(output.toStdString());
        const Status status = heicToJpeg(source, output);
        ASSERT_FALSE(status);
        EXPECT_EQ(status.error().code, kWriteFailed);
        EXPECT_TRUE(status.error().message.contains(output));
        EXPECT_FALSE(QFileInfo(output).isFile());
    }
    EXPECT_EQ(test::readFile(taken + QStringLiteral("/keep")), QByteArray("kept"));
    // No temporary file is left beside the target.
    EXPECT_EQ(entriesOf(folder),
              (QStringList{QStringLiteral("photo.heic"), QStringLiteral("taken.jpg")}));
}

// --- Markdown ---

TEST(MarkdownToHtml, RendersGitHubFlavouredExtensions) {
    const QString markdown = QStringLiteral("# Title\n\n"
                                            "| a | b |\n|---|---|\n| 1 | 2 |\n\n"
                                            "~~gone~~ and www.example.com\n\n"
                                            "- [x] done\n- [ ] open\n");
    const Result<QString> html = markdownToHtml(markdown);
    ASSERT_TRUE(html);
    EXPECT_TRUE(html->contains(QStringLiteral("<h1>Title</h1>")));
    EXPECT_TRUE(html->contains(QStringLiteral("<table>")));
    EXPECT_TRUE(html->contains(QStringLiteral("<td>2</td>")));
    EXPECT_TRUE(html->contains(QStringLiteral("<del>gone</del>")));
    EXPECT_TRUE(html->contains(QStringLiteral("<a href=\"http://www.example.com\">")));
    EXPECT_TRUE(
        html->contains(QStringLiteral("<input type=\"checkbox\" checked=\"\" disabled=\"\" />")));
    EXPECT_TRUE(html->contains(QStringLiteral("<input type=\"checkbox\" disabled=\"\" />")));
}

TEST(MarkdownToHtml, RawHtmlAndScriptLinksDoNotReachThePage) {
    const QString markdown = QStringLiteral(
        "<script>alert('block')</script>\n\n"
        "Text with <script>alert('inline')</script> and <img src=x onerror=alert(1)>.\n\n"
        "[click](javascript:alert('link'))\n\n"
        "Code: `<script>alert('code')</script>`\n");
    const Result<QString> html = markdownToHtml(markdown);
    ASSERT_TRUE(html);
    EXPECT_FALSE(html->contains(QStringLiteral("<script"), Qt::CaseInsensitive));
    EXPECT_FALSE(html->contains(QStringLiteral("<img"), Qt::CaseInsensitive));
    EXPECT_FALSE(html->contains(QStringLiteral("javascript:"), Qt::CaseInsensitive));
    // Shown as text where the author wrote it as code.
    EXPECT_TRUE(
        html->contains(QStringLiteral("<code>&lt;script&gt;alert('code')&lt;/script&gt;</code>")));
}

TEST(MarkdownToHtml, KeepsNonAsciiTextAndCopesWithEmptyInput) {
    const Result<QString> html = markdownToHtml(QStringLiteral("Grüße, 東京 & <b>"));
    ASSERT_TRUE(html);
    EXPECT_TRUE(html->contains(QStringLiteral("Grüße, 東京 &amp; ")));
    const Result<QString> empty = markdownToHtml(QString());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
}

TEST(ReadTextDetectingEncoding, DecodesEachKnownForm) {
    const QString text = QStringLiteral("Grüße € 東京");
    const auto utf16 = [&](bool bigEndian) {
        QByteArray bytes;
        for (const QChar c : text) {
            const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
            bytes.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
        }
        return bytes;
    };
    QByteArray utf32le;
    for (const uint c : text.toUcs4())
        for (int i = 0; i < 4; ++i)
            utf32le.append(char((c >> (8 * i)) & 0xFF));

    const struct {
        const char* name;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"utf-8", text.toUtf8(), text},
        {"utf-8 with mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), text},
        {"utf-16le", QByteArray("\xFF\xFE", 2) + utf16(false), text},
        {"utf-16be", QByteArray("\xFE\xFF", 2) + utf16(true), text},
        {"utf-32le", QByteArray("\xFF\xFE\x00\x00", 4) + utf32le, text},
        {"windows-1252", QByteArray("caf\xE9 \x80 \x93q\x94 \x81"),
         QStringLiteral("café € “q” \u0081")},
        {"latin-1 byte that breaks utf-8", QByteArray("na\xEFve\n"), QStringLiteral("naïve\n")},
        {"empty", QByteArray(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = test::writeFile(QStringLiteral("text/%1.md").arg(c.name), c.bytes);
        const Result<QString> read = readTextDetectingEncoding(path);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, c.expected);
    }
}

TEST(ReadTextDetectingEncoding, AMissingFileIsAnError) {
    const Result<QString> read = readTextDetectingEncoding(test::home() + QStringLiteral("/no.md"));
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().code, kUnreadableFile);
    EXPECT_TRUE(read.error().message.contains(QStringLiteral("no.md")));
}

// --- The login shell's PATH ---

TEST(PathFromLoginShellOutput, TakesTheLastLineAndOnlyAbsoluteFolders) {
    const QString fallback = QStringLiteral("/fallback/bin:relative::/usr/bin");
    const struct {
        const char* name;
        QByteArray output;
        QString expected;
    } cases[] = {
        {"plain", "/usr/local/bin:/usr/bin:/bin\n", QStringLiteral("/usr/local/bin:/usr/bin:/bin")},
        {"banner lines first", "Welcome to the machine\nLast login: Mon\n/opt/x/bin:/usr/bin\n\n",
         QStringLiteral("/opt/x/bin:/usr/bin")},
        {"carriage returns and spaces", "  /a/bin:/b/bin \r\n", QStringLiteral("/a/bin:/b/bin")},
        {"empty and relative entries", "/usr/bin::./bin:bin:/bin:\n",
         QStringLiteral("/usr/bin:/bin")},
        {"empty output", "", QStringLiteral("/fallback/bin:/usr/bin")},
        {"only blank lines", "\n  \n\r\n", QStringLiteral("/fallback/bin:/usr/bin")},
        {"last line is not a PATH", "/usr/bin:/bin\nGoodbye\n",
         QStringLiteral("/fallback/bin:/usr/bin")},
        {"only relative entries", ".:bin\n", QStringLiteral("/fallback/bin:/usr/bin")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pathFromLoginShellOutput(c.output, fallback), c.expected);
    }
}

TEST(ShellPathFromLoginShell, ReadsThePathOfTheUsersLoginProfile) {
    qunsetenv("SV_LOGIN_SHELL_PATH");
    // The test HOME's profile speaks before it sets PATH, as many profiles do.
    test::writeFile(QStringLiteral(".bash_profile"),
                    "echo 'Welcome to the test machine'\n"
                    "echo 'something on stderr' >&2\n"
                    "export PATH=\"/opt/sv-probe/bin:relative/bin::$PATH\"\n");
    const QString path = shellPathFromLoginShell();
    EXPECT_TRUE(path.startsWith(QStringLiteral("/opt/sv-probe/bin:"))) << path.toStdString();
    EXPECT_FALSE(path.contains(QStringLiteral("relative")));
    EXPECT_FALSE(path.contains(QStringLiteral("::")));
}

TEST(ShellPathFromLoginShell, TheEnvironmentOverrideComesFirst) {
    qputenv("SV_LOGIN_SHELL_PATH", "/override/bin:relative:/usr/bin");
    EXPECT_EQ(shellPathFromLoginShell(), QStringLiteral("/override/bin:/usr/bin"));
    qunsetenv("SV_LOGIN_SHELL_PATH");
}

// --- markitdown ---

class Markitdown : public ::testing::Test {
protected:
    void SetUp() override {
        m_bin = test::makeFolder(QStringLiteral("fake-bin"));
        // Prints the input file; a name containing "fail" fails after some output.
        const QString script = test::writeFile(
            QStringLiteral("fake-bin/markitdown"),
            "#!/bin/sh\n"
            "case \"$1\" in *fail*) echo 'half a document'; echo 'conversion broke' >&2; exit 3;; "
            "esac\n"
            "cat \"$1\"\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        usePath(m_bin + QStringLiteral(":/usr/bin:/bin"));
        m_folder = test::makeFolder(QStringLiteral("docs"));
    }
    void TearDown() override { qunsetenv("SV_LOGIN_SHELL_PATH"); }

    static void usePath(const QString& path) {
        qputenv("SV_LOGIN_SHELL_PATH", QFile::encodeName(path));
    }
    QString document(const QString& name, const QByteArray& content) {
        return test::writeFile(QStringLiteral("docs/") + name, content);
    }

    QString m_bin;
    QString m_folder;
};

TEST_F(Markitdown, WritesTheProgramsOutputAndItsExitStatus) {
    EXPECT_TRUE(isCommandAvailable(QStringLiteral("markitdown")));
    const QString input = document(QStringLiteral("report.docx"), "# Report\n\nBody text\n");
    const QString output = m_folder + QStringLiteral("/report.md");

    const Result<int> exit = runMarkitdown(input, output);
    ASSERT_TRUE(exit) << exit.error().message.toStdString();
    EXPECT_EQ(*exit, 0);
    EXPECT_EQ(test::readFile(output), QByteArray("# Report\n\nBody text\n"));
}

TEST_F(Markitdown, ASecondRunLeavesNoTailOfTheFirst) {
    const QString output = m_folder + QStringLiteral("/report.md");
    ASSERT_TRUE(
        runMarkitdown(document(QStringLiteral("long.docx"), QByteArray(5000, 'L')), output));
    const Result<int> exit =
        runMarkitdown(document(QStringLiteral("short.docx"), "short\n"), output);
    ASSERT_TRUE(exit);
    EXPECT_EQ(*exit, 0);
    EXPECT_EQ(test::readFile(output), QByteArray("short\n"));
}

TEST_F(Markitdown, AFailingConversionGivesItsExitStatus) {
    const QString output = m_folder + QStringLiteral("/fail.md");
    const Result<int> exit = runMarkitdown(document(QStringLiteral("fail.pptx"), "x"), output);
    ASSERT_TRUE(exit);
    EXPECT_EQ(*exit, 3);
}

TEST_F(Markitdown, AMissingProgramIsNotAvailableAndCannotRun) {
    usePath(test::makeFolder(QStringLiteral("empty-bin")));
    EXPECT_FALSE(isCommandAvailable(QStringLiteral("markitdown")));
    EXPECT_FALSE(isCommandAvailable(QString()));
    const Result<int> exit =
        runMarkitdown(document(QStringLiteral("a.xlsx"), "x"), m_folder + QStringLiteral("/a.md"));
    ASSERT_TRUE(exit);
    EXPECT_NE(*exit, 0); // env reports 127
}

TEST_F(Markitdown, AnOutputThatCannotBeWrittenIsAnError) {
    const QString output = m_folder + QStringLiteral("/missing-folder/report.md");
    const Result<int> exit = runMarkitdown(document(QStringLiteral("r.docx"), "x"), output);
    ASSERT_FALSE(exit);
    EXPECT_EQ(exit.error().code, kWriteFailed);
    EXPECT_FALSE(QFileInfo::exists(output));
}

// --- The image optimiser ---

namespace {

// Optimises by copying the file beside itself.
class CopyingClop : public ClopClient {
public:
    bool waitUntilAvailable(int) override { return true; }
    Result<ClopResult> optimise(const QString& path) override {
        const QString copy = path + QStringLiteral(".opt");
        QFile::copy(path, copy);
        return ClopResult{copy, QFileInfo(path).size(), QFileInfo(copy).size()};
    }
};

} // namespace

TEST(ClopClient, TheDefaultAnswersNotAvailable) {
    const auto clop = ClopClient::shared();
    ASSERT_TRUE(clop);
    EXPECT_FALSE(clop->waitUntilAvailable(5));
    const Result<ClopResult> result = clop->optimise(QStringLiteral("/tmp/x.png"));
    ASSERT_FALSE(result);
    EXPECT_FALSE(result.error().message.isEmpty());
}

TEST(ClopClient, ARegisteredClientIsSharedUntilReset) {
    const auto fake = std::make_shared<CopyingClop>();
    ClopClient::setShared(fake);
    EXPECT_EQ(ClopClient::shared(), fake);
    const QString image = test::writeFile(QStringLiteral("img.png"), "pixels");
    const Result<ClopResult> result = ClopClient::shared()->optimise(image);
    ASSERT_TRUE(result);
    EXPECT_EQ(test::readFile(result->path), QByteArray("pixels"));

    ClopClient::setShared(nullptr);
    EXPECT_NE(ClopClient::shared(), fake);
    EXPECT_FALSE(ClopClient::shared()->waitUntilAvailable(5));
}
