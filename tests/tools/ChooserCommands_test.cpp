// svtool chooser: the chooser's model driven from a shell, over made-up connections.
#include "tools/Svtool.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sv;
using sv::test::svtool;

namespace {

QJsonObject chooserJson(const QStringList& arguments) {
    const test::ToolRun run = svtool(QStringList{QStringLiteral("chooser")} + arguments + QStringList{QStringLiteral("--json")});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    return QJsonDocument::fromJson(run.out).object();
}

} // namespace

TEST(ChooserCommand, KeysPickRowsAndSetOverrides) {
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QJsonObject chosen = chooserJson({QStringLiteral("--connections-fixture"), QStringLiteral("40"),
                                            QStringLiteral("--file"), QStringLiteral("scan.pdf"),
                                            QStringLiteral("--keys"), QStringLiteral("s s 3")});
    EXPECT_EQ(chosen.value(QStringLiteral("connectionKey")).toString(), QStringLiteral("fixture-3"));
    EXPECT_EQ(chosen.value(QStringLiteral("forceUrlShortener")), QJsonValue(true));
    for (const char* other : {"forceLandingPage", "forceAutomaticDeletion", "forceEncryption", "filenameOverride"})
        EXPECT_TRUE(chosen.value(QLatin1String(other)).isNull()) << other;
    const QDateTime expiry =
        QDateTime::fromString(chosen.value(QStringLiteral("forceExpiryDate")).toString(), Qt::ISODate);
    EXPECT_NEAR(double(before.secsTo(expiry)), 604800.0, 2.0);

    const QJsonObject renamed = chooserJson({QStringLiteral("--connections-fixture"), QStringLiteral("40"),
                                             QStringLiteral("--file"), QStringLiteral("scan.pdf"),
                                             QStringLiteral("--keys"), QStringLiteral("edit report Return 1")});
    EXPECT_EQ(renamed.value(QStringLiteral("filenameOverride")).toString(), QStringLiteral("report.pdf"));

    const struct {
        const char* key;
        const char* row;
    } rows[] = {{"9", "fixture-9"}, {"a", "fixture-10"}, {"c", "fixture-12"}, {"f", "fixture-13"}, {"z", "fixture-31"}};
    for (const auto& r : rows)
        EXPECT_EQ(chooserJson({QStringLiteral("--connections-fixture"), QStringLiteral("40"), QStringLiteral("--keys"),
                               QLatin1String(r.key)})
                      .value(QStringLiteral("connectionKey"))
                      .toString(),
                  QLatin1String(r.row))
            << r.key;
}

TEST(ChooserCommand, EscapeCancels) {
    const test::ToolRun run = svtool({QStringLiteral("chooser"), QStringLiteral("--connections-fixture"),
                                      QStringLiteral("4"), QStringLiteral("--keys"), QStringLiteral("Escape")});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(run.text(), QStringLiteral("cancelled"));
}

TEST(ChooserCommand, LayoutHeightsAndHeader) {
    const struct {
        const char* rows;
        QStringList extra;
        int height;
        const char* header;
        const char* headerText;
    } cases[] = {
        {"3", {}, 230, "gap", ""},
        {"4", {}, 300, "gap", ""},
        {"6", {}, 400, "gap", ""},
        // The details stay shown for the next opening: hide them again.
        {"6", {QStringLiteral("--keys"), QStringLiteral("details d d")}, 502, "gap", ""},
        {"6", {QStringLiteral("--keys"), QStringLiteral("details")}, 400, "gap", ""},
        {"6", {QStringLiteral("--file"), QStringLiteral("a.png")}, 400, "name", "a.png"},
        {"6", {QStringLiteral("--files"), QStringLiteral("3"), QStringLiteral("--file"), QStringLiteral("a.png")}, 400, "files", "3 Files"},
    };
    for (const auto& c : cases) {
        const QJsonObject layout = chooserJson(QStringList{QStringLiteral("--connections-fixture"), QLatin1String(c.rows),
                                                           QStringLiteral("--layout")} + c.extra);
        EXPECT_EQ(layout.value(QStringLiteral("width")).toInt(), 600);
        EXPECT_EQ(layout.value(QStringLiteral("height")).toInt(), c.height) << c.rows << c.extra.join(' ').toStdString();
        EXPECT_EQ(layout.value(QStringLiteral("header")).toString(), QLatin1String(c.header));
        EXPECT_EQ(layout.value(QStringLiteral("headerText")).toString(), QLatin1String(c.headerText));
    }
}

TEST(ChooserCommand, AnUnknownKeyIsRefused) {
    const test::ToolRun run = svtool({QStringLiteral("chooser"), QStringLiteral("--connections-fixture"),
                                      QStringLiteral("4"), QStringLiteral("--keys"), QStringLiteral("Tab")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("unknown key")) << run.err.constData();
}
