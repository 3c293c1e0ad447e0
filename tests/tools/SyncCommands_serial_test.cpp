// svtool sync …, as two computers use it: homes A and B, each with its own settings and its own
// application secret in the session keyring, sharing one sync folder. The folder is checked with
// Python's plistlib and grep, as any other reader would see it.
#include "SyncHome.h"
#include "TestEnvironment.h"
#include "platform/ApplicationSecret.h"
#include "platform/Keyring.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <optional>

using namespace sv;
using namespace sv::test;

namespace {

const QString kToken = QStringLiteral("bitly-4f1c9e-secret-token");

class SyncCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // The session's own secret comes back afterwards.
        auto stored = SecretServiceKeyring().read(kKeyringService, kApplicationSecretAccount);
        ASSERT_TRUE(stored) << stored.error().toString().toStdString();
        m_saved = *stored;
        m_shared = makeFolder(QStringLiteral("Shared Sync"));
        for (Home* h : {&a, &b})
            ASSERT_EQ(h->run({"sync", "folder", m_shared}).exitCode, 0);
    }
    void TearDown() override {
        SecretServiceKeyring keyring;
        if (m_saved)
            keyring.write(kKeyringService, kApplicationSecretAccount, *m_saved);
        else
            keyring.remove(kKeyringService, kApplicationSecretAccount);
    }
    QString kv() const { return m_shared + QStringLiteral("/kv.plist"); }
    ProcessRun python(const QString& script, const QStringList& arguments = {}) const {
        return runProcess(QStringLiteral("python3"), QStringList{"-c", script} + arguments);
    }

    Home a{QStringLiteral("A")};
    Home b{QStringLiteral("B")};
    QString m_shared;
    std::optional<QString> m_saved;
};

} // namespace

TEST_F(SyncCommands, SettingsPushedInOneHomeLoadInTheOtherAndOnlyTheListedOnes) {
    ASSERT_EQ(a.run({"defaults", "write", "filenameConfig", "A-%y-%m-%d-%random-5%"}).exitCode, 0);
    ASSERT_EQ(a.run({"secure", "write", "notifications", "true", "--type", "bool"}).exitCode, 0);
    ASSERT_EQ(a.run({"secure", "write", "bitly_accesstoken", kToken}).exitCode, 0);
    ASSERT_EQ(b.run({"defaults", "write", "filenameConfig", "B"}).exitCode, 0);
    ASSERT_EQ(b.run({"secure", "write", "notifications", "false", "--type", "bool"}).exitCode, 0);
    ASSERT_EQ(b.run({"secure", "write", "bitly_accesstoken", "B's own"}).exitCode, 0);

    const ToolRun pushed = a.run({"sync", "push-settings"});
    ASSERT_EQ(pushed.exitCode, 0) << pushed.err.toStdString();
    const ToolRun loaded = b.run({"sync", "load-settings"}, {"Load Preferences"});
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err.toStdString();
    EXPECT_EQ(b.text({"defaults", "read", "filenameConfig"}),
              a.text({"defaults", "read", "filenameConfig"}));
    EXPECT_EQ(b.text({"secure", "read", "notifications"}), QStringLiteral("true"));
    EXPECT_EQ(b.text({"secure", "read", "notifications"}),
              a.text({"secure", "read", "notifications"}));
    EXPECT_EQ(b.text({"secure", "read", "bitly_accesstoken"}), QStringLiteral("B's own"));

    // Keys of other features put into the folder by hand are not applied.
    const ProcessRun planted = python(QStringLiteral(R"(
import datetime, plistlib, sys
path = sys.argv[1]
d = plistlib.load(open(path, 'rb'))
assert isinstance(d['sv_sync_ts'], datetime.datetime), d['sv_sync_ts']
assert isinstance(d['sv_sync_version'], str) and d['sv_sync_version'], d['sv_sync_version']
assert isinstance(d['sv_sync_mac'], str) and d['sv_sync_mac']
assert d['sv_sync_v1']['notifications']['value'] is True
assert 'bitly_accesstoken' not in d['sv_sync_v1']
now = datetime.datetime.utcnow()
d['sv_sync_v1']['queue'] = {'last_changed': now, 'value': ['/etc/passwd']}
d['sv_sync_v1']['disableSSHHostKeyValidation'] = {'last_changed': now, 'value': True}
plistlib.dump(d, open(path, 'wb'))
)"),
                                      {kv()});
    ASSERT_EQ(planted.exitCode, 0) << planted.err.toStdString();
    ASSERT_EQ(b.run({"sync", "load-settings"}, {"Load Preferences"}).exitCode, 0);
    EXPECT_NE(b.run({"defaults", "read", "queue"}).exitCode, 0);
    EXPECT_NE(b.run({"defaults", "read", "disableSSHHostKeyValidation"}).exitCode, 0);

    // The token is nowhere in the folder.
    const ProcessRun grep = runProcess(QStringLiteral("grep"), {"-rc", kToken, m_shared});
    ASSERT_FALSE(grep.out.isEmpty());
    for (const QByteArray& line : grep.out.trimmed().split('\n'))
        EXPECT_TRUE(line.endsWith(":0")) << line.constData();
    EXPECT_TRUE(QFile::exists(kv()));
}

