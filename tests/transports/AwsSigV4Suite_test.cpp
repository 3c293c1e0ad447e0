// The published Signature Version 4 test suite (the v4 cases of the AWS signing test suite),
// in both forms: Authorization header and presigned query. Every case runs; cases marked
// "normalize": true run with path normalisation switched on, which the S3 code never does (S3
// signs keys as they are), and their "unnormalized" twins are the S3 rules.
#include "TestEnvironment.h"
#include "transports/s3/AwsSigV4Signer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <algorithm>
#include <gtest/gtest.h>

using namespace sv;

namespace {

QString suiteDir() {
    const QByteArray fromEnv = qgetenv("SV_SIGV4_SUITE");
    if (!fromEnv.isEmpty())
        return QString::fromLocal8Bit(fromEnv);
    return test::sourceDir() + QStringLiteral("/tests/data/aws-sigv4-suite");
}

std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    const QDir dir(suiteDir());
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (QFile::exists(dir.filePath(name + QStringLiteral("/context.json"))))
            names.push_back(name.toStdString());
    return names;
}

QByteArray readCaseFile(const std::string& name, const char* file) {
    QFile f(suiteDir() + QLatin1Char('/') + QString::fromStdString(name) + QLatin1Char('/') +
            QLatin1String(file));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing ") + file + '>';
    return f.readAll();
}

// request.txt: request line, header lines (a line starting with a blank continues the header
// before it), an empty line, then the body.
struct ParsedRequest {
    QByteArray method;
    QByteArray target;
    S3Headers headers;
    QByteArray body;
};

