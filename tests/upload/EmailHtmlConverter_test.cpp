#include "TestEnvironment.h"
#include "upload/EmailHtmlConverter.h"
#include "upload/EmailTemplate.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace sv;

namespace {

QString fixture(const QString& name) {
    return test::sourceDir() + QStringLiteral("/tests/data/email/") + name;
}

// Every placeholder once, between markers, so a test sees exactly what filled each.
const QString kProbe = QStringLiteral(
    "S=%%SUBJECT%%\nF=%%FROM%%\nD=%%DATE%%\nT=%%TO%%\nA=%%ATTACHMENTS%%\nB=%%BODY%%");

QString probe(const QString& name) {
    const Result<QString> page = EmailHtmlConverter::htmlFromEmail(fixture(name), kProbe);
    if (!page)
        return QStringLiteral("error: ") + page.error().message;
    return *page;
}

QString field(const QString& page, const QString& key) {
    for (const QString& line : page.split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    return QStringLiteral("<missing>");
}

QString body(const QString& page) {
    return page.mid(page.indexOf(QStringLiteral("\nB=")) + 3);
}

QString link(const QString& shownName, const QString& b64) {
    return QStringLiteral(
               "📎 <a download='%1'  href='data:application/octet-stream;base64,%2'>%1</a> ")
        .arg(shownName, b64);
}

} // namespace

TEST(EmailHtmlConverter, FillsTheHeaderFieldsEscaped) {
    const QString page = probe(QStringLiteral("plain.eml"));
    EXPECT_EQ(field(page, QStringLiteral("S")), QStringLiteral("Q&amp;A &lt;draft&gt;"));
    EXPECT_EQ(field(page, QStringLiteral("F")),
              QStringLiteral("Ann Example &lt;ann@example.com&gt;"));
    EXPECT_EQ(field(page, QStringLiteral("D")), QStringLiteral("Tue, 5 Mar 2024 17:08:09 +0100"));
    EXPECT_EQ(
        field(page, QStringLiteral("T")),
        QStringLiteral("bob@example.com, Cy Person &lt;cy@example.com&gt; (CC: dee@example.com)"));
    EXPECT_EQ(field(page, QStringLiteral("A")), QString());
}

TEST(EmailHtmlConverter, ShowsPlainTextEscapedInAPreElement) {
    const QString text = body(probe(QStringLiteral("plain.eml")));
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("<pre>Hello Bob,\n\nthe tags &lt;b&gt;stay&lt;/b&gt; "
                                       "as text &amp; so does &lt;script&gt;")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("</pre>")));
    // Filled in one pass: text of the message that looks like a placeholder stays as it is.
    EXPECT_TRUE(text.contains(QStringLiteral("%%SUBJECT%% is not a placeholder here.")));
}

TEST(EmailHtmlConverter, UsesTheEmptyValueTexts) {
    const QString page = probe(QStringLiteral("empty.eml"));
    EXPECT_EQ(page, QStringLiteral(
                        "S=No Subject\nF=No Sender\nD=No Date\nT=No Recipient\nA=\nB=No Body"));
}

TEST(EmailHtmlConverter, PrefersTheHtmlBodyAndEmbedsItsInlineImages) {
    const QString page = probe(QStringLiteral("alternative.eml"));
    EXPECT_EQ(field(page, QStringLiteral("S")), QStringLiteral("Café menu ☕"));
    EXPECT_EQ(field(page, QStringLiteral("F")),
              QStringLiteral("Grüße aus Köln &lt;koeln@example.de&gt;"));
    const QString html = body(page);
    EXPECT_TRUE(html.contains(QStringLiteral("HTML version: café")));
    EXPECT_FALSE(html.contains(QStringLiteral("Plain version")));
    EXPECT_TRUE(html.contains(QStringLiteral("<img src=\"data:image/png;base64,iVBORw0KGgo")))
        << html.toStdString();
    // An image the message does not hold is not shown, and no cid: address is left.
    EXPECT_FALSE(html.contains(QStringLiteral("cid:")));
    EXPECT_FALSE(html.contains(QStringLiteral("gone")));
}

TEST(EmailHtmlConverter, ListsAttachmentsWithNameAndData) {
    const QString png = QStringLiteral("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP"
                                       "4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC");
    // Attachments without a name or without data are left out; an inline image the HTML does
    // not show comes last so that it is not lost.
    const QString expected =
        QStringLiteral("<h5>Attachments: ") +
        link(QStringLiteral("hello.txt"), QStringLiteral("SGVsbG8gYXR0YWNobWVudAo=")) +
        link(QStringLiteral("Résumé 2024 – 日本.pdf"), QStringLiteral("JVBERi0xLjQK")) +
        link(QStringLiteral("it&#39;s &lt;b&gt;.bin"), QStringLiteral("AAEC")) +
        link(QStringLiteral("unused.png"), png) + QStringLiteral("</h5>");
    EXPECT_EQ(field(probe(QStringLiteral("alternative.eml")), QStringLiteral("A")), expected);
}

