#include "TestEnvironment.h"
#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/HeadlessAlertService.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace sv;

namespace {

class HeadlessAlerts : public ::testing::Test {
protected:
    void SetUp() override {
        m_logPath = test::home() + QStringLiteral("/alerts-test.jsonl");
        QFile::remove(m_logPath);
        qputenv("SV_ALERT_LOG", m_logPath.toUtf8());
        qunsetenv("SV_ALERT_ANSWERS");
    }

    void setAnswers(const QByteArray& json) {
        qputenv("SV_ALERT_ANSWERS", test::writeFile(QStringLiteral("answers.json"), json).toUtf8());
    }

    // Every line of the alert log, each required to be one JSON object.
    QList<QJsonObject> logLines() const {
        QList<QJsonObject> lines;
        const QByteArray bytes = test::readFile(m_logPath);
        for (const QByteArray& line : bytes.split('\n')) {
            if (line.isEmpty())
                continue;
            QJsonParseError error{};
            const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
            EXPECT_TRUE(doc.isObject())
                << line.constData() << ": " << qPrintable(error.errorString());
            lines << doc.object();
        }
        EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith('\n'));
        return lines;
    }

    static Alert alert(const QString& title, const QStringList& buttons = {},
                       const QString& id = {}) {
        Alert a;
        a.title = title;
        a.buttons = buttons;
        a.identifier = id;
        return a;
    }

    // Shows the alert and runs the event loop until it is answered.
    static AlertResponse answer(AlertService& service, const Alert& a) {
        std::optional<AlertResponse> response;
        service.show(a, [&](const AlertResponse& r) { response = r; });
        EXPECT_TRUE(test::waitUntil([&] { return response.has_value(); }));
        return response.value_or(AlertResponse{-1, {}, false});
    }

    QString m_logPath;
};

} // namespace

TEST_F(HeadlessAlerts, ShowsQueuedAlertsOneAtATimeInOrder) {
    HeadlessAlertService service;
    std::vector<QString> answered;
    std::vector<qsizetype> linesWhenAnswered;
    auto record = [&](const QString& title) {
        return [&, title](const AlertResponse& response) {
            EXPECT_TRUE(dispatch::isMainThread());
            answered.push_back(title);
            linesWhenAnswered.push_back(logLines().size());
        };
    };
    service.show(alert(QStringLiteral("A")), [&](const AlertResponse& r) {
        record(QStringLiteral("A"))(r);
        // Shown from a completion: it waits behind the alerts already queued.
        service.show(alert(QStringLiteral("D")), record(QStringLiteral("D")));
    });
    service.show(alert(QStringLiteral("B")), record(QStringLiteral("B")));
    service.show(alert(QStringLiteral("C")), record(QStringLiteral("C")));
    EXPECT_TRUE(answered.empty()) << "answers arrive asynchronously, never inside show()";
    EXPECT_EQ(service.pendingCount(), 3);

    ASSERT_TRUE(test::waitUntil([&] { return answered.size() == 4; }));
    EXPECT_EQ(answered, (std::vector<QString>{QStringLiteral("A"), QStringLiteral("B"),
                                              QStringLiteral("C"), QStringLiteral("D")}));
    // When an alert is answered, no later alert has been shown yet.
    EXPECT_EQ(linesWhenAnswered, (std::vector<qsizetype>{1, 2, 3, 4}));
    EXPECT_EQ(service.pendingCount(), 0);
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lines[i].value(QLatin1String("title")).toString(), answered[i]);
}