TEST_F(SyncCommands, ALandingPageArrivesOnlyWhenTheLoadIsConfirmed) {
    QDir().mkpath(a.appFolder());
    QDir().mkpath(b.appFolder());
    writeFile(a.appFolder() + "CustomLandingPage.html", "<html><body>A's design ü</body></html>");
    writeFile(a.appFolder() + "CustomLandingPage-0-preview.png", QByteArray("\x89PNG A", 6));
    writeFile(b.appFolder() + "CustomLandingPage.html", "<html><body>B's design</body></html>");
    writeFile(b.appFolder() + "CustomLandingPage-0-preview.png", QByteArray("\x89PNG B", 6));

    const ToolRun pushed = a.run({"sync", "push-lp", "0"});
    ASSERT_EQ(pushed.exitCode, 0) << pushed.err.toStdString();
    EXPECT_EQ(readFile(m_shared + "/Documents/customLandingPageSync.html"),
              readFile(a.appFolder() + "CustomLandingPage.html"));
    EXPECT_EQ(readFile(m_shared + "/Documents/customLandingPageSync0.png"),
              readFile(a.appFolder() + "CustomLandingPage-0-preview.png"));

    auto same = [](const QString& x, const QString& y) {
        return runProcess(QStringLiteral("cmp"), {x, y}).exitCode == 0;
    };
    const QString keptDesign =
        writeFile("kept.html", readFile(b.appFolder() + "CustomLandingPage.html"));
    const QString keptPreview =
        writeFile("kept.png", readFile(b.appFolder() + "CustomLandingPage-0-preview.png"));
    const ToolRun cancelled = b.run({"sync", "load-lp", "0"}, {"Cancel"});
    EXPECT_EQ(cancelled.exitCode, 0) << cancelled.err.toStdString();
    EXPECT_TRUE(same(b.appFolder() + "CustomLandingPage.html", keptDesign));
    EXPECT_TRUE(same(b.appFolder() + "CustomLandingPage-0-preview.png", keptPreview));

    const ToolRun loaded = b.run({"sync", "load-lp", "0"}, {"Load Custom Landing Page"});
    EXPECT_EQ(loaded.exitCode, 0) << loaded.err.toStdString();
    // The design arrives as any outside page does: sanitised, as a whole document.
    const QByteArray design = readFile(b.appFolder() + "CustomLandingPage.html");
    EXPECT_TRUE(design.startsWith("<!DOCTYPE html>")) << design.constData();
    EXPECT_TRUE(design.contains("A's design ü")) << design.constData();
    EXPECT_TRUE(same(b.appFolder() + "CustomLandingPage-0-preview.png",
                     a.appFolder() + "CustomLandingPage-0-preview.png"));
    EXPECT_EQ(a.alertTitles(), QStringList{"The custom landing page \"Custom Design 1\" has been "
                                           "successfully synchronized to the sync folder."});
}

