// The end of an upload through the application's END stage: a file copied by the local-folder
// branch becomes one history record with its preview, one activity event and its automatic
// deletion; the end notifications come in their order, and a history that cannot be written
// costs the user nothing but an alert.

#include "ReadOnlyFile.h"
#include "app/AppStartup.h"
#include "app/VXAppController.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"
#include "store/ActivityLog.h"
#include "store/ConnectionDefaults.h"
#include "store/HistoryStore.h"
#include "store/VXCoreDataService.h"
#include "support/ProcessRun.h"
#include "upload/LocalFolderBranch.h"
#include "upload/UploadCompletion.h"
#include "upload/UploadFixture.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>

namespace sv {
namespace {

using test::UploadFixture;

QString writePng(const QString& name, int width = 200, int height = 100) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    const QString path = test::home() + QStringLiteral("/files/") + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

class UploadEnd : public UploadFixture {
protected:
    void SetUp() override {
        UploadFixture::SetUp();
        UploadBranchRegistry::shared().setOverride({});
        localbranch::registerLocalFolderBranch();
        VXAppController::install();
        m_out = test::home() + QStringLiteral("/published");
        m_connection = addConnection(localbranch::kType, {{QStringLiteral("savePath"), m_out}});
    }
    void TearDown() override {
        UploadCompletion::setUploadEndHandler({});
        UploadBranchRegistry::shared().unregisterBranch(localbranch::kType);
        ActivityLog::sharedInstance().waitForPendingEvents();
        UploadFixture::TearDown();
    }

    QString sqlite(const QString& query) {
        const auto run = test::runProcess(QStringLiteral("sqlite3"), {HistoryStore::storeUrl(), query});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return run.text();
    }

    // Waits for the reports and for the previews and clean-up that follow them.
    void finish(size_t count) {
        ASSERT_TRUE(waitForReports(count));
        ASSERT_TRUE(test::waitUntil([] { return !UploadCoordinator::shared().isBusy(); }, 20000));
        settle();
    }

    QString m_out;
    QString m_connection;
};

TEST_F(UploadEnd, AnImageBecomesOneRecordWithPreviewAndOneActivityEvent) {
    const QString png = writePng(QStringLiteral("a.png"));
    start(png, m_connection);
    finish(1);

    ASSERT_TRUE(m_results[0].success);
    EXPECT_EQ(m_results[0].link, QUrl::fromLocalFile(m_out + QStringLiteral("/a.png")).toString());
    EXPECT_EQ(test::readFile(m_out + QStringLiteral("/a.png")), test::readFile(png));
    EXPECT_TRUE(QFileInfo::exists(png)) << "the user's file stays";

    EXPECT_EQ(sqlite(QStringLiteral("select length(identifier), originalFilename, isImage from Upload")),
              QStringLiteral("32|a.png|1"));
    EXPECT_EQ(sqlite(QStringLiteral("select hex(substr(previewImage, 1, 3)) from Upload")), QStringLiteral("FFD8FF"))
        << "the small preview is a JPEG";
    EXPECT_EQ(sqlite(QStringLiteral("select uploadType, connectionKey, upload_device_name <> '' from Upload")),
              QStringLiteral("local|%1|1").arg(m_connection));

    ActivityLog::sharedInstance().waitForPendingEvents();
    const auto events = ActivityLog::sharedInstance().getCurrentEventsFromPlist();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].type(), 1);
    EXPECT_EQ(events[0].message(), QStringLiteral("a.png has been uploaded to local test"));
    const QString identifier = sqlite(QStringLiteral("select identifier from Upload"));
    EXPECT_EQ(events[0].uploadId().value_or(QString()), identifier);
    EXPECT_TRUE(QFileInfo::exists(paths::applicationFolder().valueOr(QString()) + identifier +
                                  QStringLiteral("-medium.png")));
}

TEST_F(UploadEnd, EndNotificationsComeInOrderAndTheFlagClearsBetween) {
    auto& center = NotificationCenter::defaultCenter();
    QStringList seen;
    std::vector<NotificationCenter::Token> tokens;
    for (const QString& name : {notes::uploadEndDone, notes::setStatus, notes::uploadQueue, notes::reloadHistory})
        tokens.push_back(center.addObserver(name, [&seen, name](const Notification&) {
            const bool uploading = UserDefaults::standard().boolForKey(QStringLiteral("isUploading"));
            seen << name + (uploading ? QStringLiteral("=1") : QStringLiteral("=0"));
        }));
    start(file(QStringLiteral("notes.txt")), m_connection);
    finish(1);
    for (auto t : tokens)
        center.removeObserver(t);
    EXPECT_EQ(seen.mid(0, 4), (QStringList{QStringLiteral("uploadEndDone=1"), QStringLiteral("setStatus=0"),
                                           QStringLiteral("uploadQueue=0"), QStringLiteral("reloadHistory=0")}));
}

