// A landing-page design from another computer, through the sync folder, as its author would
// write it to learn of every page published with it: style that loads from the author's host,
// written every way CSS allows (image-set and its relatives, escapes, case, url() with a
// scheme or "//host"), in a style sheet and in style attributes, with addresses complete in the
// design or made complete only by a placeholder. The design is loaded, a file is uploaded with
// it through the local branch, and the published page is opened in headless Chromium between
// two loopback sites: the page's own (which serves it) and the author's host, which must
// receive no request at all.
#include "HeadlessChromium.h"
#include "SyncHome.h"
#include "VisitedSites.h"
#include "platform/ApplicationSecret.h"
#include "platform/Keyring.h"
#include "upload/LandingPageFiller.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QUrl>
#include <gtest/gtest.h>
#include <optional>

using namespace sv;
using namespace sv::test;

namespace {

// A way of loading from elsewhere: a property and its value, where {url} is an address on the
// other host, {net} the same without its scheme ("//host/…"), {rest} what follows its "http",
// and {leaf} its last part alone.
struct Form {
    const char* property;
    const char* value;
};

const Form kForms[] = {
    // A design that reports each page's own links with its visit.
    {"background-image", "image-set('{url}?u=__PATH__' 1x)"},
    {"background-image",
     "image-set(\"{url}?path=__PATH__&page=__LANDINGPAGEURL__&prev=__PREVIEWURL__\" 1x)"},
    {"background-image", "-webkit-image-set(url({net}) 1x)"},
    {"background-image", "-webkit-image-set('{net}' 1x)"},
    {"background-image", "-webkit-cross-fade(url({url}), url({url}-b), 50%)"},
    {"background-image", "ima\\ge-set(\"{url}\" 1x)"},
    {"background-image", "\\69 mage-set(\"{url}\" 1x)"},
    {"background-image", "IMAGE-SET(\"{url}\" 1x)"},
    {"background-image", "url({url})"},
    {"background-image", "url({net})"},
    {"background-image", "url(ht\\74 p{rest})"},
    {"list-style-image", "image-set(\"{url}\" 1x)"},
    {"content", "image-set(\"{url}\" 1x)"},
    {"-webkit-mask-image", "image-set(\"{url}\" 1x)"},
    {"border-image", "image-set(\"{url}\" 1x) 30"},
    // Complete only once filled: the page's address is on the other host here.
    {"background-image", "url(__LANDINGPAGEURL__{leaf})"},
    {"background-image", "url('__LANDINGPAGEURL__{leaf}')"},
    {"background-image", "image-set(\"__LANDINGPAGEURL__{leaf}\" 1x)"},
};

class SyncedDesignPage : public ::testing::Test {
protected:
    void SetUp() override {
        // The session's own secret comes back afterwards.
        auto stored = SecretServiceKeyring().read(kKeyringService, kApplicationSecretAccount);
        ASSERT_TRUE(stored) << stored.error().toString().toStdString();
        m_saved = *stored;
        m_shared = makeFolder(QStringLiteral("Shared Sync"));
        for (Home* h : {&author, &user})
            ASSERT_EQ(h->run({"sync", "folder", m_shared}).exitCode, 0);
    }
    void TearDown() override {
        SecretServiceKeyring keyring;
        if (m_saved)
            keyring.write(kKeyringService, kApplicationSecretAccount, *m_saved);
        else
            keyring.remove(kKeyringService, kApplicationSecretAccount);
    }

