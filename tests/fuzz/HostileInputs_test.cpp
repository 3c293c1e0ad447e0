// Inputs built to exhaust a parser: each ends with a clear error, not a crash, a stack overflow
// or memory without bound.

#include "app/entry/LocalHttpEndpoint.h"
#include "platform/HttpResponse.h"
#include "platform/KeyedArchive.h"
#include "platform/PropertyList.h"
#include "providers/drives/ServiceCalls.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>

using namespace sv;

namespace {

struct Outcome {
    bool failed = false;
    QString message; // the error's, or the answer's first line
};

Outcome ofError(const std::optional<Error>& error) {
    return error ? Outcome{true, error->message} : Outcome{};
}

template <typename T> Outcome ofResult(const Result<T>& result) {
    return ofError(result ? std::nullopt : std::optional<Error>(result.error()));
}

QByteArray nestedArrays(int depth) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    xml += QByteArray("<array>").repeated(depth);
    xml += QByteArray("</array>").repeated(depth);
    xml += "</plist>\n";
    return xml;
}

// An archive whose root array holds itself.
QByteArray selfReferringArchive() {
    const QVariantMap arrayObject{{QStringLiteral("$class"), plist::makeUid(2)},
                                  {QStringLiteral("NS.objects"), QVariantList{plist::makeUid(1)}}};
    const QVariantMap arrayClass{
        {QStringLiteral("$classname"), QStringLiteral("NSArray")},
        {QStringLiteral("$classes"),
         QStringList{QStringLiteral("NSArray"), QStringLiteral("NSObject")}}};
    const QVariantMap top{
        {QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
        {QStringLiteral("$version"), qint64(100000)},
        {QStringLiteral("$top"), QVariantMap{{QStringLiteral("root"), plist::makeUid(1)}}},
        {QStringLiteral("$objects"),
         QVariantList{QStringLiteral("$null"), arrayObject, arrayClass}}};
    return plist::write(top, plist::Format::Binary);
}

QByteArray hugeJsonAnswer() {
    QByteArray body;
    body.reserve(100 << 20);
    body += "[\"";
    body += QByteArray((100 << 20) - 4, 'a');
    body += "\"]";
    return body;
}

QByteArray requestWithHeaders(int count) {
    QByteArray request = "GET /status HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (int i = 0; i < count; ++i)
        request += "X-H" + QByteArray::number(i) + ": v\r\n";
    request += "\r\n";
    return request;
}

Outcome endpointAnswer(const QByteArray& request) {
    LocalHttpEndpointOptions options;
    options.port = 0;
    LocalHttpEndpoint endpoint(QByteArrayLiteral("secret"), options);
    const QByteArray answer = endpoint.answerBytes(request);
    const QByteArray status = answer.left(answer.indexOf("\r\n"));
    const qsizetype bodyAt = answer.indexOf("\r\n\r\n");
    const QJsonObject body =
        QJsonDocument::fromJson(bodyAt < 0 ? QByteArray() : answer.mid(bodyAt + 4)).object();
    const bool refused = !status.startsWith("HTTP/1.1 200") ||
                         body.value(QStringLiteral("success")) == QJsonValue(false);
    return {refused, QString::fromLatin1(status)};
}

} // namespace

TEST(HostileInputs, EachEndsWithAClearError) {
    struct Case {
        const char* name;
        std::function<Outcome()> run;
        QString expected; // part of the message
    };
    const QList<Case> cases = {
        {"a property list of 10,000 nested arrays",
         [] { return ofResult(plist::read(nestedArrays(10000))); }, QStringLiteral("deep")},
        {"a keyed archive whose object graph refers to itself",
         [] { return ofResult(archive::decode(selfReferringArchive())); }, QString()},
        {"a 100 MB JSON answer",
         [] {
             HttpResponse response;
             response.status = 200;
             response.body = hugeJsonAnswer();
             return ofResult(response.json());
         },
         QStringLiteral("larger than 16 MB")},
        {"an endpoint request with 100,000 headers",
         [] { return endpointAnswer(requestWithHeaders(100000)); }, QStringLiteral("HTTP/1.1 400")},
        {"an endpoint request with more headers than are read, within the head's bound",
         [] { return endpointAnswer(requestWithHeaders(500)); }, QStringLiteral("HTTP/1.1 200")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = c.run();
        EXPECT_TRUE(outcome.failed);
        EXPECT_FALSE(outcome.message.isEmpty());
        EXPECT_TRUE(outcome.message.contains(c.expected, Qt::CaseInsensitive))
            << outcome.message.toStdString();
    }
}

TEST(HostileInputs, AHugeDriveAnswerIsNotReadAsAnObject) {
    HttpResponse response;
    response.status = 200;
    response.body = "{\"a\":\"" + QByteArray((100 << 20) - 8, 'a') + "\"}";
    const ServiceAnswer answer = ServiceCalls::read(response);
    EXPECT_TRUE(answer.responded);
    EXPECT_FALSE(answer.object.has_value());
    response.body = "{\"a\":\"b\"}";
    EXPECT_EQ(ServiceCalls::read(response).string(QStringLiteral("a")), QStringLiteral("b"));
}

TEST(HostileInputs, TheirOrdinaryFormsStillRead) {
    EXPECT_TRUE(plist::read(nestedArrays(100)));
    HttpResponse response;
    response.body = "[\"" + QByteArray(1 << 20, 'a') + "\"]";
    EXPECT_TRUE(response.json());
    EXPECT_FALSE(endpointAnswer(requestWithHeaders(20)).failed);
}
