#pragma once

// Uploads through the real S3-family branch: the upload pipeline of UploadFixture with the
// recording branch replaced by the S3-family branches, every alert recorded with its text, the
// payloads that reach the end of an upload collected, and the progress percentages seen.

#include "platform/HttpClient.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"
#include "store/ConnectionDefaults.h"
#include "transports/s3family/S3FamilyUploadBranch.h"
#include "upload/UploadCompletion.h"
#include "upload/UploadFixture.h"
#include "upload/UploadKeys.h"

#include <QFileInfo>
#include <mutex>

namespace sv::test {

class TextAlerts final : public AlertService {
public:
    struct Shown {
        QString title;
        QString text;
    };
    std::vector<Shown> shown() const {
        std::lock_guard lock(m_mutex);
        return m_shown;
    }

protected:
    void present(const Alert& alert) override {
        {
            std::lock_guard lock(m_mutex);
            m_shown.push_back({alert.title, alert.text});
        }
        finishLater(AlertResponse{});
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Shown> m_shown;
};

class S3FamilyFixture : public UploadFixture {
protected:
    void SetUp() override {
        UploadFixture::SetUp();
        UploadBranchRegistry::shared().setOverride({});
        registerS3FamilyUploadBranches();
        m_textAlerts = std::make_shared<TextAlerts>();
        AlertService::setShared(m_textAlerts);
        UploadCompletion::setUploadEndHandler(
            [this](const Dict& payload) -> UploadCompletion::UploadEndHandler::result_type {
                std::lock_guard lock(m_payloadMutex);
                m_payloads.push_back(payload);
                return {};
            });
        m_percentObserver = NotificationCenter::defaultCenter().addObserver(
            notes::setUploadPercentage, [this](const Notification& n) {
                std::lock_guard lock(m_payloadMutex);
                m_percentages.push_back(
                    n.userInfo.value(QStringLiteral("percentage")).toLongLong());
            });
    }

    void TearDown() override {
        UploadFixture::TearDown();
        NotificationCenter::defaultCenter().removeObserver(m_percentObserver);
        UploadCompletion::setUploadEndHandler({});
    }

    // A connection of `type` whose record holds `fields`, with the access key and secret.
    QString connection(const QString& type, Dict fields, const QString& access,
                       const QString& secret) {
        fields.insert(QStringLiteral("s3_access_key"), access);
        return addConnection(type, fields, secret);
    }

    std::vector<Dict> payloads() const {
        std::lock_guard lock(m_payloadMutex);
        return m_payloads;
    }
    std::vector<qint64> percentages() const {
        std::lock_guard lock(m_payloadMutex);
        return m_percentages;
    }

    // One finished upload: its single report, then a pause for late second reports.
    bool finishOne(const QString& path, const QString& key) {
        const size_t before = m_results.size();
        start(path, key);
        const bool done = waitForReports(before + 1, 120000);
        settle();
        return done;
    }

    static HttpResponse fetch(const QString& url) {
        auto r = HttpClient().perform(HttpRequest("GET", url));
        return r.ok() ? *r : HttpResponse();
    }

    // A file of that name where the branch stages its copies.
    static QString stagedFile(const QString& name) { return *paths::stagingFolder() + name; }

    std::shared_ptr<TextAlerts> m_textAlerts;
    mutable std::mutex m_payloadMutex;
    std::vector<Dict> m_payloads;
    std::vector<qint64> m_percentages;
    NotificationCenter::Token m_percentObserver = 0;
};

} // namespace sv::test