TEST_F(HeadlessAlerts, AlertsFromOtherThreadsAreAnsweredOnTheMainThread) {
    HeadlessAlertService service;
    std::mutex mutex;
    int answered = 0;
    std::atomic<bool> allOnMain{true};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5; ++i)
                service.show(alert(QStringLiteral("t%1-%2").arg(t).arg(i)),
                             [&](const AlertResponse&) {
                                 allOnMain = allOnMain && dispatch::isMainThread();
                                 std::lock_guard lock(mutex);
                                 ++answered;
                             });
        });
    for (auto& t : threads)
        t.join();
    ASSERT_TRUE(test::waitUntil([&] {
        std::lock_guard lock(mutex);
        return answered == 20;
    }));
    EXPECT_TRUE(allOnMain);
    // Each thread's alerts appear in the order it showed them.
    std::map<QString, int> nextOf;
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 20);
    for (const QJsonObject& line : lines) {
        const QStringList parts = line.value(QLatin1String("title")).toString().split('-');
        ASSERT_EQ(parts.size(), 2);
        EXPECT_EQ(parts[1].toInt(), nextOf[parts[0]]++);
    }
}

TEST_F(HeadlessAlerts, WritesOneValidJsonLinePerAlert) {
    HeadlessAlertService service;
    const struct {
        AlertStyle style;
        const char* name;
    } styles[] = {{AlertStyle::Informational, "informational"},
                  {AlertStyle::Warning, "warning"},
                  {AlertStyle::Critical, "critical"}};
    const QString awkward = QStringLiteral("Line one\nline \"two\" \\ ünïcödé ✓\ttab");
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    for (const auto& s : styles) {
        Alert a = alert(awkward, {QStringLiteral("Delete"), QStringLiteral("Keep")},
                        QStringLiteral("alert.%1").arg(QLatin1String(s.name)));
        a.text = QStringLiteral("The file \"%@\"\ncannot be restored.");
        a.style = s.style;
        a.suppressionText = QStringLiteral("Do not show this message again");
        answer(service, a);
    }
    answer(service, alert(QStringLiteral("No buttons")));

    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 4);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(styles[i].name);
        const QJsonObject& line = lines[i];
        EXPECT_EQ(line.value(QLatin1String("title")).toString(), awkward);
        EXPECT_EQ(line.value(QLatin1String("text")).toString(),
                  QStringLiteral("The file \"%@\"\ncannot be restored."));
        EXPECT_EQ(line.value(QLatin1String("buttons")).toArray(),
                  (QJsonArray{QStringLiteral("Delete"), QStringLiteral("Keep")}));
        EXPECT_EQ(line.value(QLatin1String("style")).toString(), QLatin1String(styles[i].name));
        EXPECT_EQ(line.value(QLatin1String("id")).toString(),
                  QStringLiteral("alert.%1").arg(QLatin1String(styles[i].name)));
        EXPECT_EQ(line.value(QLatin1String("suppression")).toString(),
                  QStringLiteral("Do not show this message again"));
        EXPECT_EQ(line.value(QLatin1String("answer")).toString(), QStringLiteral("Delete"));
        const QDateTime time =
            QDateTime::fromString(line.value(QLatin1String("time")).toString(), Qt::ISODateWithMs);
        ASSERT_TRUE(time.isValid());
        EXPECT_EQ(time.timeSpec(), Qt::UTC);
        EXPECT_GE(time, before);
        EXPECT_LE(time, QDateTime::currentDateTimeUtc().addSecs(1));
    }
    // Without buttons the alert has a single "OK"; without a check box there is no key for it.
    EXPECT_EQ(lines[3].value(QLatin1String("buttons")).toArray(), QJsonArray{QStringLiteral("OK")});
    EXPECT_EQ(lines[3].value(QLatin1String("style")).toString(), QStringLiteral("warning"));
    EXPECT_EQ(lines[3].value(QLatin1String("id")).toString(), QString());
    EXPECT_FALSE(lines[3].contains(QLatin1String("suppression")));
}

