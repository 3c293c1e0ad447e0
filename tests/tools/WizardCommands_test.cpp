// svtool wizard tag and settings-page shell as a shell user runs them.

#include "Svtool.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sv::test;

TEST(WizardCommands, ATagPrintsItsPageAndAnUnknownOneNothing) {
    const struct {
        const char* tag;
        const char* page;
    } cases[] = {{"we", "WizardWetransfer"},
                 {"api", "WizardAPI"},
                 {"nextcloud", "WizardNextcloud"},
                 {"wetransfer", ""},
                 {"drive", ""},
                 {"svcloud", ""},
                 {"", ""},
                 {"import", ""}};
    for (const auto& c : cases) {
        ToolRun run = svtool({"wizard", "tag", c.tag});
        EXPECT_EQ(run.exitCode, 0) << c.tag;
        EXPECT_EQ(run.text(), QString::fromLatin1(c.page)) << c.tag;
    }
}

TEST(WizardCommands, TheSettingsSidebarHasItsDebugRowOnlyWithDebugMenu) {
    for (const bool debug : {false, true}) {
        ASSERT_EQ(
            svtool({"defaults", "write", "debugMenu", debug ? "true" : "false", "--type", "bool"})
                .exitCode,
            0);
        ToolRun run = svtool({"settings-page", "shell", "--json"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonArray rows = QJsonDocument::fromJson(run.out).object().value("rows").toArray();
        ASSERT_EQ(rows.size(), debug ? 12 : 11);
        EXPECT_EQ(rows.at(0)["identifier"].toString(), "VC_General");
        EXPECT_EQ(rows.last()["label"].toString(), debug ? "Debug" : "Updates");
        EXPECT_EQ(rows.last()["height"].toInt(), 42);
    }
}