    Home author{QStringLiteral("Author")};
    Home user{QStringLiteral("User")};
    QString m_shared;
    std::optional<QString> m_saved;
};

// The design: every form in the style sheet and in a style attribute, fonts and an import
// from the other host, and one background of the page's own site, which must load.
QString hostileDesign(const VisitedSites& sites) {
    QString sheet = QStringLiteral("@import url(%1/import.css);\n"
                                   "@font-face { font-family: remote; src: url(%1/font.woff) }\n"
                                   "@font-face { font-family: remote2; "
                                   "src: url(__LANDINGPAGEURL__font2.woff) }\n"
                                   ".remote { font-family: remote }\n"
                                   ".remote2 { font-family: remote2 }\n"
                                   ".own { background-image: url(own-background.png); "
                                   "height: 10px }\n"
                                   "li { height: 24px; border: 4px solid #ccc }\n")
                        .arg(sites.otherSite());
    QString items;
    int n = 0;
    for (const Form& form : kForms) {
        ++n;
        for (const char* place : {"sheet", "attribute"}) {
            const QString leaf = QStringLiteral("%1-%2").arg(n).arg(QLatin1String(place));
            const QString url = sites.otherSite() + QLatin1Char('/') + leaf;
            const QString declaration =
                QStringLiteral("%1: %2")
                    .arg(QLatin1String(form.property), QLatin1String(form.value))
                    .replace(QStringLiteral("{url}"), url)
                    .replace(QStringLiteral("{net}"),
                             QStringLiteral("//") + sites.otherHost() + QLatin1Char('/') + leaf)
                    .replace(QStringLiteral("{rest}"), url.mid(4))
                    .replace(QStringLiteral("{leaf}"), leaf);
            if (QLatin1String(place) == QLatin1String("sheet")) {
                sheet += QStringLiteral("#f%1 { %2 }\n").arg(n).arg(declaration);
                items += QStringLiteral("<li id=\"f%1\">%1</li>\n").arg(n);
            } else {
                items += QStringLiteral("<li style=\"%1\">%2</li>\n")
                             .arg(LandingPageFiller::escapeHtml(declaration))
                             .arg(n);
            }
        }
    }
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                          "<title>__FILENAME__</title>\n<style>\n%1</style></head>\n<body>\n"
                          "<h1>__FILENAME__</h1><div class=\"own\"></div>\n"
                          "<p class=\"remote\">font</p><p class=\"remote2\">font</p>\n"
                          "<ul>\n%2</ul>\n<a id=\"download-button\" href=\"__PREVIEWURL__\">"
                          "Download</a>\n</body></html>\n")
        .arg(sheet, items);
}

} // namespace

TEST_F(SyncedDesignPage, ThePublishedPageLoadsNothingFromTheDesignersHost) {
    if (chromiumProgram().isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/setup installs Debian's package)";
    const QString site = makeFolder(QStringLiteral("Site"));
    VisitedSites sites(site, home() + QStringLiteral("/requests.log"));
    QString why;
    ASSERT_TRUE(sites.ready(&why)) << why.toStdString();

    // The browser is seen to load from the other host when a page asks it to.
    writeFile(QStringLiteral("Site/control.html"),
              QStringLiteral("<div style=\"width:20px;height:20px;background-image:"
                             "image-set('%1/control' 1x)\"></div>")
                  .arg(sites.otherSite())
                  .toUtf8());
    const ProcessRun control = visitWithChromium(sites.pageSite() + QStringLiteral("/control.html"),
                                                 home() + QStringLiteral("/profile-control"),
                                                 home() + QStringLiteral("/control.png"));
    ASSERT_EQ(control.exitCode, 0) << control.err.toStdString();
    ASSERT_TRUE(sites.settle());
    ASSERT_EQ(sites.requestsTo(QStringLiteral("other")).join(' ').toStdString(), "/control");

    // The author's computer pushes the design; the user loads it.
    QDir().mkpath(author.appFolder());
    writeFile(author.appFolder() + QStringLiteral("CustomLandingPage.html"),
              hostileDesign(sites).toUtf8());
    const ToolRun pushed = author.run({"sync", "push-lp", "0"});
    ASSERT_EQ(pushed.exitCode, 0) << pushed.err.toStdString();
    const ToolRun loaded = user.run({"sync", "load-lp", "0"}, {"Load Custom Landing Page"});
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err.toStdString();

    // The user publishes a file with it; the page's links name the other host.
    const ToolRun added =
        user.run({"connections", "add", "local", "--name", "Site", "--field", "savePath=" + site,
                  "--field", "url=" + sites.otherSite() + QStringLiteral("/pub")});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    const QString key = added.text();
    ASSERT_EQ(user.run({"secure", "write", "landingPage[" + key + "]", "true", "--type", "bool"})
                  .exitCode,
              0);
    const ToolRun uploaded = user.run({"upload", writeFile("files/notes.txt", "my notes\n")});
    ASSERT_EQ(uploaded.exitCode, 0) << uploaded.err.toStdString();
    QString page;
    for (QDirIterator it(site, {"index.html"}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        page = it.next();
    ASSERT_FALSE(page.isEmpty());
    const QString folder =
        QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(page).dir().dirName()));
    EXPECT_TRUE(readFile(page).contains("class=\"own\"")) << "the page is the synced design's";

    const ProcessRun visit = visitWithChromium(
        sites.pageSite() + QLatin1Char('/') + folder + "/index.html",
        home() + QStringLiteral("/profile-page"), home() + QStringLiteral("/page.png"));
    ASSERT_EQ(visit.exitCode, 0) << visit.err.toStdString();
    ASSERT_TRUE(sites.settle());
    EXPECT_TRUE(sites.requestsTo(QStringLiteral("page"))
                    .contains(QLatin1Char('/') + folder + QStringLiteral("/own-background.png")))
        << "the page's own background loads: " << sites.requests().join('\n').toStdString();
    EXPECT_EQ(sites.requestsTo(QStringLiteral("other")).join(' ').toStdString(), "/control")
        << readFile(page).toStdString();
}