TEST_F(HeadlessAlerts, ConsumesAListOfAnswersInOrder) {
    setAnswers(R"(["Keep", 1, {"button": "Delete", "suppressed": true}, {"button": 1}])");
    HeadlessAlertService service;
    const QStringList buttons{QStringLiteral("Delete"), QStringLiteral("Keep")};
    const struct {
        int index;
        bool suppressed;
    } expected[] = {{1, false}, {1, false}, {0, true}, {1, false}, {0, false}, {0, false}};
    for (const auto& e : expected) {
        const AlertResponse r = answer(service, alert(QStringLiteral("Delete file?"), buttons));
        EXPECT_EQ(r.buttonIndex, e.index);
        EXPECT_EQ(r.buttonTitle, buttons.value(e.index));
        EXPECT_EQ(r.suppressed, e.suppressed);
    }
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0].value(QLatin1String("answer")).toString(), QStringLiteral("Keep"));
    EXPECT_EQ(lines[5].value(QLatin1String("answer")).toString(), QStringLiteral("Delete"));

    // A new answers file starts again from its first entry.
    setAnswers(R"(["Keep", "Keep"])");
    EXPECT_EQ(answer(service, alert(QStringLiteral("Again"), buttons)).buttonIndex, 1);
    EXPECT_EQ(answer(service, alert(QStringLiteral("Again"), buttons)).buttonIndex, 1);
    EXPECT_EQ(answer(service, alert(QStringLiteral("Again"), buttons)).buttonIndex, 0);
}

TEST_F(HeadlessAlerts, AnswersAMapByIdentifierThenByTitleEveryTime) {
    setAnswers(R"({"removeConnection": "Keep",
                   "File not found": {"button": "Show", "suppressed": true}})");
    HeadlessAlertService service;
    const QStringList buttons{QStringLiteral("OK"), QStringLiteral("Keep"), QStringLiteral("Show")};
    const struct {
        const char* title;
        const char* id;
        int index;
        bool suppressed;
    } cases[] = {
        {"File not found", "removeConnection", 1, false}, // the identifier wins over the title
        {"File not found", "", 2, true},
        {"File not found", "other", 2, true}, // unknown identifier: the title still matches
        {"File not found", "", 2, true},      // map entries are not used up
        {"Something else", "", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title + std::string(" / ") + c.id);
        const AlertResponse r =
            answer(service, alert(QString::fromUtf8(c.title), buttons, QString::fromUtf8(c.id)));
        EXPECT_EQ(r.buttonIndex, c.index);
        EXPECT_EQ(r.buttonTitle, buttons.value(c.index));
        EXPECT_EQ(r.suppressed, c.suppressed);
    }
}

TEST_F(HeadlessAlerts, UnusableAnswersGiveTheDefaultButton) {
    const QStringList buttons{QStringLiteral("Delete"), QStringLiteral("Keep")};
    const char* files[] = {
        "",
        "not json",
        R"("Keep")",
        R"(["keep"])",
        R"(["Nope"])",
        "[2]",
        "[-1]",
        "[1.5]",
        "[null]",
        "[true]",
        "[[1]]",
        "[{}]",
        R"([{"suppressed": true}])",
        R"({"Delete file?": 9})",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        setAnswers(file);
        HeadlessAlertService service;
        const AlertResponse r = answer(service, alert(QStringLiteral("Delete file?"), buttons));
        EXPECT_EQ(r.buttonIndex, 0);
        EXPECT_EQ(r.buttonTitle, QStringLiteral("Delete"));
        EXPECT_FALSE(r.suppressed);
    }
    // A missing answers file too.
    qputenv("SV_ALERT_ANSWERS", (test::home() + QStringLiteral("/missing.json")).toUtf8());
    HeadlessAlertService service;
    EXPECT_EQ(answer(service, alert(QStringLiteral("Delete file?"), buttons)).buttonIndex, 0);
}

