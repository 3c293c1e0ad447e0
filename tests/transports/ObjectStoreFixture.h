#pragma once

// The fixture of the upload branches' end-to-end tests (object stores, FTP): the real upload operation over
// the test's HOME with the branch of one connection type registered, the clipboard, user
// notifications, END-stage payloads and status icons recorded.

#include "TestEnvironment.h"
#include "platform/MemoryClipboard.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"
#include "platform/UserNotificationCenter.h"
#include "transports/TransportTestSupport.h"
#include "upload/UploadCompletion.h"
#include "upload/UploadFixture.h"

#include <functional>
#include <mutex>

namespace sv::test {

class ObjectStoreFixture : public UploadFixture {
protected:
    // Registers the branch under test for `uploadMethod`.
    void setUpBranch(const QString& uploadMethod, const std::function<void()>& registerBranch) {
        UploadFixture::SetUp();
        m_uploadMethod = uploadMethod;
        UploadBranchRegistry::shared().setOverride({});
        registerBranch();
        m_clipboard = std::make_shared<MemoryClipboard>();
        Clipboard::setShared(m_clipboard);
        m_notifications = std::make_shared<RecordingNotifications>();
        UserNotificationCenter::setCurrent(m_notifications);
        UploadCompletion::setUploadEndHandler([this](const Dict& payload) {
            std::lock_guard lock(m_mutex);
            m_payloads.push_back(payload);
            return UploadCompletion::UploadEndHandler::result_type();
        });
        m_iconObserver = NotificationCenter::defaultCenter().addObserver(
            notes::setStatusMenubarIcon, [this](const Notification& n) {
                std::lock_guard lock(m_mutex);
                m_icons << n.userInfo.value(QStringLiteral("iconName")).toString();
            });
    }

    void TearDown() override {
        UploadFixture::TearDown();
        UploadCompletion::setUploadEndHandler({});
        UserNotificationCenter::setCurrent(nullptr);
        NotificationCenter::defaultCenter().removeObserver(m_iconObserver);
        if (!m_uploadMethod.isEmpty())
            UploadBranchRegistry::shared().unregisterBranch(m_uploadMethod);
    }

    // Runs one upload to its end; false when it did not end in time.
    bool uploadOnce(
        const QString& path, const QString& key,
        const std::function<void(VXSSHUpload&)>& configure = [](VXSSHUpload&) {}) {
        const size_t before = m_results.size();
        start(path, key, configure);
        if (!waitForReports(before + 1, 60000))
            return false;
        settle();
        return true;
    }

    std::vector<Dict> payloads() {
        std::lock_guard lock(m_mutex);
        return m_payloads;
    }
    QStringList icons() {
        std::lock_guard lock(m_mutex);
        return m_icons;
    }
    QString alertsText() const { return m_alerts->texts.join(QLatin1Char('\n')); }

    // Where the branches stage their copies and pages, with a trailing "/".
    static QString stagingFolder() { return paths::stagingFolder().valueOr(QString()); }

    // Deterministic bytes of any length (sampleBytes).
    static QByteArray sample(qsizetype size, quint32 seed = 0x2545f491u) {
        return sampleBytes(size, seed);
    }

    QString m_uploadMethod;
    std::shared_ptr<MemoryClipboard> m_clipboard;
    std::shared_ptr<RecordingNotifications> m_notifications;
    NotificationCenter::Token m_iconObserver = 0;
    std::mutex m_mutex;
    std::vector<Dict> m_payloads;
    QStringList m_icons;
};

} // namespace sv::test
