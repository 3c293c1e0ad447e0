// The sync folder is written by other machines and by whatever syncs it: what it brings is outside
// input. Two homes over one sync folder and a real sshd: a change set that another device's
// folder holds names this home's SFTP connection, paths outside and inside the connection's
// folder, automatic deletion due long ago and links that are no web links. Nothing it names is
// deleted unasked; what the user deletes stays inside the connection's folder, and an automatic
// deletion of another device's records runs only once the user confirmed it.
#include "SyncHome.h"
#include "peers/SshdPeer.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

using namespace sv;
using namespace sv::test;

namespace {

const QString kOtherKey = QStringLiteral("0B0C2F4E-9D3A-4E55-8C21-7F6A0E1D2C3B");

class SyncTrust : public ::testing::Test {
protected:
    void SetUp() override {
        auto stored = SecretServiceKeyring().read(kKeyringService, kApplicationSecretAccount);
        ASSERT_TRUE(stored) << stored.error().toString().toStdString();
        m_saved = *stored;
        const Status started = m_peer.start();
        ASSERT_TRUE(started.ok()) << started.error().message.toStdString();
        m_folder = m_peer.dataFolder() + QStringLiteral("/up");
        ASSERT_TRUE(QDir().mkpath(m_folder));
        m_shared = makeFolder(QStringLiteral("Shared Sync"));
        for (Home* h : {&a, &b})
            ASSERT_EQ(h->run({"sync", "folder", m_shared}).exitCode, 0);
        const ToolRun added =
            a.run({"connections", "add", "sftp", "--name", "Files", "--field",
                   "hostname=127.0.0.1:" + QString::number(m_peer.port()), "--field",
                   "username=" + m_peer.user(), "--field", "savePath=" + m_folder, "--field",
                   "url=https://files.example.test/up", "--field",
                   "privateKeyBookmarkUrl=" + m_peer.clientKeyPath()});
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
    QString serverFile(const QString& relative, const QByteArray& bytes) {
        const QString path = m_peer.dataFolder() + QLatin1Char('/') + relative;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
        return path;
    }
    QJsonObject record(const Home& home, const QString& identifier) const {
        for (const QJsonValue& r : home.history())
            if (r.toObject().value(QStringLiteral("identifier")).toString() == identifier)
                return r.toObject();
        return {};
    }

    Home a{QStringLiteral("A")};
    Home b{QStringLiteral("B")};
    SshdPeer m_peer;
    QString m_folder;
    QString m_shared;
    QString m_key;
    std::optional<QString> m_saved;
};

} // namespace

TEST_F(SyncTrust, AHostileChangeSetDeletesNothingAndTheUserDeletesOnlyInsideTheFolder) {
    const QString victim = serverFile(QStringLiteral("important.txt"), "the user's own file");
    const QString inside = serverFile(QStringLiteral("up/legit.png"), "an upload of B");
    const QString confirmed = serverFile(QStringLiteral("up/second.png"), "another upload of B");
    const QString unknownKey = serverFile(QStringLiteral("up/other.png"), "another upload");
    for (const Home* h : {&a, &b, &b})
        ASSERT_EQ(h->pass().exitCode, 0);
    const QString device = deviceOf(b);
    ASSERT_EQ(device.size(), 32);

    // The next change set of B's folder, as a compromised B (or whatever syncs the folder) would
    // write it, in the format's own form.
    const ProcessRun wrote = runProcess(QStringLiteral("python3"),
                                        {QStringLiteral("-c"), QStringLiteral(R"(
import datetime, os, plistlib, sys
folder, device, key, other, victim, inside, confirmed = sys.argv[1:8]
numbers = [int(n[:10]) for n in os.listdir(folder) if n.endswith('.plist')]
number = max(numbers) + 1
long_ago = datetime.datetime(2001, 1, 1)
def upload(identifier, connection, path, **more):
    values = {'date': long_ago, 'originalFilename': identifier + '.txt', 'uploadType': 'sftp',
              'uploadedTo': path, 'connectionKey': connection, 'autodeleteType': 2,
              'autodeleteDate': long_ago, 'url': 'https://files.example.test/up/x'}
    values.update(more)
    return {'entity': 'Upload', 'identifier': identifier, 'op': 'insert', 'time': 2e9,
            'device': device, 'values': values}
changes = [
    upload('outside', key, victim, url='javascript:alert(document.cookie)',
           directUrl='file:///etc/passwd', originalFilename='\u202etxt.exe', notAnAttribute='x'),
    upload('climbing', key, inside + '/../../important.txt'),
    upload('inside', key, inside),
    upload('confirmed', key, confirmed),
    upload('unknownkey', other, os.path.dirname(inside) + '/other.png'),
]
d = {'format': 1, 'device': device, 'number': number, 'baseline': False,
     'created': datetime.datetime.now(), 'changes': changes}
with open(os.path.join(folder, '%010d.plist' % number), 'wb') as f:
    plistlib.dump(d, f, fmt=plistlib.FMT_BINARY)
)"),
                                         m_shared + QStringLiteral("/History/Skyvessel6/") + device,
                                         device, m_key, kOtherKey, victim, inside, confirmed});
    ASSERT_EQ(wrote.exitCode, 0) << wrote.err.toStdString();

    const ToolRun merged = a.pass();
    ASSERT_EQ(merged.exitCode, 0) << merged.err.toStdString();
    ASSERT_EQ(merged.text(), QStringLiteral("merged"));
    // The records arrive as outside input: no link that is no web link, a clean name.
    const QJsonObject outside = record(a, QStringLiteral("outside"));
    ASSERT_FALSE(outside.isEmpty());
    EXPECT_EQ(outside.value(QStringLiteral("url")).toString(), QString());
    EXPECT_EQ(outside.value(QStringLiteral("directUrl")).toString(), QString());
    EXPECT_EQ(outside.value(QStringLiteral("originalFilename")).toString(),
              QStringLiteral("txt.exe"));
    EXPECT_EQ(record(a, QStringLiteral("inside")).value(QStringLiteral("url")).toString(),
              QStringLiteral("https://files.example.test/up/x"));

    // The automatic deletion of records another device brought is that device's to make, unless
    // the user confirms it here: the pass asks, and unanswered (or kept) nothing goes.
    const ToolRun pass = a.run({"autodelete", "run"});
    ASSERT_EQ(pass.exitCode, 0) << pass.err.toStdString();
    EXPECT_EQ(pass.text(), QStringLiteral("0 deleted from their servers"))
        << pass.err.toStdString();
    for (const QString& path : {victim, inside, confirmed, unknownKey})
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_EQ(a.history().size(), 5);
    EXPECT_TRUE(
        a.alertTitles().contains(QStringLiteral("Delete Expired Files Uploaded on Other Devices?")))
        << a.alertTitles().join('\n').toStdString();
    EXPECT_TRUE(pass.err.contains("confirmed.txt")) << pass.err.toStdString();

    // The user's own "Delete from Server": never outside the connection's folder.
    for (const char* id : {"outside", "climbing"}) {
        const ToolRun refused = a.run({"delete", QString::fromLatin1(id)}, {"Keep"});
        EXPECT_TRUE(QFileInfo::exists(victim)) << id;
        EXPECT_FALSE(record(a, QString::fromLatin1(id)).isEmpty()) << id;
        EXPECT_TRUE(refused.err.contains("outside the folder of its connection") ||
                    a.alertTitles().join('\n').contains(QLatin1String("cannot be deleted")))
            << id << refused.err.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(inside));
    const QStringList titles = a.alertTitles();
    EXPECT_EQ(titles.count(QStringLiteral("outside.txt cannot be deleted")) +
                  titles.count(QStringLiteral("txt.exe cannot be deleted")) +
                  titles.count(QStringLiteral("climbing.txt cannot be deleted")),
              2)
        << titles.join('\n').toStdString();
    // Inside the folder the user's deletion goes ahead.
    const ToolRun deleted = a.run({"delete", "inside"});
    EXPECT_EQ(deleted.exitCode, 0) << deleted.err.toStdString() << m_peer.logTail().toStdString();
    EXPECT_FALSE(QFileInfo::exists(inside));
    EXPECT_TRUE(QFileInfo::exists(victim));
    EXPECT_TRUE(QFileInfo::exists(unknownKey));

    // Confirmed, the pass deletes what lies inside the folder of a connection known here, and
    // still nothing else.
    const ToolRun asked = a.run({"autodelete", "run"}, {"Delete"});
    ASSERT_EQ(asked.exitCode, 0) << asked.err.toStdString();
    EXPECT_EQ(asked.text(), QStringLiteral("1 deleted from their servers"))
        << asked.err.toStdString() << m_peer.logTail().toStdString();
    EXPECT_FALSE(QFileInfo::exists(confirmed));
    EXPECT_TRUE(record(a, QStringLiteral("confirmed")).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(victim));
    EXPECT_TRUE(QFileInfo::exists(unknownKey));
}