TEST_F(UploadEnd, TheCallerHearsOfTheLinkOnceTheRecordIsWrittenAndBeforeTheRestOfTheEnd) {
    bool ended = false;
    auto token = NotificationCenter::defaultCenter().addObserver(
        notes::uploadEndDone, [&ended](const Notification&) { ended = true; });
    qsizetype recordsWhenHeard = -1;
    bool endedWhenHeard = true;
    m_results.push_back({});
    m_reports.push_back(0);
    VXSSHUpload::create()->upload(file(QStringLiteral("heard.txt")), m_connection, false, false,
                                  [&, this](bool ok, const QString& link) {
                                      recordsWhenHeard =
                                          VXCoreDataService::historyStore().historyFetchRequest().size();
                                      endedWhenHeard = ended;
                                      m_results[0] = {ok, link};
                                      ++m_reports[0];
                                  });
    finish(1);
    NotificationCenter::defaultCenter().removeObserver(token);
    ASSERT_TRUE(m_results[0].success);
    EXPECT_EQ(recordsWhenHeard, 1);
    EXPECT_FALSE(endedWhenHeard);
    EXPECT_TRUE(ended);
    ActivityLog::sharedInstance().waitForPendingEvents();
    EXPECT_EQ(ActivityLog::sharedInstance().getCurrentEventsFromPlist().size(), 1);
}

TEST_F(UploadEnd, TwoHundredUploadsInARowEachReportOnceAndEachLeavesARecord) {
    for (int i = 0; i < 200; ++i)
        start(file(QStringLiteral("n%1.txt").arg(i), QByteArray::number(i)), m_connection);
    finish(200);
    for (size_t i = 0; i < m_reports.size(); ++i) {
        EXPECT_EQ(m_reports[i], 1) << i;
        EXPECT_TRUE(m_results[i].success) << i;
    }
    EXPECT_EQ(sqlite(QStringLiteral("select count(*), count(distinct identifier) from Upload")),
              QStringLiteral("200|200"));
    EXPECT_EQ(test::readFile(m_out + QStringLiteral("/n137.txt")), QByteArray("137"));
}

TEST_F(UploadEnd, ALandingPageForAHostileNameHoldsNoMarkupAndNoPlaceholder) {
    const QString path = file(QStringLiteral("x\"><b>.txt"), "hello <b>bold</b>\n");
    auto upload = VXSSHUpload::create();
    upload->setForceLandingPage(true);
    m_results.push_back({});
    m_reports.push_back(0);
    upload->upload(path, m_connection, false, false, [this](bool ok, const QString& link) {
        m_results[0] = {ok, link};
        ++m_reports[0];
    });
    finish(1);
    ASSERT_TRUE(m_results[0].success);
    const QString page = QUrl(m_results[0].link).toLocalFile();
    ASSERT_TRUE(page.endsWith(QStringLiteral("/index.html"))) << page.toStdString();
    const QString html = QString::fromUtf8(test::readFile(page));
    ASSERT_FALSE(html.isEmpty());
    EXPECT_FALSE(html.contains(QStringLiteral("<b>")));
    EXPECT_FALSE(html.contains(QRegularExpression(QStringLiteral("__[A-Z]+__"))));
    EXPECT_EQ(sqlite(QStringLiteral("select landingPageFolder <> '', url = directUrl from Upload")),
              QStringLiteral("1|0"));
}

TEST_F(UploadEnd, TheConnectionsDeletionSettingIsScheduledOnTheRecord) {
    ConnectionDefaults::standard().setInteger(1, QStringLiteral("automaticFileDeletionType"), m_connection);
    ConnectionDefaults::standard().setInteger(5, QStringLiteral("automaticFileDeletionDays"), m_connection);
    start(file(QStringLiteral("d.txt")), m_connection);
    finish(1);
    EXPECT_EQ(sqlite(QStringLiteral("select autodeleteType, round((autodeleteDate - date) / 86400.0) from Upload")),
              QStringLiteral("1|5.0"));
}

TEST_F(UploadEnd, AHistoryThatCannotBeWrittenCostsOnlyAnAlert) {
    // A folder where the database file belongs: the store cannot open.
    ASSERT_TRUE(QDir().mkpath(HistoryStore::storeUrl()));
    QStringList ends;
    auto token = NotificationCenter::defaultCenter().addObserver(
        notes::uploadEndDone, [&ends](const Notification&) { ends << QStringLiteral("done"); });
    start(file(QStringLiteral("kept.txt")), m_connection);
    finish(1);
    NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_TRUE(m_results[0].success) << "the file was uploaded";
    EXPECT_TRUE(QFileInfo::exists(m_out + QStringLiteral("/kept.txt")));
    EXPECT_TRUE(m_alerts->ids.contains(QStringLiteral("history.saveFailed")));
    EXPECT_EQ(ends, QStringList{QStringLiteral("done")});
    ActivityLog::sharedInstance().waitForPendingEvents();
    EXPECT_TRUE(ActivityLog::sharedInstance().getCurrentEventsFromPlist().isEmpty());
}

