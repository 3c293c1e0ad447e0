// The iCloud Drive query handler with a fake query: an item uploaded at 100 % finishes the
// upload once, progress below 100 % is passed on (0 % included), an item uploading at 100 % or
// uploaded below it without uploading is nothing, an item whose file is gone is skipped, and a
// notification without a running query does nothing.

#include "TestEnvironment.h"
#include "upload/dispatch/IcloudQueryHandler.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

class ScriptedQuery final : public MetadataQuery {
public:
    void start() override { started = true; }
    void stop() override { started = false; }
    bool isStarted() const override { return started; }
    QList<MetadataItem> results() const override { return items; }
    QList<MetadataItem> items;
    bool started = false;
};

class Recorder final : public IcloudUploadReceiver {
public:
    void progressiCloudUpdateWithUrl(const QString& url, int percent) override {
        calls << QStringLiteral("progress %1 %2").arg(url).arg(percent);
    }
    void finishiCloudUpdateWithURL(const QString& url) override {
        calls << QStringLiteral("finish %1").arg(url);
    }
    QStringList calls;
};

class icloud_query : public ::testing::Test {
protected:
    void SetUp() override {
        m_file = test::writeFile("container/Documents/shot.png", "x");
        m_handler.setICloudQuery(m_query);
        m_handler.setICloudUpload(m_recorder);
    }
    void TearDown() override {
        m_handler.setICloudQuery(nullptr);
        m_handler.setICloudUpload(nullptr);
    }
    void report(bool uploaded, bool uploading, int percent, const QString& url = {}) {
        m_query->items = {
            MetadataItem{url.isEmpty() ? m_file : url, uploaded, uploading, percent, {}}};
        m_handler.queryUpdated(Notification{kMetadataQueryDidUpdate, m_query.get(), {}});
    }

    IcloudQueryHandler& m_handler = IcloudQueryHandler::shared();
    std::shared_ptr<ScriptedQuery> m_query = std::make_shared<ScriptedQuery>();
    std::shared_ptr<Recorder> m_recorder = std::make_shared<Recorder>();
    QString m_file;
};

} // namespace

TEST_F(icloud_query, UploadedAtOneHundredFinishesOnceAndALaterReportChangesNothing) {
    report(true, false, 100);
    EXPECT_EQ(m_recorder->calls, QStringList{"finish " + m_file});
    EXPECT_EQ(m_handler.iCloudUpload(), nullptr);
    report(true, false, 100);
    report(false, true, 50);
    EXPECT_EQ(m_recorder->calls.size(), 1);
}

TEST_F(icloud_query, ProgressIsPassedOnOnlyWhileUploadingBelowOneHundred) {
    struct Case {
        bool uploaded, uploading;
        int percent;
        QString call; // empty: nothing
    };
    const QList<Case> cases = {
        {false, true, 0, "progress %1 0"}, // 0 % is passed on
        {false, true, 40, "progress %1 40"},
        {true, true, 99, "progress %1 99"}, // uploaded below 100 counts only while uploading
        {true, false, 99, ""},
        {false, true, 100, ""}, // uploading at 100 is neither progress nor finish
        {false, false, 30, ""},
    };
    for (const Case& c : cases) {
        m_recorder->calls.clear();
        report(c.uploaded, c.uploading, c.percent);
        EXPECT_EQ(m_recorder->calls,
                  c.call.isEmpty() ? QStringList{} : QStringList{c.call.arg(m_file)})
            << c.uploaded << c.uploading << c.percent;
    }
    EXPECT_EQ(m_handler.iCloudUpload(), m_recorder) << "still waiting";
}

TEST_F(icloud_query, AnItemWhoseFileIsGoneOrNoRunningQueryDoesNothing) {
    report(true, false, 100, test::home() + "/container/Documents/gone.png");
    EXPECT_TRUE(m_recorder->calls.isEmpty());
    EXPECT_EQ(m_handler.iCloudUpload(), m_recorder);

    // Another query's notification while no iCloud Drive upload runs.
    m_handler.setICloudQuery(nullptr);
    ScriptedQuery other;
    other.items = {MetadataItem{m_file, true, false, 100, {}}};
    m_handler.queryUpdated(Notification{kMetadataQueryDidUpdate, &other, {}});
    EXPECT_TRUE(m_recorder->calls.isEmpty());
}
