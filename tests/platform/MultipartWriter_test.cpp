// The image hosts' multipart bodies: the exact bytes of both layouts, outside names that cannot
// break out of their quotes, and the streamed body against the one built in memory, including a
// file that shrinks after it was measured.

#include "TestEnvironment.h"
#include "platform/MultipartWriter.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <vector>

using namespace sv;

namespace {

QByteArray drain(const HttpBody& body) {
    QByteArray out;
    std::vector<char> buffer(7); // small reads cross every piece boundary
    for (;;) {
        auto n = body.stream()(buffer.data(), qint64(buffer.size()));
        if (!n || *n == 0)
            break;
        out.append(buffer.data(), *n);
    }
    return out;
}

QString writeFile(const QString& name, const QByteArray& data) {
    const QString path = test::home() + QLatin1Char('/') + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
    return path;
}

} // namespace

TEST(MultipartWriter, WritesBothLayoutsByteForByte) {
    const QString path = writeFile(QStringLiteral("a b.png"), "PNGDATA");
    struct Case {
        MultipartWriter::Layout layout;
        bool fields;
        QByteArray expected;
    } cases[] = {
        {MultipartWriter::Layout::Standard, true,
         "--B\r\nContent-Disposition: form-data; name=\"key\"\r\n\r\nK\r\n"
         "--B\r\nContent-Disposition: form-data; name=\"n\"\r\n\r\n2\r\n"
         "--B\r\nContent-Disposition: form-data; name=\"image\"; filename=\"a b.png\"\r\n"
         "Content-Type: image/png\r\n\r\nPNGDATA\r\n--B--\r\n"},
        // No parameters: the file part and the closing line only.
        {MultipartWriter::Layout::Standard, false,
         "--B\r\nContent-Disposition: form-data; name=\"image\"; filename=\"a b.png\"\r\n"
         "Content-Type: image/png\r\n\r\nPNGDATA\r\n--B--\r\n"},
        {MultipartWriter::Layout::LeadingBreak, true,
         "\r\n--B\r\nContent-Disposition: form-data; name=\"key\"\r\n\r\nK"
         "\r\n--B\r\nContent-Disposition: form-data; name=\"n\"\r\n\r\n2"
         "\r\n--B\r\nContent-Disposition: form-data; name=\"image\"; filename=\"a b.png\"\r\n"
         "Content-Type: image/png\r\n\r\nPNGDATA\r\n--B--\r\n"},
    };
    for (const Case& c : cases) {
        MultipartWriter w("B", c.layout);
        if (c.fields) {
            w.addField(QStringLiteral("key"), QStringLiteral("K"));
            w.addField(QStringLiteral("n"), QString::number(2));
        }
        w.addFile(QStringLiteral("image"), path, QStringLiteral("a b.png"),
                  QStringLiteral("image/png"));
        auto bytes = w.toBytes();
        ASSERT_TRUE(bytes);
        EXPECT_EQ(*bytes, c.expected);
        auto length = w.contentLength();
        ASSERT_TRUE(length);
        EXPECT_EQ(*length, c.expected.size());
        auto body = w.body();
        ASSERT_TRUE(body);
        EXPECT_EQ(*body->contentLength(), c.expected.size());
        EXPECT_EQ(drain(*body), c.expected);
    }
}

TEST(MultipartWriter, QuotesAndLineBreaksInNamesAreEscaped) {
    MultipartWriter w("B");
    w.addField(QStringLiteral("x\"\r\nX-Evil: 1"), QStringLiteral("v"));
    w.addFileData(QStringLiteral("f"), "d", QStringLiteral("a\"b\n.png"),
                  QStringLiteral("image/png"));
    const QByteArray bytes = *w.toBytes();
    EXPECT_TRUE(bytes.contains("name=\"x%22%0D%0AX-Evil: 1\"\r\n"));
    EXPECT_TRUE(bytes.contains("filename=\"a%22b%0A.png\"\r\n"));
    EXPECT_FALSE(bytes.contains("\nX-Evil"));
}

TEST(MultipartWriter, BoundariesAreFreshUpperCaseUuids) {
    const QByteArray a = MultipartWriter::generateBoundaryString();
    EXPECT_EQ(a.size(), 45);
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral(
                        "^Boundary-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(QString::fromLatin1(a))
                    .hasMatch());
    EXPECT_NE(a, MultipartWriter::generateBoundaryString());
    EXPECT_EQ(MultipartWriter::generateUuidBoundary().size(), 36);
    EXPECT_EQ(MultipartWriter("X").contentType(), QByteArray("multipart/form-data; boundary=X"));
}

TEST(MultipartWriter, AByteRangeIsSentAndAShrunkFileEndsWithAnError) {
    const QString path = writeFile(QStringLiteral("range.bin"), "0123456789");
    MultipartWriter w("B", MultipartWriter::Layout::LeadingBreak);
    w.addFile(QStringLiteral("chunk"), path, QStringLiteral("range.bin"),
              QStringLiteral("application/octet-stream"), 2, 5);
    EXPECT_TRUE(w.toBytes()->contains("\r\n\r\n23456\r\n--B--\r\n"));

    auto body = w.body();
    ASSERT_TRUE(body);
    QFile::resize(path, 4); // the range now runs past the end
    std::vector<char> buffer(1024);
    bool failed = false;
    for (int i = 0; i < 100 && !failed; ++i) {
        auto n = body->stream()(buffer.data(), qint64(buffer.size()));
        ASSERT_TRUE(!n || *n > 0) << "the body ended short without an error";
        failed = !n;
    }
    EXPECT_TRUE(failed);
    // Measured afresh, the range no longer fits.
    EXPECT_FALSE(w.contentLength());
}