// A history that cannot be written is told once, naming the file; the uploads after it succeed,
// each saying in its result that it was not kept, with no alert of their own.
TEST_F(UploadEnd, AReadOnlyHistoryIsToldOnceAndItsUploadsSayTheyWereNotKept) {
    const QString path = HistoryStore::storeUrl();
    {
        HistoryStore earlier(path);
        ASSERT_TRUE(earlier.initCoreData());
        earlier.newUpload()->identifier = QStringLiteral("earlier");
        ASSERT_TRUE(earlier.save());
    }
    const QByteArray before = test::readFile(path);
    const QString folder = QFileInfo(path).absolutePath();
    ASSERT_TRUE(test::makeReadOnly(path, folder, true));
    struct Unlock {
        QString path, folder;
        ~Unlock() { test::makeReadOnly(path, folder, false); }
    } unlock{path, folder};

    AppStartup::announceReadOnlyHistory();
    QStringList statuses;
    auto token = NotificationCenter::defaultCenter().addObserver(
        notes::setStatus, [&statuses](const Notification& n) {
            statuses << n.userInfo.value(QStringLiteral("text")).toString();
        });
    for (const char* name : {"one.txt", "two.txt", "three.txt"})
        start(file(QString::fromLatin1(name)), m_connection);
    finish(3);
    NotificationCenter::defaultCenter().removeObserver(token);

    for (const test::UploadResult& result : m_results)
        EXPECT_TRUE(result.success);
    EXPECT_TRUE(QFileInfo::exists(m_out + QStringLiteral("/three.txt")));
    EXPECT_EQ(m_alerts->ids, QStringList{QStringLiteral("history.readOnly")});
    ASSERT_FALSE(m_alerts->texts.isEmpty());
    EXPECT_TRUE(m_alerts->texts.first().contains(path)) << m_alerts->texts.first().toStdString();
    EXPECT_EQ(statuses.filter(QStringLiteral("was not kept")).size(), 3) << statuses.join('|').toStdString();
    EXPECT_NE(VXCoreDataService::historyStore().uploadById(QStringLiteral("earlier")), nullptr)
        << "the history still reads";
    EXPECT_EQ(test::readFile(path), before);
}

TEST_F(UploadEnd, APayloadWithoutIdentifierIsStillRecordedAfterTheAlert) {
    auto record = VXAppController::uploadEnd({{QStringLiteral("url"), QStringLiteral("https://x.test/a")},
                                              {QStringLiteral("originalFilename"), QStringLiteral("a.txt")}});
    settle();
    ASSERT_TRUE(record);
    EXPECT_TRUE(m_alerts->ids.contains(QStringLiteral("history.noIdentifier")));
    EXPECT_EQ(sqlite(QStringLiteral("select url, originalFilename from Upload")),
              QStringLiteral("https://x.test/a|a.txt"));
    ActivityLog::sharedInstance().waitForPendingEvents();
    const auto events = ActivityLog::sharedInstance().getCurrentEventsFromPlist();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].message(), QStringLiteral("a.txt has been uploaded to <unknown>"));
}

struct PlanCase {
    const char* name;
    Dict payload;
    qint64 type, days;
    std::optional<AutomaticDeletionPlan> expected;
};

TEST(AutomaticDeletionPlan, PerUploadChoicesComeBeforeTheConnectionsSettings) {
    const QDate today(2026, 12, 15);
    const QDateTime noon(today, QTime(12, 0));
    const QVariant force = true, keep = false;
    const std::vector<PlanCase> cases = {
        {"override off wins over the connection", {{"forceAutomaticDeletion", keep}}, 2, 9, std::nullopt},
        {"forced, expiry in three days",
         {{"forceAutomaticDeletion", force}, {"forceExpiryDate", noon.addDays(3)}}, 0, 0,
         AutomaticDeletionPlan{2, 3}},
        {"forced, expiry today", {{"forceAutomaticDeletion", force}, {"forceExpiryDate", noon}}, 1, 30,
         AutomaticDeletionPlan{2, 7}},
        {"forced, expiry passed",
         {{"forceAutomaticDeletion", force}, {"forceExpiryDate", noon.addDays(-2)}}, 1, 30,
         AutomaticDeletionPlan{2, 7}},
        {"forced, no date, connection 0 days", {{"forceAutomaticDeletion", force}}, 0, 0,
         AutomaticDeletionPlan{2, 7}},
        {"forced, no date, connection days", {{"forceAutomaticDeletion", force}}, 1, 12,
         AutomaticDeletionPlan{2, 12}},
        {"skip wins over forced", {{"forceAutomaticDeletion", force}, {"skipAutomaticDeletion", true}}, 1, 5,
         std::nullopt},
        {"skip wins over the connection", {{"skipAutomaticDeletion", true}}, 1, 5, std::nullopt},
        {"connection type 1, 0 days", {}, 1, 0, std::nullopt},
        {"connection type 1, 5 days", {}, 1, 5, AutomaticDeletionPlan{1, 5}},
        {"connection type 0", {}, 0, 5, std::nullopt},
    };
    for (const PlanCase& c : cases) {
        Dict payload;
        for (auto it = c.payload.cbegin(); it != c.payload.cend(); ++it)
            payload.insert(it.key(), it.value());
        EXPECT_EQ(VXAppController::automaticDeletionPlan(payload, c.type, c.days, today), c.expected) << c.name;
    }
}

} // namespace
} // namespace sv
