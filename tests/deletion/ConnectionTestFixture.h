#pragma once

// Connection tests in the test's temporary HOME: the upload fixture's memory keyring, defaults
// and scripted network, an in-memory clipboard, and a recorder of every report and icon post.

#include "TestEnvironment.h"
#include "deletion/connectiontest/ConnectionTest.h"
#include "platform/Clipboard.h"
#include "platform/MemoryClipboard.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "upload/UploadFixture.h"

#include <mutex>
#include <optional>

namespace sv::test {

struct TestReport {
    QString testId;
    QString text;
    bool failure = false;
    bool success = false;
    std::optional<QString> originalError;
    QString url;
    bool isFinal() const { return failure || success; }
};

class ConnectionTestFixture : public UploadFixture {
protected:
    void SetUp() override {
        UploadFixture::SetUp();
        m_clipboard = std::make_shared<MemoryClipboard>();
        Clipboard::setShared(m_clipboard);
        m_observer = NotificationCenter::defaultCenter().addObserver(
            QString(), [this](const Notification& n) { record(n); });
    }

    void TearDown() override {
        NotificationCenter::defaultCenter().removeObserver(m_observer);
        dispatch::waitForGlobalQueues();
        Clipboard::setShared(nullptr);
        UploadFixture::TearDown();
    }

    // The reports of one run (all runs when `testId` is empty).
    std::vector<TestReport> reports(const QString& testId = {}) {
        std::lock_guard lock(m_mutex);
        std::vector<TestReport> out;
        for (const TestReport& r : m_reports)
            if (testId.isEmpty() || r.testId == testId)
                out.push_back(r);
        return out;
    }

    // Waits for the run's final report, then a little longer for a late second one.
    std::optional<TestReport> finalReport(const QString& testId, int timeoutMs = 30000) {
        auto final = [&]() -> std::optional<TestReport> {
            for (const TestReport& r : reports(testId))
                if (r.isFinal())
                    return r;
            return std::nullopt;
        };
        waitUntil([&] { return final().has_value(); }, timeoutMs);
        settle();
        return final();
    }

    QStringList texts(const QString& testId) {
        QStringList out;
        for (const TestReport& r : reports(testId))
            out << r.text;
        return out;
    }

    // The names of every notification posted, in order.
    QStringList posts() {
        std::lock_guard lock(m_mutex);
        return m_posts;
    }
    QStringList icons() {
        std::lock_guard lock(m_mutex);
        return m_icons;
    }

    std::shared_ptr<MemoryClipboard> m_clipboard;

private:
    void record(const Notification& n) {
        std::lock_guard lock(m_mutex);
        m_posts << n.name;
        if (n.name == notes::setStatusMenubarIcon)
            m_icons << dict::getString(n.userInfo, QStringLiteral("iconName"));
        if (n.name != notes::testProgressNotification)
            return;
        TestReport r;
        r.testId = dict::getString(n.userInfo, QStringLiteral("testId"));
        r.text = dict::getString(n.userInfo, QStringLiteral("progressText"));
        r.failure = dict::getBool(n.userInfo, QStringLiteral("failure"));
        r.success = dict::getBool(n.userInfo, QStringLiteral("success"));
        if (n.userInfo.contains(QStringLiteral("originalError")))
            r.originalError = dict::getString(n.userInfo, QStringLiteral("originalError"));
        r.url = dict::getString(n.userInfo, QStringLiteral("url"));
        m_reports.push_back(r);
    }

    std::mutex m_mutex;
    std::vector<TestReport> m_reports;
    QStringList m_posts;
    QStringList m_icons;
    NotificationCenter::Token m_observer = 0;
};

} // namespace sv::test
