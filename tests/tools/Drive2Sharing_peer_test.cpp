// svtool page run on the Google Drive page's sharing sheet, as from a shell: a domain with its
// name is stored in the record, a group without an address is refused with the sheet's text
// and changes nothing, a kind the sheet does not offer is an invalid form.

#include "Svtool.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

QString form(const QString& name, const QJsonObject& fields) {
    return writeFile(name, QJsonDocument(fields).toJson());
}

} // namespace

TEST(Drive2Sharing, ThePageRunStoresTheSharingOfASignedInConnection) {
    const ToolRun added = svtool({"connections", "add", "drive2", "--name", "Drive", "--secret",
                                  "g-access", "--refresh-secret", "g-refresh"});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    const QString key = added.text();

    const ToolRun shared = svtool({"page", "run", "WizardDrive2", "--edit", key, "--form",
                                   form("domain.json", {{"permissionType", "domain"},
                                                        {"permissionAddress", "example.org"}})});
    ASSERT_EQ(shared.exitCode, 0) << shared.err.toStdString();
    EXPECT_EQ(shared.text(), key);
    EXPECT_EQ(svtool({"connections", "get", key, "googledrive_permissions_type"}).text(), "domain");
    EXPECT_EQ(svtool({"connections", "get", key, "googledrive_permissions_emaildomain"}).text(),
              "example.org");

    const QByteArray before = svtool({"connections", "list", "--json"}).out;
    const ToolRun refused =
        svtool({"page", "run", "WizardDrive2", "--edit", key, "--form",
                form("group.json", {{"permissionType", "group"}, {"permissionAddress", ""}})});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(
        "An email address or domain needs to be entered for this type of permission."))
        << refused.err.toStdString();
    const ToolRun invalid = svtool({"page", "run", "WizardDrive2", "--edit", key, "--form",
                                    form("bad.json", {{"permissionType", "everyone"}})});
    EXPECT_EQ(invalid.exitCode, 3) << invalid.err.toStdString();
    EXPECT_EQ(svtool({"connections", "list", "--json"}).out, before);
}
