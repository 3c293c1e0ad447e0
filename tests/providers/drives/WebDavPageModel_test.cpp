// The WebDAV-family page models: which fields each page requires (the warning when one is
// missing), what save writes into a new or an edited record (and that it stores nothing), filling
// the fields from a stored record.

#include "TestEnvironment.h"
#include "platform/AlertService.h"
#include "platform/ApplicationSecret.h"
#include "platform/SecureDefaults.h"
#include "providers/drives/WebDavPageModel.h"
#include "store/ConnectionSecrets.h"
#include "store/VXCoreDataService.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace sv;

namespace {

class RecordedAlerts final : public AlertService {
public:
    QList<Alert> shown;

protected:
    void present(const Alert& alert) override {
        shown << alert;
        finishLater(AlertResponse{});
    }
};

class WebDavPages : public ::testing::Test {
protected:
    void SetUp() override {
        SecureDefaults::standard().setSecret(makeApplicationSecret());
        m_alerts = std::make_shared<RecordedAlerts>();
        AlertService::setShared(m_alerts);
    }
    void TearDown() override { AlertService::setShared(nullptr); }

    std::optional<QString> secretOf(const Dict& record) {
        auto s = ConnectionSecrets::standard().read(record);
        EXPECT_TRUE(s.ok());
        return s.ok() ? s.value() : std::nullopt;
    }

    std::shared_ptr<RecordedAlerts> m_alerts;
};

TEST_F(WebDavPages, RequiredFieldsPerPage) {
    using K = WebDavPageModel::Kind;
    const struct {
        K kind;
        QString server, user, password, url;
        bool ok;
    } cases[] = {
        {K::WebDav, "https://dav.example/f", "ann", "", "https://pub.example", true},
        {K::WebDav, "https://dav.example/f", "ann", "pw", "", false},
        {K::WebDav, "", "ann", "pw", "https://pub.example", false},
        {K::Fastmail, "shots", "ann", "", "https://pub.example", false},
        {K::Fastmail, "shots", "ann", "pw", "https://pub.example", true},
        {K::Nextcloud, "https://nc.example", "ann", "pw", "", true}, // no public URL, no folder
        {K::Nextcloud, "https://nc.example", "ann", "", "", false},
        {K::Nextcloud, "https://nc.example", "", "pw", "", false},
    };
    for (const auto& c : cases) {
        m_alerts->shown.clear();
        WebDavPageModel page(c.kind);
        page.server = c.server;
        page.username = c.user;
        page.password = c.password;
        page.url = c.url;
        EXPECT_EQ(page.validateInput(), c.ok)
            << page.pageName().toStdString() << " " << c.server.toStdString();
        for (int i = 0; i < 20 && m_alerts->shown.isEmpty(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5); // shown on the main loop
        ASSERT_EQ(m_alerts->shown.size(), c.ok ? 0 : 1);
        if (!c.ok) {
            EXPECT_EQ(m_alerts->shown[0].title,
                      QStringLiteral("Required credentials are missing."));
            EXPECT_EQ(m_alerts->shown[0].buttons, QStringList{QStringLiteral("OK")});
            EXPECT_EQ(m_alerts->shown[0].style, AlertStyle::Warning);
        }
    }
}

TEST_F(WebDavPages, SaveFillsTheRecordOnlyAndAnEditKeepsItsCommonFields) {
    WebDavPageModel page(WebDavPageModel::Kind::Nextcloud);
    page.server = QStringLiteral("https://nc.example");
    page.username = QStringLiteral("ann");
    page.password = QStringLiteral("pw 1");
    page.folder = QStringLiteral("Shots");
    page.chunked = true;
    page.save();
    const QString key = dict::getString(page.connection(), QStringLiteral("key"));
    ASSERT_EQ(key.size(), 36);
    // Neither the store nor the keyring is touched: the page base does that after a test.
    EXPECT_FALSE(VXCoreDataService::sharedInstance().hasConnectionWithKey(key));
    EXPECT_EQ(secretOf(page.connection()), std::nullopt);
    const Dict& record = page.connection();
    EXPECT_EQ(dict::getString(record, QStringLiteral("name")),
              QStringLiteral("https://nc.example"));
    EXPECT_EQ(dict::getString(record, QStringLiteral("uploadMethod")), QStringLiteral("nextcloud"));
    EXPECT_EQ(dict::getString(record, QStringLiteral("webdav_folder")), QStringLiteral("Shots"));
    EXPECT_TRUE(dict::getBool(record, QStringLiteral("webdav_chunked")));
    EXPECT_TRUE(record.contains(QStringLiteral("created")));
    EXPECT_FALSE(record.contains(QStringLiteral("webdav_password")));
    EXPECT_EQ(record.value(QStringLiteral("sortIndex")).toLongLong(),
              VXCoreDataService::sharedInstance().getNextSortIndexForNewConnection());

    // Edited: the name, key and creation date stay; the fields fill from the record and the
    // password from the keyring.
    ASSERT_TRUE(ConnectionSecrets::standard().write(record, QStringLiteral("pw 1")).ok());
    WebDavPageModel edit(WebDavPageModel::Kind::Nextcloud);
    edit.initWithConnection(record);
    EXPECT_EQ(edit.password, QStringLiteral("pw 1"));
    EXPECT_TRUE(edit.chunked);
    edit.server = QStringLiteral("https://other.example");
    edit.chunked = false;
    edit.save();
    const Dict& again = edit.connection();
    EXPECT_EQ(dict::getString(again, QStringLiteral("key")), key);
    EXPECT_EQ(dict::getString(again, QStringLiteral("name")), QStringLiteral("https://nc.example"));
    EXPECT_EQ(again.value(QStringLiteral("created")), record.value(QStringLiteral("created")));
    EXPECT_EQ(dict::getString(again, QStringLiteral("webdav_server")),
              QStringLiteral("https://other.example"));
    EXPECT_FALSE(dict::getBool(again, QStringLiteral("webdav_chunked")));
}

TEST_F(WebDavPages, PagesByNameAndTheirHelp) {
    for (const QString& name : {QStringLiteral("WizardWebdav"), QStringLiteral("WizardFastmail"),
                                QStringLiteral("WizardNextcloud")}) {
        const auto kind = WebDavPageModel::kindForPage(name);
        ASSERT_TRUE(kind) << name.toStdString();
        const WebDavPageModel page(*kind);
        EXPECT_EQ(page.pageName(), name);
        EXPECT_TRUE(page.helpUrl().contains(
            QStringLiteral("/set-up-an-upload-connection/how-to-set-up-a-")))
            << page.helpUrl().toStdString();
    }
    EXPECT_FALSE(WebDavPageModel::kindForPage(QStringLiteral("WizardFtp")));
    WebDavPageModel webdav(WebDavPageModel::Kind::WebDav);
    webdav.server = QStringLiteral("https://dav.example");
    webdav.username = QStringLiteral("ann");
    webdav.url = QStringLiteral("https://pub.example");
    webdav.save();
    EXPECT_EQ(dict::getString(webdav.connection(), QStringLiteral("webdav_url")),
              QStringLiteral("https://pub.example"));
    EXPECT_EQ(secretOf(webdav.connection()), std::nullopt);
}

} // namespace
