#include "history/HistoryJsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace sv;

namespace {

TEST(HistoryJsonWriter, LayoutByteForByte) {
    const QByteArray json =
        historyExportJson({{QStringLiteral("May 1, 2024"), QStringLiteral("https://x.test/a/b"),
                            QString::fromUtf8("Ärger \"quoted\" back\\slash\ttab\x01.png")},
                           {QString(), QString(QLatin1String("")), QString()}});
    EXPECT_EQ(
        json,
        QByteArray("[\n"
                   "  {\n"
                   "    \"date\" : \"May 1, 2024\",\n"
                   "    \"url\" : \"https:\\/\\/x.test\\/a\\/b\",\n"
                   "    \"name\" : \"\xC3\x84rger \\\"quoted\\\" back\\\\slash\\ttab\\u0001.png\"\n"
                   "  },\n"
                   "  {\n"
                   "    \"date\" : null,\n"
                   "    \"url\" : null,\n"
                   "    \"name\" : null\n"
                   "  }\n"
                   "]"));
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(json, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(parsed.array().at(0)[QStringLiteral("url")].toString(),
              QStringLiteral("https://x.test/a/b"));
    EXPECT_EQ(historyExportJson({}), QByteArray("[\n\n]"));
}

} // namespace
