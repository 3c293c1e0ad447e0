// The cloud account pages and the older Google Drive kind driven with svtool, as from a shell:
// page run WizardCloudLogin signs in against the service fake and stores one svcloud
// connection; page state WizardManageCloud shows its subscription ("Trial", "Expires
// 2024-05-01"); a connection test of an older Google Drive connection fails with its own text.

#include "Svtool.h"
#include "fakes/FakeCloudService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

int svcloudConnections() {
    int n = 0;
    for (const QJsonValue& v :
         QJsonDocument::fromJson(svtool({"connections", "list", "--json"}).out).array())
        n += v.toObject().value("uploadMethod").toString() == "svcloud";
    return n;
}

} // namespace

TEST(CloudAccountPages, TheSignInStoresOneConnectionAndTheAccountShowsItsTrial) {
    FakeCloudService fake("me@example.com", "pw", "tok-9");
    ASSERT_TRUE(fake.start());
    ASSERT_EQ(svtool({"defaults", "write", "svcloudOrigin", fake.server().baseUrl()}).exitCode, 0);
    const int before = svcloudConnections();

    const ToolRun wrong =
        svtool({"page", "run", "WizardCloudLogin", "--form",
                writeFile("cloud/wrong.json", R"({"email":"me@example.com","password":"no"})")});
    EXPECT_EQ(wrong.exitCode, 1) << wrong.err.toStdString();
    EXPECT_EQ(svcloudConnections(), before);

    const ToolRun signedIn =
        svtool({"page", "run", "WizardCloudLogin", "--form",
                writeFile("cloud/login.json", R"({"email":"me@example.com","password":"pw"})")});
    ASSERT_EQ(signedIn.exitCode, 0) << signedIn.err.toStdString();
    const QString key = signedIn.text();
    EXPECT_EQ(svcloudConnections(), before + 1);

    fake.setSubscription({{"active", true}, {"plan", "Trial"}, {"next_bill_date", "2024-05-01"}});
    const ToolRun shown = svtool({"page", "state", "WizardManageCloud", "--edit", key, "--json"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    const QJsonObject controls =
        QJsonDocument::fromJson(shown.out).object().value("controls").toObject();
    EXPECT_EQ(controls.value("subscriptionLabel").toString(), "Trial") << shown.out.toStdString();
    EXPECT_EQ(controls.value("subscriptionSubLabel").toString(), "Expires 2024-05-01");
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join("; ").toStdString();
}

TEST(CloudAccountPages, AnOlderGoogleDriveConnectionTestFailsWithItsOwnText) {
    const ToolRun added = svtool({"connections", "add", "drive", "--name", "Old Drive"});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    const ToolRun tested = svtool({"connections", "test", added.text(), "--json"});
    EXPECT_EQ(tested.exitCode, 1) << tested.err.toStdString();
    QString last;
    for (const QByteArray& line : tested.out.split('\n'))
        if (!line.trimmed().isEmpty())
            last = QJsonDocument::fromJson(line).object().value("progressText").toString();
    EXPECT_EQ(last, "Google Drive (legacy) connections are no longer supported.")
        << tested.out.toStdString();
}
