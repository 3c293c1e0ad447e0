#include "TestEnvironment.h"
#include "store/services/PDFHelper.h"

#include <QBuffer>
#include <QImageReader>
#include <gtest/gtest.h>

using namespace sv;

namespace {

struct PdfPage {
    QByteArray mediaBox; // "0 0 842 595"
    QByteArray content;  // page drawing operators
};

// A minimal, valid PDF with a correct cross-reference table.
QByteArray makePdf(const QList<PdfPage>& pages) {
    QList<QByteArray> objects;
    QByteArray kids;
    for (int i = 0; i < pages.size(); ++i)
        kids += QByteArray::number(3 + 2 * i) + " 0 R ";
    objects.append("<< /Type /Catalog /Pages 2 0 R >>");
    objects.append("<< /Type /Pages /Kids [" + kids + "] /Count " +
                   QByteArray::number(pages.size()) + " >>");
    for (int i = 0; i < pages.size(); ++i) {
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [" + pages[i].mediaBox +
                       "] /Contents " + QByteArray::number(4 + 2 * i) + " 0 R /Resources << >> >>");
        objects.append("<< /Length " + QByteArray::number(pages[i].content.size()) +
                       " >>\nstream\n" + pages[i].content + "\nendstream");
    }
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// The left half of the page painted red; the rest is paper.
PdfPage halfRedPage(int width, int height) {
    return {"0 0 " + QByteArray::number(width) + ' ' + QByteArray::number(height),
            "1 0 0 rg 0 0 " + QByteArray::number(width / 2) + ' ' + QByteArray::number(height) +
                " re f"};
}

QString writePdf(const QString& name, const QList<PdfPage>& pages) {
    return test::writeFile(QStringLiteral("pdf/") + name, makePdf(pages));
}

const QSizeF kPreviewSize(500, 500);

} // namespace

TEST(PDFHelper, ScalesThePageToFitKeepingItsProportions) {
    struct Case {
        int width, height;
        QSize expected;
    };
    const Case cases[] = {
        {842, 595, QSize(500, 353)}, // landscape A4: 500 wide, 353.3 cut to 353
        {612, 792, QSize(386, 500)}, // portrait letter
        {10, 20, QSize(250, 500)},   // small pages are scaled up
        {500, 500, QSize(500, 500)},
    };
    for (const Case& c : cases) {
        const QString path = writePdf(QStringLiteral("page-%1x%2.pdf").arg(c.width).arg(c.height),
                                      {halfRedPage(c.width, c.height)});
        const QImage preview = PDFHelper::generatePDFPreviewFrom(path, 0, kPreviewSize);
        ASSERT_FALSE(preview.isNull()) << c.width << "x" << c.height;
        EXPECT_EQ(preview.size(), c.expected) << c.width << "x" << c.height;
        EXPECT_EQ(preview.format(), QImage::Format_RGBA8888);
    }
}

TEST(PDFHelper, DrawsThePageOnWhitePaper) {
    const QString path = writePdf(QStringLiteral("colours.pdf"), {halfRedPage(842, 595)});
    const QImage preview = PDFHelper::generatePDFPreviewFrom(path, 0, kPreviewSize);
    ASSERT_FALSE(preview.isNull());
    const QColor left = preview.pixelColor(100, 176);
    const QColor right = preview.pixelColor(400, 176);
    EXPECT_GT(left.red(), 240);
    EXPECT_LT(left.green(), 20);
    EXPECT_EQ(right, QColor(Qt::white));
    EXPECT_EQ(right.alpha(), 255);
}

TEST(PDFHelper, RendersThePageAtTheIndex) {
    const QString path =
        writePdf(QStringLiteral("two-pages.pdf"), {halfRedPage(842, 595), halfRedPage(612, 792)});
    EXPECT_EQ(PDFHelper::generatePDFPreviewFrom(path, 1, kPreviewSize).size(), QSize(386, 500));
}

TEST(PDFHelper, GivesNoPreviewWhenThereIsNoPageToDraw) {
    const QString good = writePdf(QStringLiteral("good.pdf"), {halfRedPage(842, 595)});
    const QString garbage = test::writeFile(QStringLiteral("pdf/garbage.pdf"), "not a pdf at all");
    QByteArray truncatedBytes = makePdf({halfRedPage(842, 595)});
    truncatedBytes.truncate(40);
    const QString truncated = test::writeFile(QStringLiteral("pdf/truncated.pdf"), truncatedBytes);
    struct Case {
        const char* what;
        QString path;
        int page;
        QSizeF size;
    };
    const Case cases[] = {
        {"page past the end", good, 1, kPreviewSize},
        {"negative page", good, -1, kPreviewSize},
        {"no maximum size", good, 0, QSizeF(0, 0)},
        {"missing file", test::home() + QStringLiteral("/pdf/none.pdf"), 0, kPreviewSize},
        {"not a PDF", garbage, 0, kPreviewSize},
        {"truncated", truncated, 0, kPreviewSize},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(PDFHelper::generatePDFPreviewFrom(c.path, c.page, c.size).isNull()) << c.what;
}

TEST(PDFHelper, AnEmptyMediaBoxIsDrawnAtLetterSizeAsPdfViewersShowIt) {
    const QString path = writePdf(QStringLiteral("empty-box.pdf"), {{"0 0 0 0", ""}});
    EXPECT_EQ(PDFHelper::generatePDFPreviewFrom(path, 0, kPreviewSize).size(), QSize(386, 500));
}

TEST(PDFHelper, EncodesImagesAsDataUris) {
    QImage image(40, 30, QImage::Format_RGBA8888);
    image.fill(QColor(10, 120, 200));
    struct Case {
        BitmapFileType type;
        const char* prefix;
        const char* decodedFormat;
    };
    const Case cases[] = {
        {BitmapFileType::PNG, "data:image/png;base64,", "png"},
        {BitmapFileType::JPEG, "data:image/jpeg;base64,", "jpeg"},
        // Every type but PNG is labelled image/jpeg.
        {BitmapFileType::BMP, "data:image/jpeg;base64,", "bmp"},
    };
    for (const Case& c : cases) {
        const std::optional<QString> uri = PDFHelper::base64EncodedImage(image, c.type);
        ASSERT_TRUE(uri.has_value()) << c.prefix;
        ASSERT_TRUE(uri->startsWith(QLatin1String(c.prefix))) << uri->left(40).toStdString();
        const QByteArray base64 = uri->mid(qsizetype(strlen(c.prefix))).toLatin1();
        EXPECT_FALSE(base64.contains('\n'));
        QByteArray bytes = QByteArray::fromBase64(base64);
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        EXPECT_EQ(reader.format(), QByteArray(c.decodedFormat));
        EXPECT_EQ(reader.read().size(), QSize(40, 30));
    }
    EXPECT_FALSE(PDFHelper::base64EncodedImage(QImage(), BitmapFileType::JPEG).has_value());
}

TEST(PDFHelper, APreviewBecomesAJpegDataUri) {
    const QString path = writePdf(QStringLiteral("landing.pdf"), {halfRedPage(842, 595)});
    const std::optional<QString> uri = PDFHelper::base64EncodedImage(
        PDFHelper::generatePDFPreviewFrom(path, 0, kPreviewSize), BitmapFileType::JPEG);
    ASSERT_TRUE(uri.has_value());
    EXPECT_TRUE(uri->startsWith(QStringLiteral("data:image/jpeg;base64,/9j/")));
}
