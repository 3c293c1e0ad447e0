// The OAuth 1.0a signer against the published examples (tests/data/oauth1), and the encoding
// rules where implementations most often differ.

#include "TestEnvironment.h"
#include "platform/OAuth1.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sv;

namespace {

QJsonArray vectors() {
    QFile f(test::sourceDir() + "/tests/data/oauth1/vectors.json");
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(f.readAll()).array();
}

} // namespace

TEST(OAuth1, ThePublishedExamplesGiveTheirBaseStringsAndSignatures) {
    const QJsonArray all = vectors();
    ASSERT_FALSE(all.isEmpty());
    for (const QJsonValue& v : all) {
        const QJsonObject o = v.toObject();
        SCOPED_TRACE(o.value("source").toString().toStdString());
        oauth1::Parameters body;
        for (const QJsonValue& pair : o.value("body").toArray())
            body.append({pair.toArray().at(0).toString(), pair.toArray().at(1).toString()});
        oauth1::RequestOptions options;
        options.nonce = o.value("nonce").toString();
        options.timestamp = o.value("timestamp").toString();
        options.version = o.value("version").toString();
        const oauth1::Signed s =
            oauth1::sign(o.value("method").toString().toLatin1(), o.value("url").toString(), body,
                         {o.value("consumerKey").toString(), o.value("consumerSecret").toString(),
                          o.value("token").toString(), o.value("tokenSecret").toString()},
                         options);
        if (o.contains("baseString")) {
            EXPECT_EQ(s.baseString, o.value("baseString").toString());
        }
        if (o.contains("signature")) {
            EXPECT_EQ(s.signature, o.value("signature").toString());
        }
        EXPECT_EQ(s.oauthParameters.last().first, "oauth_signature");
    }
}

TEST(OAuth1, EncodingAndTheBaseAddressFollowTheRules) {
    const QList<QPair<QString, QString>> encodings = {
        {"abcABC123-._~", "abcABC123-._~"},
        {"a b", "a%20b"},
        {"+*!'()", "%2B%2A%21%27%28%29"},
        {"=&%", "%3D%26%25"},
        {"\u00E9", "%C3%A9"},
        {"skyvessel-flickr://callback", "skyvessel-flickr%3A%2F%2Fcallback"},
    };
    for (const auto& [in, out] : encodings)
        EXPECT_EQ(oauth1::percentEncode(in), out) << in.toStdString();

    const QList<QPair<QString, QString>> addresses = {
        {"HTTP://EXAMPLE.com:80/r%20v/X?id=123", "http://example.com/r%20v/X"},
        {"https://www.example.net:8080/?q=1", "https://www.example.net:8080/"},
        {"https://api.example.com:443/services/rest/#f", "https://api.example.com/services/rest/"},
        {"http://127.0.0.1:4711/upload/", "http://127.0.0.1:4711/upload/"},
    };
    for (const auto& [in, out] : addresses)
        EXPECT_EQ(oauth1::baseStringUri(in), out) << in.toStdString();

    // "+" in a query or form is a space; the same name twice sorts by value.
    EXPECT_EQ(oauth1::normalizedParameters(oauth1::decodeForm("b=2+q&a=z&a=y&c")),
              "a=y&a=z&b=2%20q&c=");
}

TEST(OAuth1, TheHeaderCarriesEveryProtocolParameterEncoded) {
    oauth1::RequestOptions options;
    options.nonce = "n";
    options.timestamp = "1";
    options.extra = {{"oauth_callback", "skyvessel-flickr://callback"}};
    const oauth1::Signed s = oauth1::sign("GET", "https://example.com/request_token", {},
                                          {"key", "sec", {}, {}}, options);
    const QByteArray header = s.authorizationHeader();
    EXPECT_TRUE(header.startsWith("OAuth oauth_consumer_key=\"key\", oauth_nonce=\"n\""));
    EXPECT_TRUE(header.contains("oauth_callback=\"skyvessel-flickr%3A%2F%2Fcallback\""));
    EXPECT_FALSE(header.contains("oauth_token=")) << "no token before there is one";
    EXPECT_TRUE(header.endsWith("oauth_signature=\"" +
                                oauth1::percentEncode(s.signature).toLatin1() + "\""));
    // The key is "secret&" before a token exists.
    EXPECT_EQ(s.signature, oauth1::signature(s.baseString, "sec", ""));
    EXPECT_NE(s.signature, oauth1::signature(s.baseString, "sec", "x"));
}
