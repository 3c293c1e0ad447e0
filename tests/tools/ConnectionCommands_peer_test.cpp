// svtool's connection verbs against the session's real Secret Service keyring.
#include "Svtool.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace sv::test;

namespace {

QString uniqueSecret() {
    return QStringLiteral("pw-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QStringList filesContaining(const QString& folder, const QByteArray& needle) {
    QStringList hits;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (readFile(path).contains(needle))
            hits << path;
    }
    return hits;
}

} // namespace

TEST(ConnectionCommands, SecretGoesToTheKeyringAndNowhereElse) {
    const QString secret = uniqueSecret();
    ToolRun add = svtool({"connections", "add", "sftp", "--name", "me@example", "--field",
                          "hostname=example.org", "--bool", "showInChooser=true", "--int",
                          "port=2222", "--secret", secret});
    ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
    const QString key = add.text();
    ASSERT_FALSE(key.isEmpty());

    ToolRun lookup = runProgram(QStringLiteral("secret-tool"),
                                {"lookup", "service", "Skyvessel", "account",
                                 QStringLiteral("connection-%1-sftp").arg(key)});
    EXPECT_EQ(lookup.exitCode, 0) << lookup.err.toStdString();
    EXPECT_EQ(lookup.text(), secret);
    EXPECT_TRUE(filesContaining(home(), secret.toUtf8()).isEmpty())
        << filesContaining(home(), secret.toUtf8()).join(", ").toStdString();

    ToolRun get = svtool({"connections", "get", key, "--json"});
    ASSERT_EQ(get.exitCode, 0) << get.err.toStdString();
    const QJsonObject record = QJsonDocument::fromJson(get.out).object();
    EXPECT_EQ(record.value("hostname").toString(), "example.org");
    EXPECT_EQ(record.value("showInChooser").toBool(), true);
    EXPECT_EQ(record.value("port").toInteger(), 2222);
    EXPECT_EQ(record.value("uploadMethod").toString(), "sftp");
    EXPECT_FALSE(get.out.contains(secret.toUtf8()));
    EXPECT_EQ(svtool({"connections", "get", key, "hostname"}).text(), "example.org");

    ToolRun del = svtool({"connections", "delete", key});
    EXPECT_EQ(del.exitCode, 0) << del.err.toStdString();
    ToolRun gone = runProgram(QStringLiteral("secret-tool"),
                              {"lookup", "service", "Skyvessel", "account",
                               QStringLiteral("connection-%1-sftp").arg(key)});
    EXPECT_TRUE(gone.text().isEmpty());
}

TEST(ConnectionCommands, StoredConnectionsAreAKeyedArchivePythonCanRead) {
    ASSERT_EQ(svtool({"connections", "add", "s3", "--name", "bucket", "--field", "s3_bucket=b1"})
                  .exitCode,
              0);
    ToolRun dump = svtool({"secure", "dump-archive", "connections"});
    ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    EXPECT_TRUE(dump.out.startsWith("bplist00"));
    const QString script = QStringLiteral(
        "import plistlib,sys\n"
        "a=plistlib.loads(sys.stdin.buffer.read())\n"
        "assert a['$archiver']=='NSKeyedArchiver', a.get('$archiver')\n"
        "assert 'storedObject' in a['$top'], a['$top']\n"
        "objs=a['$objects']\n"
        "assert 'b1' in objs, objs\n"
        "print('ok')\n");
    ToolRun py = runProgram(QStringLiteral("python3"), {"-c", script}, dump.out);
    EXPECT_EQ(py.exitCode, 0) << py.err.toStdString();
    EXPECT_EQ(py.text(), "ok");
}

