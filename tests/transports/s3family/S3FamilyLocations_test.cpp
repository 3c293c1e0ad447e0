// Object keys, links and the landing page's file addresses per type and addressing style.
#include "transports/QtPrinters.h"
#include "transports/s3family/S3FamilyLocations.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

S3FamilySetup setupFor(const char* type, const char* bucket, bool pathStyle,
                       const char* alias = "") {
    ConnectionFields f;
    f.s3Bucket = QString::fromLatin1(bucket);
    f.s3Region = QStringLiteral("s3.amazonaws.com");
    f.customs3Server = QStringLiteral("store.example.com");
    f.s3PathStyle = pathStyle;
    f.s3Ssl = true;
    f.s3Alias = QString::fromLatin1(alias);
    auto s = S3FamilySetup::resolve(QString::fromLatin1(type), f);
    EXPECT_TRUE(s.ok());
    return s.ok() ? *s : S3FamilySetup();
}

S3FamilyNames names(bool landingPage, const char* key = "") {
    return S3FamilyNames{QStringLiteral("shot"), QStringLiteral("png"), QStringLiteral("page"),
                         landingPage, QString::fromLatin1(key)};
}

} // namespace

TEST(S3FamilyLocations, PlainUploadUsesThePrefixedKey) {
    const auto l = S3FamilyLocations::make(setupFor("s3", "bkt/2024", false), names(false));
    EXPECT_EQ(l.objectKey, QStringLiteral("2024/shot.png"));
    EXPECT_EQ(l.plainLink, QStringLiteral("https://bkt.s3.amazonaws.com/2024/shot.png"));
    EXPECT_EQ(l.fileKey(false), l.objectKey);

    S3FamilyNames bare = names(false);
    bare.extension.clear();
    EXPECT_EQ(S3FamilyLocations::make(setupFor("s3", "bkt", false), bare).objectKey,
              QStringLiteral("shot"));
}

struct PageCase {
    const char* type;
    const char* bucket;
    bool pathStyle;
    const char* alias;
    const char* pageKey;
    const char* fileKey;
    const char* pageLink;
    const char* directLink;
    const char* pagePath;
};

TEST(S3FamilyLocations, LandingPageKeysAndLinksPerType) {
    const PageCase cases[] = {
        {"s3", "bkt", false, "", "page", "page/shot.png", "https://bkt.s3.amazonaws.com/page",
         "https://bkt.s3.amazonaws.com/page/shot.png", "/page/shot.png"},
        {"s3", "bkt/p", true, "", "p/page", "p/page/shot.png",
         "https://s3.amazonaws.com/bkt/p/page", "https://s3.amazonaws.com/bkt/p/page/shot.png",
         "/bkt/p/page/shot.png"},
        // The alias keeps the scheme the connection's SSL asks for.
        {"s3", "bkt", true, "cdn.example.com", "page", "page/shot.png",
         "https://cdn.example.com/page", "https://cdn.example.com/page/shot.png",
         "https://cdn.example.com/page/shot.png"},
        {"minio", "bkt", true, "", "page.html", "page/shot.png",
         "https://store.example.com/bkt/page.html", "https://store.example.com/bkt/page/shot.png",
         "/bkt/page/shot.png"},
        {"minio", "bkt", true, "https://cdn.example.com/bkt/", "page.html", "page/shot.png",
         "https://cdn.example.com/bkt/page.html", "https://cdn.example.com/bkt/page/shot.png",
         "https://cdn.example.com/bkt/page/shot.png"},
        {"minio", "bkt", true, "https://cdn.example.com", "page.html", "page/shot.png",
         "https://cdn.example.com/page.html", "https://cdn.example.com/page/shot.png",
         "/page/shot.png"},
        // MEGA keeps the file in a folder named like its page object.
        {"mega", "bkt", false, "tenant", "page.html", "page.html/shot.png",
         "https://s3.g.s4.mega.io/tenant/bkt/page.html",
         "https://s3.g.s4.mega.io/tenant/bkt/page.html/shot.png", "/tenant/bkt/page.html/shot.png"},
        {"mega", "bkt", false, "", "page.html", "page.html/shot.png",
         "https://s3.g.s4.mega.io/bkt/page.html", "https://s3.g.s4.mega.io/bkt/page.html/shot.png",
         "/bkt/page.html/shot.png"},
        {"scaleway", "bkt", false, "", "page", "page/shot.png",
         "https://store.example.com/bkt/page", "https://store.example.com/bkt/page/shot.png",
         "page/shot.png"},
        {"contabo", "bkt", false, "https://eu2.contabostorage.com/tenant:bkt", "page",
         "page/shot.png", "https://eu2.contabostorage.com/tenant:bkt/page",
         "https://eu2.contabostorage.com/tenant:bkt/page/shot.png",
         "https://eu2.contabostorage.com/tenant:bkt/page/shot.png"},
        {"contabo", "bkt", false, "", "page", "page/shot.png", "https://s3.amazonaws.com/bkt/page",
         "https://s3.amazonaws.com/bkt/page/shot.png", "/bkt/page/shot.png"},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.alias);
        const auto l =
            S3FamilyLocations::make(setupFor(c.type, c.bucket, c.pathStyle, c.alias), names(true));
        EXPECT_EQ(l.pageKey, QString::fromLatin1(c.pageKey));
        EXPECT_EQ(l.fileKeyWithPage, QString::fromLatin1(c.fileKey));
        EXPECT_EQ(l.fileKey(true), l.fileKeyWithPage);
        EXPECT_EQ(l.pageLink, QString::fromLatin1(c.pageLink));
        EXPECT_EQ(l.directLink, QString::fromLatin1(c.directLink));
        EXPECT_EQ(l.pagePath, QString::fromLatin1(c.pagePath));
    }
}

TEST(S3FamilyLocations, EncryptedPageLinkCarriesTheKeyOnlyInTheUserLink) {
    const auto l = S3FamilyLocations::make(setupFor("minio", "bkt", true), names(true, "KEY"));
    EXPECT_EQ(l.pageLink, QStringLiteral("https://store.example.com/bkt/page.html#dec=KEY"));
    EXPECT_EQ(l.pageLinkPlain, QStringLiteral("https://store.example.com/bkt/page.html"));
    EXPECT_EQ(l.directLink, QStringLiteral("https://store.example.com/bkt/page/shot.png"));
}

TEST(S3FamilyLocations, MinioDropsOnlyThePageEnding) {
    S3FamilyNames n = names(true);
    n.pageName = QStringLiteral("notes.html-draft.html");
    const auto l = S3FamilyLocations::make(setupFor("minio", "bkt", true), n);
    EXPECT_EQ(l.pageKey, QStringLiteral("notes.html-draft.html.html"));
    EXPECT_EQ(l.fileKeyWithPage, QStringLiteral("notes.html-draft.html/shot.png"));
    EXPECT_EQ(l.directLink,
              QStringLiteral("https://store.example.com/bkt/notes.html-draft.html/shot.png"));
}
