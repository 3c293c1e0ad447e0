// A custom API's delete request carries the user's Basic login and secret headers. Two homes over
// one sync folder: a change set that another device's folder holds names this home's custom API
// connection with a delete link on another host. "Delete from Server" sends nothing there (the
// other host counts its connections) and says why; a synced record whose link is on the
// connection's own host is deleted there as before.
#include "SyncHome.h"
#include "fakes/FakeCustomApi.h"
#include "fakes/FakeHttpServer.h"
#include "platform/KeyedArchive.h"

#include <optional>

using namespace sv;
using namespace sv::test;

namespace {

class SyncedApiDeletion : public ::testing::Test {
protected:
    void SetUp() override {
        auto stored = SecretServiceKeyring().read(kKeyringService, kApplicationSecretAccount);
        ASSERT_TRUE(stored) << stored.error().toString().toStdString();
        m_saved = *stored;
        ASSERT_TRUE(m_api.start());
        ASSERT_TRUE(m_other.start());
        m_shared = makeFolder(QStringLiteral("Shared Sync"));
        for (Home* h : {&a, &b})
            ASSERT_EQ(h->run({"sync", "folder", m_shared}).exitCode, 0);
        const ToolRun added =
            a.run({"connections",
                   "add",
                   "api",
                   "--name",
                   "My API",
                   "--field",
                   "requestUrl=" + m_api.url("/up"),
                   "--field",
                   "requestMethod=POST",
                   "--field",
                   "requestContentType=multipart/form-data",
                   "--field",
                   "requestFormField=file",
                   "--field",
                   "responseUrl=%raw%",
                   "--field",
                   "deleteMethod=DELETE",
                   "--field",
                   "basicUsername=me",
                   "--field",
                   R"(requestHeader={"X-Api-Key":"KEYSECRET","X-Upload-Pass":"HDRSECRET"})",
                   "--secret",
                   "BASICSECRET"});
        ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
        m_key = added.text();
        ASSERT_FALSE(m_key.isEmpty());
    }
    void TearDown() override {
        SecretServiceKeyring keyring;
        if (m_saved)
            keyring.write(kKeyringService, kApplicationSecretAccount, *m_saved);
        else
            keyring.remove(kKeyringService, kApplicationSecretAccount);
    }

    QString deviceOf(const Home& home) const {
        return QJsonDocument::fromJson(home.run({"sync", "status", "--json"}).out)
            .object()
            .value(QStringLiteral("device"))
            .toString();
    }
    bool has(const Home& home, const QString& identifier) const {
        for (const QJsonValue& r : home.history())
            if (r.toObject().value(QStringLiteral("identifier")).toString() == identifier)
                return true;
        return false;
    }

    Home a{QStringLiteral("A")};
    Home b{QStringLiteral("B")};
    FakeHttpServer m_api;
    FakeHttpServer m_other;
    QString m_shared;
    QString m_key;
    std::optional<QString> m_saved;
};

} // namespace