TEST(ConnectionCommands, ListMoveAndActiveWorkOnSortedPositions) {
    QStringList keys;
    for (const char* name : {"first", "second", "third"}) {
        ToolRun add = svtool({"connections", "add", "ftp", "--name", name});
        ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
        keys << add.text();
    }
    ASSERT_EQ(svtool({"connections", "move", "2", "0"}).exitCode, 0);
    const QJsonArray list =
        QJsonDocument::fromJson(svtool({"connections", "list", "--json"}).out).array();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(0).toObject().value("name").toString(), "third");
    EXPECT_EQ(list.at(1).toObject().value("name").toString(), "first");

    // The first connection became the default when it was the only one.
    EXPECT_EQ(svtool({"connections", "active"}).text(), keys.at(0));
    ASSERT_EQ(svtool({"connections", "active", keys.at(1)}).exitCode, 0);
    EXPECT_EQ(svtool({"connections", "active"}).text(), keys.at(1));
}

TEST(ConnectionCommands, BadInputExitsNonZeroWithOneLineError) {
    const QList<QStringList> cases = {
        {"connections", "add", "nosuchtype", "--name", "x"},
        {"connections", "add", "sftp"},
        {"connections", "add", "sftp", "--name", "x", "--bool", "flag=maybe"},
        {"connections", "add", "sftp", "--name", "x", "--int", "port=abc"},
        {"connections", "add", "sftp", "--name", "x", "--field", "novalue"},
        {"connections", "get", "missing-key"},
        {"connections", "delete", "missing-key"},
        {"connections", "move", "0", "9"},
        {"connections", "frobnicate"},
        {"nosuchverb"},
    };
    for (const QStringList& args : cases) {
        ToolRun run = svtool(args);
        EXPECT_NE(run.exitCode, 0) << args.join(' ').toStdString();
        const QByteArray err = run.err.trimmed();
        EXPECT_FALSE(err.isEmpty()) << args.join(' ').toStdString();
        EXPECT_FALSE(err.contains('\n')) << args.join(' ').toStdString() << ": " << err.toStdString();
    }
}

TEST(ConnectionCommands, AddsStartedTogetherAllSurviveWithTheirSecrets) {
    // Each process reads the stored connections, adds its own and writes them back: without one
    // lock around the three steps all but the last one's connection vanish.
    constexpr int kProcesses = 6;
    std::vector<std::unique_ptr<QProcess>> runs;
    QStringList secrets;
    for (int i = 0; i < kProcesses; ++i) {
        secrets << uniqueSecret();
        auto p = std::make_unique<QProcess>();
        p->start(programPath(QStringLiteral("svtool")),
                 {"connections", "add", "sftp", "--name", QStringLiteral("parallel-%1").arg(i),
                  "--secret", secrets.last()});
        runs.push_back(std::move(p));
    }
    QStringList keys;
    for (int i = 0; i < kProcesses; ++i) {
        QProcess& p = *runs[static_cast<size_t>(i)];
        ASSERT_TRUE(p.waitForFinished(120000)) << i;
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        keys << QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    const QJsonArray list =
        QJsonDocument::fromJson(svtool({"connections", "list", "--json"}).out).array();
    QStringList listed;
    QList<qint64> indexes;
    for (const QJsonValue& v : list) {
        listed << v.toObject().value("key").toString();
        indexes << v.toObject().value("sortIndex").toInteger();
    }
    // Each one counted the connections stored before it.
    EXPECT_EQ(indexes, (QList<qint64>{0, 1, 2, 3, 4, 5}));
    listed.sort();
    QStringList expected = keys;
    expected.sort();
    EXPECT_EQ(listed, expected);
    for (int i = 0; i < kProcesses; ++i) {
        ToolRun lookup = runProgram(QStringLiteral("secret-tool"),
                                    {"lookup", "service", "Skyvessel", "account",
                                     QStringLiteral("connection-%1-sftp").arg(keys.at(i))});
        EXPECT_EQ(lookup.text(), secrets.at(i)) << keys.at(i).toStdString();
    }
    for (const QString& key : keys)
        svtool({"connections", "delete", key});
}
