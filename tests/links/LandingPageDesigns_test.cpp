// The built-in landing-page designs and the stored choice of design: every template fills
// completely and safely, and custom designs, names and overrides resolve as the settings say.
#include "TestEnvironment.h"
#include "links/VXLandingPageService.h"
#include "platform/UserDefaults.h"
#include "upload/LandingPageFiller.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace sv;

namespace {

LandingPageInput hostileInput(const QString& html, bool encrypted) {
    const QString upload = QDir::homePath() + QStringLiteral("/upload.bin");
    QFile file(upload);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(179200, 'x'));
    file.close();
    LandingPageInput in;
    in.templateHtml = html;
    in.baseName = QStringLiteral("x\"><b>");
    in.extension = encrypted ? QStringLiteral("txt.enc") : QStringLiteral("txt");
    in.fileToUpload = upload;
    in.typeIdentifier = QStringLiteral("public.plain-text");
    in.path = QStringLiteral("/box/x\"><b>.txt");
    in.landingPageUrl = QStringLiteral("https://example.com/x%22%3E%3Cb%3E");
    in.previewUrl = in.landingPageUrl + QStringLiteral("/x%22%3E%3Cb%3E.txt");
    in.mediaSource = in.previewUrl;
    in.imageSource = in.previewUrl;
    in.encrypted = encrypted;
    return in;
}

} // namespace

TEST(LandingPageDesigns, EveryTemplateFillsCompletelyAndEscapesTheName) {
    QSet<QString> distinct;
    for (qint64 n = 1; n <= 15; ++n) {
        SCOPED_TRACE(n);
        const QString html = VXLandingPageService::htmlForTemplate(n);
        ASSERT_FALSE(html.isEmpty());
        distinct.insert(html);
        // The decryption script drives this element: every design serves encrypted uploads.
        EXPECT_TRUE(html.contains(QStringLiteral("id=\"download-button\"")));
        for (const char* placeholder :
             {"__FILENAME__", "__FILESIZE__", "__FILETYPE__", "__SHAREDATE__", "__UNIXSHAREDATE__",
              "__PATH__", "__PREVIEWURL__", "__LANDINGPAGEURL__", "__PREVIEW__"})
            EXPECT_TRUE(html.contains(QLatin1String(placeholder))) << placeholder;

        for (const bool encrypted : {false, true}) {
            const QString page = LandingPageFiller::fill(hostileInput(html, encrypted));
            EXPECT_FALSE(page.contains(QRegularExpression(QStringLiteral("__[A-Z]+__"))));
            EXPECT_FALSE(page.contains(QStringLiteral("<b>")));
            EXPECT_TRUE(page.contains(QStringLiteral("x&quot;&gt;&lt;b&gt;.txt")));
            EXPECT_TRUE(page.contains(QStringLiteral("175 KB")));
            EXPECT_EQ(page.contains(QStringLiteral("<div id='encryption-notice'>")), encrypted);
        }
    }
    EXPECT_EQ(distinct.size(), 15);
    for (const qint64 outside : {0, 16, -1})
        EXPECT_TRUE(VXLandingPageService::htmlForTemplate(outside).isEmpty()) << outside;
}

TEST(LandingPageDesigns, CustomDesignsNamesAndPaths) {
    const QString blank = VXLandingPageService::customLandingPageWithType(3);
    ASSERT_FALSE(blank.isEmpty());
    EXPECT_TRUE(blank.contains(QStringLiteral("download-button")));
    EXPECT_EQ(VXLandingPageService::customLandingPage(), blank);

    EXPECT_TRUE(VXLandingPageService::path().endsWith(QStringLiteral("/CustomLandingPage.html")));
    EXPECT_EQ(VXLandingPageService::pathWithType(0), VXLandingPageService::path());
    EXPECT_TRUE(VXLandingPageService::pathWithType(3).endsWith(
        QStringLiteral("/CustomLandingPage-3.html")));
    EXPECT_TRUE(VXLandingPageService::previewImagePathForCustomLandingPage(0).endsWith(
        QStringLiteral("/CustomLandingPage-0-preview.png")));

    VXLandingPageService::saveCustomLandingPage(QStringLiteral("<p>two ü</p>"), 2);
    EXPECT_EQ(VXLandingPageService::customLandingPageWithType(2), QStringLiteral("<p>two ü</p>"));
    EXPECT_EQ(VXLandingPageService::customLandingPage(), blank);

    EXPECT_EQ(VXLandingPageService::nameForCustomLandingPageType(2),
              QStringLiteral("Custom Design 3"));
    VXLandingPageService::setName(QString(), 2);
    EXPECT_EQ(VXLandingPageService::nameForCustomLandingPageType(2),
              QStringLiteral("Custom Design 3"));
    VXLandingPageService::setName(QStringLiteral("Clients"), 2);
    EXPECT_EQ(VXLandingPageService::nameForCustomLandingPageType(2), QStringLiteral("Clients"));
}

TEST(LandingPageDesigns, ConnectionOverrideWinsOverTheGlobalChoice) {
    VXLandingPageService::setLandingPageType(7);
    VXLandingPageService::setCustomLandingPageType(0);
    VXLandingPageService::setLandingPageType(0, QStringLiteral("C1"));
    VXLandingPageService::setCustomLandingPageType(2, QStringLiteral("C1"));
    EXPECT_EQ(VXLandingPageService::getLandingPageTypeForConnection(QStringLiteral("C2")), 7);
    EXPECT_EQ(VXLandingPageService::getLandingPageTypeForConnection(QStringLiteral("C1")), 0);
    EXPECT_EQ(VXLandingPageService::getCustomLandingPageType(QStringLiteral("C1")), 2);
    EXPECT_EQ(VXLandingPageService::getCustomLandingPageType(QStringLiteral("C2")), 0);
    UserDefaults::standard().remove(QStringLiteral("LandingPageType"));
    EXPECT_EQ(VXLandingPageService::getLandingPageType(), 0);
}
