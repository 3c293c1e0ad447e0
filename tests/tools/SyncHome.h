#pragma once

// One computer of the sync tests (svtool sync …, as two computers use it): a home of its own,
// with its settings and its own application secret, which is in the session keyring while its
// svtool runs. The tests that use it run alone (serial), since the secret is one keyring item.

#include "Svtool.h"
#include "TestEnvironment.h"
#include "platform/ApplicationSecret.h"
#include "platform/Keyring.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace sv::test {

// One computer: its home and its secret, which is in the keyring while its svtool runs.
struct Home {
    explicit Home(const QString& name)
        : root(makeFolder(name))
        , secret(makeApplicationSecret()) {
        env = QProcessEnvironment::systemEnvironment();
        for (const auto& [variable, folder] : {std::pair{"HOME", ""},
                                               {"XDG_CONFIG_HOME", "/.config"},
                                               {"XDG_DATA_HOME", "/.local/share"},
                                               {"XDG_STATE_HOME", "/.local/state"},
                                               {"XDG_CACHE_HOME", "/.cache"}}) {
            QDir().mkpath(root + QString::fromLatin1(folder));
            env.insert(QString::fromLatin1(variable), root + QString::fromLatin1(folder));
        }
        env.insert(QStringLiteral("SV_ALERT_LOG"), alertLog());
        env.insert(QStringLiteral("SV_NOTIFICATION_LOG"), notificationLog());
        env.insert(QStringLiteral("SV_ENABLE_LOCAL_BRANCH"), QStringLiteral("1"));
        env.remove(QStringLiteral("SV_ALERT_ANSWERS"));
        env.remove(QStringLiteral("SV_VERBOSE"));
    }
    QString notificationLog() const { return root + QStringLiteral("/notifications.jsonl"); }
    int notificationCount(const QString& name) const {
        int count = 0;
        for (const QJsonObject& line : jsonLines(notificationLog()))
            count += line.value(QStringLiteral("name")).toString() == name ? 1 : 0;
        return count;
    }
    QString alertLog() const { return root + QStringLiteral("/alerts.jsonl"); }
    QString appFolder() const { return root + QStringLiteral("/.local/share/Skyvessel 5/"); }
    QStringList alertTitles() const {
        QStringList titles;
        for (const QJsonObject& line : jsonLines(alertLog()))
            titles << line.value(QStringLiteral("title")).toString();
        return titles;
    }

    // svtool in this home; `answer` answers its alerts in order.
    ToolRun run(const QStringList& arguments, const QStringList& answers = {}) const {
        EXPECT_TRUE(
            SecretServiceKeyring().write(kKeyringService, kApplicationSecretAccount, secret));
        QProcessEnvironment e = env;
        if (!answers.isEmpty()) {
            const QString file = root + QStringLiteral("/answers.json");
            QFile f(file);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QJsonDocument(QJsonArray::fromStringList(answers)).toJson());
            f.close();
            e.insert(QStringLiteral("SV_ALERT_ANSWERS"), file);
        }
        return runProcess(programPath(QStringLiteral("svtool")), arguments, {}, false, e);
    }
    QString text(const QStringList& arguments) const { return run(arguments).text(); }
    // A history pass with the log on stderr.
    ToolRun pass() const {
        QProcessEnvironment e = env;
        e.insert(QStringLiteral("SV_VERBOSE"), QStringLiteral("1"));
        return runProcess(programPath(QStringLiteral("svtool")), {"sync", "pass"}, {}, false, e);
    }
    QJsonArray history() const {
        return QJsonDocument::fromJson(run({"history", "list", "--json"}).out).array();
    }
    QString historyFile() const { return appFolder() + QStringLiteral("History.sqlite"); }

    QString root;
    QString secret;
    QProcessEnvironment env;
};

} // namespace sv::test