ParsedRequest parseHttp(const QByteArray& text) {
    ParsedRequest out;
    const qsizetype lineEnd = text.indexOf('\n');
    const QByteArray requestLine = text.left(lineEnd);
    const qsizetype firstSpace = requestLine.indexOf(' ');
    const qsizetype lastSpace = requestLine.lastIndexOf(' ');
    out.method = requestLine.left(firstSpace);
    out.target = requestLine.mid(firstSpace + 1, lastSpace - firstSpace - 1);
    qsizetype pos = lineEnd + 1;
    while (pos < text.size()) {
        qsizetype end = text.indexOf('\n', pos);
        if (end < 0)
            end = text.size();
        const QByteArray line = text.mid(pos, end - pos);
        pos = end + 1;
        if (line.isEmpty()) {
            out.body = text.mid(pos);
            break;
        }
        if ((line.startsWith(' ') || line.startsWith('\t')) && !out.headers.isEmpty()) {
            out.headers.last().value += '\n' + line;
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        out.headers.append(S3Header{line.left(colon), line.mid(colon + 1)});
    }
    return out;
}

struct Case {
    QJsonObject context;
    S3Request request;
    AwsSigV4Signer signer;
    QDateTime at;
};

Case loadCase(const std::string& name) {
    const QJsonObject context =
        QJsonDocument::fromJson(readCaseFile(name, "context.json")).object();
    const QJsonObject credentials = context.value(QStringLiteral("credentials")).toObject();
    const ParsedRequest parsed = parseHttp(readCaseFile(name, "request.txt"));
    S3Request request;
    request.method = parsed.method;
    request.headers = parsed.headers;
    request.body = parsed.body;
    const QByteArray host =
        S3Request{parsed.method, {}, parsed.headers, {}, {}}.header("Host").value_or(QByteArray());
    request.url = QString::fromUtf8("https://" + host + parsed.target);

    SigV4Options options;
    options.normalizePath = context.value(QStringLiteral("normalize")).toBool();
    options.addContentSha256Header = context.value(QStringLiteral("sign_body")).toBool();
    options.signSessionToken = !context.value(QStringLiteral("omit_session_token")).toBool();
    AwsSigV4Signer signer(
        AwsCredentials{credentials.value(QStringLiteral("access_key_id")).toString(),
                       credentials.value(QStringLiteral("secret_access_key")).toString(),
                       credentials.value(QStringLiteral("token")).toString()},
        context.value(QStringLiteral("region")).toString(),
        context.value(QStringLiteral("service")).toString(), options);
    const QDateTime at =
        QDateTime::fromString(context.value(QStringLiteral("timestamp")).toString(), Qt::ISODate);
    return Case{context, request, signer, at};
}

// The Authorization value of header-signed-request.txt.
QByteArray expectedAuthorization(const std::string& name) {
    for (const QByteArray& line : readCaseFile(name, "header-signed-request.txt").split('\n'))
        if (line.startsWith("Authorization:"))
            return line.mid(int(sizeof("Authorization:") - 1));
    return "<none>";
}

// The query of a URL or request target as decoded (name, value) pairs in sorted order, so
// that parameter order and the choice of escapes do not matter.
std::string decodedQuery(const QByteArray& target) {
    const qsizetype q = target.indexOf('?');
    if (q < 0)
        return {};
    QStringList items;
    const QUrlQuery query(QString::fromUtf8(target.mid(q + 1)));
    for (const auto& [k, v] : query.queryItems(QUrl::FullyDecoded))
        items << k + QLatin1Char('=') + v;
    items.sort();
    return items.join(QLatin1Char('\n')).toStdString();
}

class AwsSigV4SuiteTest : public testing::TestWithParam<std::string> {};

TEST_P(AwsSigV4SuiteTest, HeaderFormMatchesPublishedResult) {
    const Case c = loadCase(GetParam());
    const auto result = c.signer.sign(c.request, c.at);
    ASSERT_TRUE(result.ok()) << result.error().message.toStdString();
    EXPECT_EQ(result->canonicalRequest.toStdString(),
              readCaseFile(GetParam(), "header-canonical-request.txt").toStdString());
    EXPECT_EQ(result->stringToSign.toStdString(),
              readCaseFile(GetParam(), "header-string-to-sign.txt").toStdString());
    EXPECT_EQ(result->signature.toStdString(),
              readCaseFile(GetParam(), "header-signature.txt").trimmed().toStdString());
    EXPECT_EQ(result->authorization.toStdString(), expectedAuthorization(GetParam()).toStdString());
    EXPECT_EQ(result->request.header("Authorization").value_or("").toStdString(),
              result->authorization.toStdString());
}

TEST_P(AwsSigV4SuiteTest, QueryFormMatchesPublishedResult) {
    const Case c = loadCase(GetParam());
    const qint64 expires = c.context.value(QStringLiteral("expiration_in_seconds")).toInteger();
    const auto result = c.signer.presign(c.request, c.at, expires);
    ASSERT_TRUE(result.ok()) << result.error().message.toStdString();
    EXPECT_EQ(result->canonicalRequest.toStdString(),
              readCaseFile(GetParam(), "query-canonical-request.txt").toStdString());
    EXPECT_EQ(result->stringToSign.toStdString(),
              readCaseFile(GetParam(), "query-string-to-sign.txt").toStdString());
    EXPECT_EQ(result->signature.toStdString(),
              readCaseFile(GetParam(), "query-signature.txt").trimmed().toStdString());
    // The link carries the same parameters as the published signed request.
    const ParsedRequest published = parseHttp(readCaseFile(GetParam(), "query-signed-request.txt"));
    EXPECT_EQ(decodedQuery(result->request.url.toUtf8()), decodedQuery(published.target));
    EXPECT_FALSE(result->request.hasHeader("Authorization"));
}

std::string testName(const testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Published, AwsSigV4SuiteTest, testing::ValuesIn(caseNames()), testName);

TEST(AwsSigV4Suite, IsPresent) {
    // Without the suite the parameterised cases above would silently vanish.
    EXPECT_GE(caseNames().size(), 30u) << "suite not found in " << suiteDir().toStdString();
}

} // namespace