TEST_F(SyncCommands, WithoutAFolderEveryVerbSaysSoAndChangesNothing) {
    Home c(QStringLiteral("C"));
    ASSERT_EQ(c.run({"defaults", "write", "filenameConfig", "C"}).exitCode, 0);
    ASSERT_EQ(c.run({"secure", "write", "notifications", "true", "--type", "bool"}).exitCode, 0);
    const QString before = c.text({"defaults", "dump"});
    const QList<QStringList> verbs = {{"sync", "push-settings"}, {"sync", "load-settings"},
                                      {"sync", "push-lp", "0"},  {"sync", "load-lp", "0"},
                                      {"sync", "push-lp", "4"},  {"sync", "load-lp", "4"}};
    for (const QStringList& verb : verbs) {
        const ToolRun run = c.run(verb, {"Load Preferences"});
        EXPECT_NE(run.exitCode, 0) << verb.join(' ').toStdString();
    }
    EXPECT_EQ(c.alertTitles(),
              QStringList(verbs.size(), "The sync folder is not available on this computer. Choose it in the Sync settings first."));
    EXPECT_EQ(c.text({"defaults", "dump"}), before);
    EXPECT_NE(c.run({"sync", "folder"}).exitCode, 0);

    const QString empty = makeFolder(QStringLiteral("Empty Sync"));
    ASSERT_EQ(c.run({"sync", "folder", empty}).exitCode, 0);
    EXPECT_EQ(c.text({"sync", "folder"}), QFileInfo(empty).canonicalFilePath());
    EXPECT_NE(c.run({"sync", "load-settings"}, {"Load Preferences"}).exitCode, 0);
    EXPECT_EQ(c.alertTitles().value(verbs.size()),
              QStringLiteral("No preferences have been synchronized."));
    EXPECT_EQ(c.text({"sync", "kv", "--json"}), QStringLiteral("{\n}"));
}

TEST_F(SyncCommands, TwoProcessesPushingAtOnceLeaveAStoreWithBothKinds) {
    QDir().mkpath(a.appFolder());
    writeFile(a.appFolder() + "CustomLandingPage-3.html", "<p>three</p>");
    ASSERT_EQ(a.run({"defaults", "write", "filenameConfig", "%uuid%"}).exitCode, 0);
    // The keyring holds A's secret for both loops.
    ASSERT_TRUE(SecretServiceKeyring().write(kKeyringService, kApplicationSecretAccount, a.secret));
    QProcessEnvironment env = a.env;
    env.insert(QStringLiteral("SVTOOL"), programPath(QStringLiteral("svtool")));
    env.insert(QStringLiteral("STORE"), kv());
    // A reader follows the store all the while: every version of it is whole.
    const ProcessRun run = runProcess(QStringLiteral("bash"), {"-c", QStringLiteral(R"(
set -u
python3 -c '
import os, plistlib, sys, time
seen = bad = 0
while not os.path.exists(sys.argv[1] + ".done"):
    try:
        data = open(sys.argv[1], "rb").read()
    except FileNotFoundError:
        continue
    try:
        plistlib.loads(data); seen += 1
    except Exception:
        bad += 1
print("reads", seen, "damaged", bad)
' "$STORE" &
reader=$!
fails=0
( for i in $(seq 15); do "$SVTOOL" sync push-settings || exit 1; done ) & s=$!
( for i in $(seq 15); do "$SVTOOL" sync push-lp 3 >/dev/null 2>&1 || exit 1; done ) & l=$!
wait $s || fails=$((fails + 1))
wait $l || fails=$((fails + 1))
touch "$STORE.done"
wait $reader
echo "fails $fails"
)")},
                                      {}, false, env, 300000);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("damaged 0")) << run.out.constData();
    EXPECT_TRUE(run.out.contains("fails 0")) << run.out.constData() << run.err.constData();
    const ProcessRun check = python(QStringLiteral(R"(
import datetime, plistlib, sys
d = plistlib.load(open(sys.argv[1], 'rb'))
assert d['sv_sync_v1']['filenameConfig']['value'] == '%uuid%'
assert isinstance(d['sv_sync_ts'], datetime.datetime)
assert isinstance(d['sv_sync_lp_ts3'], datetime.datetime)
assert d['sv_sync_lp_name3'] == 'Custom Design 4'
)"),
                                    {kv()});
    EXPECT_EQ(check.exitCode, 0) << check.err.toStdString();
    EXPECT_EQ(readFile(m_shared + "/Documents/customLandingPageSync3.html"), "<p>three</p>");
}