TEST_F(SyncedApiDeletion, ALinkToAnotherHostGetsNoCredentialsAndTheOwnHostStillDeletes) {
    FakeCustomApi api(m_api);
    api.requireBasic(QStringLiteral("me"), QStringLiteral("BASICSECRET"));
    for (const Home* h : {&a, &b, &b})
        ASSERT_EQ(h->pass().exitCode, 0);
    const QString device = deviceOf(b);
    ASSERT_EQ(device.size(), 32);

    // Delete links on other hosts, each as the payload's keyed archive carries it, and one on
    // the connection's own host.
    const QString port = QString::number(m_api.port());
    const QStringList stolen = {
        m_other.url("/steal"),
        QStringLiteral("http://localhost:%1/steal").arg(m_other.port()),
        QStringLiteral("http://me@127.0.0.1:%1/steal").arg(m_other.port()),
        QStringLiteral("http://127.0.0.1:%1@127.0.0.1:%2/steal").arg(port).arg(m_other.port()),
    };
    QStringList payloads;
    for (const QString& link : stolen + QStringList{m_api.url("/files/del-5")})
        payloads << QString::fromLatin1(
            archive::encode(QVariantMap{{QStringLiteral("deleteHash"), link}}).toHex());

    const QStringList script = {QStringLiteral("-c"), QStringLiteral(R"(
import datetime, os, plistlib, sys
folder, device, key = sys.argv[1:4]
payloads = [bytes.fromhex(p) for p in sys.argv[4:]]
numbers = [int(n[:10]) for n in os.listdir(folder) if n.endswith('.plist')]
number = max(numbers) + 1
now = datetime.datetime.now()
def upload(identifier, payload):
    values = {'date': now, 'originalFilename': identifier + '.png', 'uploadType': 'api',
              'connectionKey': key, 'url': 'https://files.example.test/' + identifier,
              'payload': payload}
    return {'entity': 'Upload', 'identifier': identifier, 'op': 'insert', 'time': 2e9,
            'device': device, 'values': values}
changes = [upload('H-API-%d' % i, p) for i, p in enumerate(payloads[:-1])]
changes.append(upload('H-API-OWN', payloads[-1]))
d = {'format': 1, 'device': device, 'number': number, 'baseline': False,
     'created': now, 'changes': changes}
with open(os.path.join(folder, '%010d.plist' % number), 'wb') as f:
    plistlib.dump(d, f, fmt=plistlib.FMT_BINARY)
)"),
                                m_shared + QStringLiteral("/History/Skyvessel6/") + device, device,
                                m_key};
    const ProcessRun wrote = runProcess(QStringLiteral("python3"), script + payloads);
    ASSERT_EQ(wrote.exitCode, 0) << wrote.err.toStdString();
    const ToolRun merged = a.pass();
    ASSERT_EQ(merged.exitCode, 0) << merged.err.toStdString();
    ASSERT_EQ(merged.text(), QStringLiteral("merged"));

    for (int i = 0; i < stolen.size(); ++i) {
        const QString id = QStringLiteral("H-API-%1").arg(i);
        SCOPED_TRACE(stolen.at(i).toStdString());
        ASSERT_TRUE(has(a, id));
        const ToolRun plan = a.run({"delete-plan", id, "--json"});
        EXPECT_FALSE(plan.out.contains("steal")) << plan.out.toStdString();
        const ToolRun refused = a.run({"delete", id}, {"Keep"});
        EXPECT_NE(refused.exitCode, 0) << refused.out.toStdString();
        EXPECT_TRUE(has(a, id));
        EXPECT_EQ(a.alertTitles().last(), id + QStringLiteral(".png cannot be deleted"));
        const QJsonObject alert = jsonLines(a.alertLog()).last();
        EXPECT_TRUE(alert.value(QStringLiteral("text"))
                        .toString()
                        .endsWith(QLatin1String("not to the host of its connection, so it is "
                                                "not deleted.")))
            << alert.value(QStringLiteral("text")).toString().toStdString();
        for (const char* secret : {"BASICSECRET", "KEYSECRET", "HDRSECRET"})
            EXPECT_FALSE(refused.err.contains(secret)) << secret;
    }
    EXPECT_EQ(m_other.connectionCount(), 0);
    EXPECT_TRUE(api.deletions().isEmpty());

    // On the connection's own host the synced record is deleted with the connection's login.
    const ToolRun deleted = a.run({"delete", "H-API-OWN"});
    EXPECT_EQ(deleted.exitCode, 0) << deleted.err.toStdString();
    EXPECT_FALSE(has(a, QStringLiteral("H-API-OWN")));
    ASSERT_EQ(api.deletions().size(), 1);
    const FakeHttpRequest sent = api.deletions().first();
    EXPECT_EQ(sent.method + " " + sent.path, QByteArray("DELETE /files/del-5"));
    EXPECT_EQ(sent.header("X-Api-Key"), std::optional<QByteArray>("KEYSECRET"));
    EXPECT_EQ(m_other.connectionCount(), 0);
    EXPECT_TRUE(api.problems().isEmpty()) << api.problems().join('\n').toStdString();
}