TEST_F(HeadlessAlerts, AnAlertThatNamesItsDefaultButtonGetsItWhenNothingElseAnswers) {
    Alert confirm = alert(
        QStringLiteral("Allow it?"),
        {QStringLiteral("Allow Once"), QStringLiteral("Allow Always"), QStringLiteral("Cancel")},
        QStringLiteral("confirm"));
    confirm.defaultButton = 2;
    struct Row {
        const char* answers; // nullptr: no answers file
        int button;
    } rows[] = {
        {nullptr, 2},
        {"[]", 2},
        {R"(["Nope"])", 2},
        {R"({"other": "Allow Once"})", 2},
        {R"({"confirm": "Allow Once"})", 0},
        {"[1]", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answers ? row.answers : "no answers file");
        if (row.answers)
            setAnswers(row.answers);
        else
            qunsetenv("SV_ALERT_ANSWERS");
        HeadlessAlertService service;
        const AlertResponse r = answer(service, confirm);
        EXPECT_EQ(r.buttonIndex, row.button);
        EXPECT_EQ(r.buttonTitle, confirm.buttons.at(row.button));
    }
    // A default that names no button falls back to the first.
    qunsetenv("SV_ALERT_ANSWERS");
    confirm.defaultButton = 7;
    HeadlessAlertService service;
    EXPECT_EQ(answer(service, confirm).buttonIndex, 0);
    EXPECT_EQ(logLines().last().value(QLatin1String("answer")).toString(),
              QStringLiteral("Allow Once"));
}

TEST_F(HeadlessAlerts, AnAlertThatOnlyTellsHasOneOkButton) {
    HeadlessAlertService service;
    const struct {
        QStringList buttons;
        QStringList shown;
    } rows[] = {
        {{}, {QStringLiteral("OK")}},
        {{QStringLiteral("Cancel")}, {QStringLiteral("OK")}},
        {{QStringLiteral("Close")}, {QStringLiteral("Close")}},
        {{QStringLiteral("Retry"), QStringLiteral("Cancel")}, {QStringLiteral("Retry"), QStringLiteral("Cancel")}},
    };
    for (const auto& row : rows) {
        const AlertResponse r = answer(service, alert(QStringLiteral("Unable to get available windows."), row.buttons));
        EXPECT_EQ(r.buttonTitle, row.shown.first()) << row.buttons.join(',').toStdString();
        QStringList logged;
        for (const QJsonValue& b : logLines().last().value(QLatin1String("buttons")).toArray())
            logged << b.toString();
        EXPECT_EQ(logged, row.shown) << row.buttons.join(',').toStdString();
    }
}

TEST_F(HeadlessAlerts, WithoutALogFileAlertsAreStillAnswered) {
    qunsetenv("SV_ALERT_LOG");
    HeadlessAlertService service;
    EXPECT_EQ(answer(service, alert(QStringLiteral("Quiet"))).buttonTitle, QStringLiteral("OK"));
    EXPECT_FALSE(QFile::exists(m_logPath));
}

TEST_F(HeadlessAlerts, DestroyingTheServiceDropsWaitingAlerts) {
    int answered = 0;
    {
        HeadlessAlertService service;
        service.show(alert(QStringLiteral("A")), [&](const AlertResponse&) { ++answered; });
        service.show(alert(QStringLiteral("B")), [&](const AlertResponse&) { ++answered; });
    }
    // The answer already posted for A must not reach the destroyed service.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(answered, 0);
}

TEST_F(HeadlessAlerts, SharedServiceIsHeadlessHereAndReplaceable) {
    EXPECT_TRUE(AlertService::isHeadlessEnvironment());
    ASSERT_NE(AlertService::shared(), nullptr);
    EXPECT_NE(dynamic_cast<HeadlessAlertService*>(AlertService::shared().get()), nullptr);
    EXPECT_EQ(answer(*AlertService::shared(), alert(QStringLiteral("Shared"))).buttonIndex, 0);

    auto replacement = std::make_shared<HeadlessAlertService>();
    AlertService::setShared(replacement);
    EXPECT_EQ(AlertService::shared(), replacement);
    AlertService::setShared(nullptr);
    EXPECT_NE(AlertService::shared(), replacement);
}