namespace {

QStringList identifiersOf(const QJsonArray& records) {
    QStringList ids;
    for (const QJsonValue& r : records)
        ids << r.toObject().value(QStringLiteral("identifier")).toString();
    ids.sort();
    return ids;
}

// The log lines of a pass that speak of the synchronisation.
QStringList syncLines(const ToolRun& run) {
    QStringList lines;
    for (const QString& line : QString::fromUtf8(run.err).split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("Sync: ")))
            lines << line.section(QStringLiteral("Sync: "), 1);
    return lines;
}

} // namespace

class HistorySyncCommands : public SyncCommands {
protected:
    void SetUp() override {
        SyncCommands::SetUp();
        m_out = makeFolder(QStringLiteral("Uploaded"));
        ASSERT_EQ(c.run({"sync", "folder", m_shared}).exitCode, 0);
        for (const Home* h : {&a, &b, &c}) {
            // Links of a web server serving the folder: a synced record keeps only http(s) links.
            const ToolRun added =
                h->run({"connections", "add", "local", "--name", "Here", "--field",
                        "savePath=" + m_out, "--field", "url=https://files.example.test/up"});
            ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
        }
    }
    // Uploads a new file in the home through the local branch; the record's identifier.
    QString upload(const Home& home, const QString& name) {
        const QString file = writeFile(QStringLiteral("files/") + name, name.toUtf8() + " bytes");
        const ToolRun up = home.run({"upload", file});
        EXPECT_EQ(up.exitCode, 0) << up.err.toStdString();
        for (const QJsonValue& r : home.history()) {
            const QJsonObject o = r.toObject();
            if (o.value(QStringLiteral("originalFilename")).toString() == name)
                return o.value(QStringLiteral("identifier")).toString();
        }
        ADD_FAILURE() << "no record of " << name.toStdString();
        return {};
    }
    QString deviceFolder(const Home& home) const {
        const QJsonObject status =
            QJsonDocument::fromJson(home.run({"sync", "status", "--json"}).out).object();
        return m_shared + QStringLiteral("/History/Skyvessel6/") +
               status.value(QStringLiteral("device")).toString();
    }

    Home c{QStringLiteral("C")};
    QString m_out;
};

TEST_F(HistorySyncCommands, ARecordTravelsWithItsTagsAndADeletionIsNotBroughtBack) {
    const QString id = upload(a, QStringLiteral("shot.png"));
    const QString tag = a.text({"history", "tag", "create", "Work"});
    ASSERT_FALSE(tag.isEmpty());
    ASSERT_EQ(a.run({"history", "tag", "add", tag, id}).exitCode, 0);

    EXPECT_EQ(a.pass().text(), QStringLiteral("joined"));
    EXPECT_EQ(b.pass().text(), QStringLiteral("joined"));
    EXPECT_EQ(b.pass().text(), QStringLiteral("merged"));
    const QJsonArray inB = b.history();
    ASSERT_EQ(inB.size(), 1);
    const QJsonObject record = inB.first().toObject();
    EXPECT_EQ(record, a.history().first().toObject());
    EXPECT_EQ(record.value(QStringLiteral("tags")).toArray(), QJsonArray{tag});
    EXPECT_EQ(b.run({"history", "payload", "--last"}).out,
              a.run({"history", "payload", "--last"}).out);
    EXPECT_EQ(b.notificationCount(QStringLiteral("syncDone")), 1);

    // C joins while the record is there, then A deletes it.
    c.pass();
    c.pass();
    ASSERT_EQ(identifiersOf(c.history()), QStringList{id});
    const ToolRun deleted = a.run({"delete", id, "--unattended"});
    ASSERT_EQ(deleted.exitCode, 0) << deleted.err.toStdString();
    a.pass();
    b.pass();
    EXPECT_TRUE(b.history().isEmpty());
    EXPECT_EQ(b.notificationCount(QStringLiteral("syncDone")), 2);
    for (const Home* h : {&c, &a, &b, &c, &b})
        EXPECT_EQ(h->pass().exitCode, 0);
    for (const Home* h : {&a, &b, &c})
        EXPECT_TRUE(h->history().isEmpty()) << h->root.toStdString();
    // Passes with nothing new post nothing.
    EXPECT_EQ(b.notificationCount(QStringLiteral("syncDone")), 2);
}

