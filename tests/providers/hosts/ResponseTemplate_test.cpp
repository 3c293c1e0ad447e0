// The user-defined API's template language over JSON answers and the request context.

#include "providers/hosts/ResponseTemplate.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace sv;

namespace {
QVariant json(const char* text) {
    return QJsonDocument::fromJson(text).toVariant();
}
} // namespace

TEST(ResponseTemplate, FillsPlaceholdersFromKeyPaths) {
    const QVariant answer =
        json(R"({"data":{"link":"https://h/a","n":2,"f":1.5,"ok":true,"no":false,"nil":null},
                                     "files":[{"url":"https://x/1"},{"url":"https://x/2"}],
                                     "obj":{"a":1}})");
    const QVariant top = json(R"(["first","second"])");
    struct Case {
        const char* templ;
        QVariant value;
        const char* expected;
    } cases[] = {
        {"%data.link%", answer, "https://h/a"},
        {"%files[0].url%", answer, "https://x/1"},
        {"%files[1].url%", answer, "https://x/2"},
        {"%files[5].url%", answer, ""},
        {"%files[-1].url%", answer, ""},
        {"%[1]%", top, "second"},
        {"%data.n%/%data.f%", answer, "2/1.5"},
        {"%data.ok%%data.no%", answer, "10"},
        {"%data.nil%", answer, ""},
        {"%obj%", answer, "{\"a\":1}"},
        {"https://h/%missing%/x", answer, "https://h//x"},
        {"%data.link.deeper%", answer, ""},
        {"50% off", answer, "50% off"},
        {"%filename%-%other%", QVariantMap{{"filename", "a b.png"}}, "a b.png-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(replaceResponsePlaceholders(QString::fromUtf8(c.templ), c.value),
                  QString::fromUtf8(c.expected))
            << c.templ;
    EXPECT_FALSE(resolveResponseKeyPath(QStringLiteral("files.url"), answer).isValid());
    EXPECT_EQ(
        resolveResponseKeyPath(QStringLiteral("files[1]"), answer).toMap().value("url").toString(),
        QStringLiteral("https://x/2"));
}