TEST(EmailHtmlConverter, DecodesCharacterSetsAndEncodedWords) {
    const QString latin1 = probe(QStringLiteral("latin1.eml"));
    EXPECT_EQ(field(latin1, QStringLiteral("S")), QStringLiteral("Grüße aus München"));
    EXPECT_EQ(field(latin1, QStringLiteral("F")),
              QStringLiteral("Jörg Müller &lt;joerg@example.de&gt;"));
    EXPECT_EQ(body(latin1), QStringLiteral("<pre>Schöne Grüße, © 2024\n</pre>"));

    // 8-bit text without a declared character set is read as Windows Latin-1.
    const QString undeclared = probe(QStringLiteral("latin1-undeclared.eml"));
    EXPECT_EQ(field(undeclared, QStringLiteral("S")), QStringLiteral("Undeclared 8-bit: naïve"));
    EXPECT_EQ(field(undeclared, QStringLiteral("F")),
              QStringLiteral("Zoë &lt;zoe@example.org&gt;"));
    EXPECT_TRUE(body(undeclared).contains(QStringLiteral("<p>Ca va très bien</p>")))
        << body(undeclared).toStdString();
}

TEST(EmailHtmlConverter, NoScriptFromTheMessageReachesThePage) {
    const std::optional<QString> page =
        EmailHtmlConverter::getHtmlFromEmail(fixture(QStringLiteral("html-script.eml")));
    ASSERT_TRUE(page.has_value());
    for (const QString& bad :
         {QStringLiteral("<script"), QStringLiteral("javascript:"), QStringLiteral("onerror"),
          QStringLiteral("onload"), QStringLiteral("<iframe"), QStringLiteral("<object"),
          QStringLiteral("<embed"), QStringLiteral("refresh"), QStringLiteral("evil.example"),
          QStringLiteral("expr"), QStringLiteral("<svg"), QStringLiteral("<noscript"),
          QStringLiteral("<form"), QStringLiteral("<input")})
        EXPECT_FALSE(page->contains(bad, Qt::CaseInsensitive)) << bad.toStdString();
    // What is harmless is kept.
    EXPECT_TRUE(page->contains(QStringLiteral(
        "<p class=\"greeting\" style=\"color: blue\">Hello <b>world</b> &amp; friends</p>")));
    EXPECT_TRUE(page->contains(
        QStringLiteral("<a href=\"https://example.com/page?a=1&amp;b=2\">safe link</a>")));
    EXPECT_TRUE(page->contains(QStringLiteral("<p>%%ATTACHMENTS%% stays text</p>")));
    // The page itself forbids scripts, in case a browser reads some markup differently.
    EXPECT_TRUE(page->contains(QStringLiteral("Content-Security-Policy")));
    EXPECT_TRUE(page->contains(QStringLiteral("<title>Nasty markup</title>")));
}

TEST(EmailHtmlConverter, TheBuiltInTemplateHoldsEveryPlaceholder) {
    const QString page = emailTemplate();
    for (const char* placeholder :
         {"%%SUBJECT%%", "%%FROM%%", "%%DATE%%", "%%TO%%", "%%BODY%%", "%%ATTACHMENTS%%"})
        EXPECT_TRUE(page.contains(QLatin1String(placeholder))) << placeholder;
    const std::optional<QString> filled =
        EmailHtmlConverter::getHtmlFromEmail(fixture(QStringLiteral("plain.eml")));
    ASSERT_TRUE(filled.has_value());
    EXPECT_FALSE(filled->contains(QStringLiteral("%%FROM%%")));
    EXPECT_TRUE(filled->contains(QStringLiteral("<meta charset=\"utf-8\">")));
}

TEST(EmailHtmlConverter, FilesThatAreNoMessageGiveNothing) {
    for (const QString& name : {QStringLiteral("broken.eml"), QStringLiteral("zero-bytes.eml"),
                                QStringLiteral("does-not-exist.eml")}) {
        EXPECT_FALSE(EmailHtmlConverter::getHtmlFromEmail(fixture(name)).has_value())
            << name.toStdString();
        const Result<QString> page = EmailHtmlConverter::htmlFromEmail(fixture(name), kProbe);
        ASSERT_FALSE(page.ok()) << name.toStdString();
        EXPECT_FALSE(page.error().message.isEmpty());
        EXPECT_FALSE(page.error().message.contains(QLatin1Char('\n')));
    }
    EXPECT_FALSE(EmailHtmlConverter::getHtmlFromEmail(test::home()).has_value());
    // Without a template there is no page.
    EXPECT_FALSE(
        EmailHtmlConverter::htmlFromEmail(fixture(QStringLiteral("plain.eml")), QString()).ok());
}

TEST(EmailHtmlConverter, ATruncatedMessageGivesWhatItHolds) {
    const QString page = probe(QStringLiteral("truncated.eml"));
    EXPECT_EQ(field(page, QStringLiteral("S")), QStringLiteral("Café menu ☕"));
    EXPECT_TRUE(field(page, QStringLiteral("A")).contains(QStringLiteral("hello.txt")));
}