TEST_F(HistorySyncCommands, TheFirstPassJoinsTheNextMergesAndAnOptedOutHomeOnlySaysSo) {
    const ToolRun first = a.pass();
    EXPECT_EQ(syncLines(first), (QStringList{"Opt In", "Synchronizing...", "Leeched"}));
    const ToolRun second = a.pass();
    EXPECT_EQ(syncLines(second), (QStringList{"Opt In", "Synchronizing...", "Merged"}));

    ASSERT_EQ(b.run({"sync", "opt-out", "yes"}).exitCode, 0);
    upload(a, QStringLiteral("a.txt"));
    a.pass();
    const ToolRun opted = b.pass();
    EXPECT_EQ(opted.exitCode, 0);
    EXPECT_EQ(opted.text(), QStringLiteral("opted out"));
    EXPECT_EQ(syncLines(opted), QStringList{"Synchronizing..."});
    EXPECT_TRUE(b.history().isEmpty());
    EXPECT_FALSE(QDir(m_shared + "/History/Skyvessel6").entryList(QDir::Dirs).size() > 3);

    // Without a sync folder there is nothing to join: the pass says so and logs no error.
    ASSERT_EQ(c.run({"defaults", "delete", "syncFolder"}).exitCode, 0);
    const ToolRun without = c.pass();
    EXPECT_EQ(without.exitCode, 0);
    EXPECT_EQ(without.text(), QStringLiteral("no sync folder is set"));
    EXPECT_TRUE(syncLines(without).filter(QStringLiteral("leech"), Qt::CaseInsensitive).isEmpty());
    EXPECT_FALSE(without.err.contains("[ERROR]")) << without.err.constData();
}

TEST_F(HistorySyncCommands, DamagedChangeSetsAreSkippedWholeWhileTheOthersApply) {
    QStringList ids;
    for (const char* name : {"one.txt", "two.txt", "three.txt", "four.txt"}) {
        ids << upload(a, QString::fromLatin1(name));
        ASSERT_EQ(a.pass().exitCode, 0);
    }
    const QString folder = deviceFolder(a);
    ASSERT_EQ(QDir(folder).entryList({"*.plist"}, QDir::Files).size(), 4);
    // File 2 cut in half, file 3 with an attribute of the wrong kind (its original kept).
    const ProcessRun damaged = python(QStringLiteral(R"(
import plistlib, sys, shutil
folder = sys.argv[1]
two = folder + '/0000000002.plist'
data = open(two, 'rb').read()
open(two, 'wb').write(data[:len(data) // 2])
three = folder + '/0000000003.plist'
shutil.copy(three, sys.argv[2])
d = plistlib.load(open(three, 'rb'))
assert d['changes'][0]['values']['isImage'] is False
d['changes'][0]['values']['isImage'] = 'no'
plistlib.dump(d, open(three, 'wb'), fmt=plistlib.FMT_BINARY)
)"),
                                      {folder, b.root + QStringLiteral("/three.plist")});
    ASSERT_EQ(damaged.exitCode, 0) << damaged.err.toStdString();

    b.pass();
    const ToolRun merged = b.pass();
    ASSERT_EQ(merged.exitCode, 0) << merged.err.toStdString();
    const auto sorted = [](QStringList list) {
        list.sort();
        return list;
    };
    EXPECT_EQ(identifiersOf(b.history()), sorted({ids[0], ids[3]}));
    const QString log = QString::fromUtf8(merged.err);
    EXPECT_TRUE(
        log.contains(QRegularExpression("0000000002.plist of device [0-9a-f]{32} is skipped")))
        << merged.err.constData();
    EXPECT_TRUE(log.contains(QRegularExpression(
        "0000000003.plist of device [0-9a-f]{32} is skipped: .*isImage is of the wrong kind")))
        << merged.err.constData();
    const ProcessRun check = runProcess(
        QStringLiteral("sqlite3"), {b.historyFile(), QStringLiteral("pragma integrity_check")});
    EXPECT_EQ(check.text(), QStringLiteral("ok"));

    // A skipped file that changes (the sync tool finished carrying it) is read again.
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/0000000003.plist")));
    ASSERT_TRUE(QFile::copy(b.root + QStringLiteral("/three.plist"),
                            folder + QStringLiteral("/0000000003.plist")));
    b.pass();
    EXPECT_EQ(identifiersOf(b.history()), sorted({ids[0], ids[2], ids[3]}));
}

// Another party that can write the shared folder makes its folders links to folders of the
// user: a pushed design, a change set and a compaction write or remove nothing there, and the
// user is told which folder was refused.
TEST_F(HistorySyncCommands, LinkedFoldersOfTheSyncFolderReceiveNothingAndTheUserIsTold) {
    const auto alertsWithId = [](const Home& home, const QString& id) {
        QList<QJsonObject> found;
        for (const QJsonObject& line : jsonLines(home.alertLog()))
            if (line.value(QStringLiteral("id")).toString() == id)
                found << line;
        return found;
    };
    const auto listing = [](const QString& folder) {
        QStringList names;
        for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                          QDir::System | QDir::NoDotAndDotDot))
            names << name + QStringLiteral(": ") + QString::fromUtf8(readFile(folder + '/' + name));
        return names;
    };

    // Documents a link to the user's own folder, which holds a page of the same name.
    const QString victim = makeFolder(QStringLiteral("victimdir"));
    writeFile(victim + "/customLandingPageSync.html", "the user's own page");
    QDir(m_shared + "/Documents").removeRecursively();
    ASSERT_TRUE(QFile::link(victim, m_shared + "/Documents"));
    QDir().mkpath(a.appFolder());
    writeFile(a.appFolder() + "CustomLandingPage.html", "<html><body>A's design</body></html>");
    writeFile(a.appFolder() + "CustomLandingPage-0-preview.png", QByteArray("\x89PNG A", 6));
    a.run({"sync", "push-lp", "0"});
    EXPECT_EQ(listing(victim), QStringList{"customLandingPageSync.html: the user's own page"});
    const QList<QJsonObject> notWritten = alertsWithId(a, "syncLandingPageNotWritten");
    ASSERT_EQ(notWritten.size(), 1);
    EXPECT_TRUE(notWritten.first().value("text").toString().contains(
        QStringLiteral("“Documents” in “%1” is a symbolic link").arg(m_shared)))
        << notWritten.first().value("text").toString().toStdString();

    // The device's own folder a link to a folder of numbered files, more than a compaction
    // keeps.
    upload(a, QStringLiteral("one.txt"));
    ASSERT_EQ(a.pass().text(), QStringLiteral("joined"));
    const QString own = deviceFolder(a);
    const QString device = QFileInfo(own).fileName();
    const QString numbered = makeFolder(QStringLiteral("numbered"));
    for (int i = 1; i <= 205; ++i)
        writeFile(numbered + QStringLiteral("/%1.plist").arg(i, 10, 10, QLatin1Char('0')),
                  "the user's own file");
    const QStringList before = listing(numbered);
    ASSERT_TRUE(QDir(own).removeRecursively());
    ASSERT_TRUE(QFile::link(numbered, own));
    upload(a, QStringLiteral("two.txt"));
    const ToolRun refused = a.pass();
    EXPECT_NE(refused.exitCode, 0);
    const QString said = QString::fromUtf8(refused.err);
    EXPECT_TRUE(said.contains(
        QStringLiteral("“History/Skyvessel6/%1” in “%2” is a symbolic link").arg(device, m_shared)))
        << said.toStdString();
    EXPECT_EQ(listing(numbered), before);
    const QList<QJsonObject> told = alertsWithId(a, "historySyncFolderRefused");
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().value("text").toString().contains(device));
}
