#pragma once

// Deletions in the test's temporary HOME: the upload fixture's keyring, defaults, recorded
// alerts and scripted network, a history store on an SQLite file of its own, the `local`
// delete member, and helpers that make records and wait for a deletion's outcome.

#include "TestEnvironment.h"
#include "deletion/DeletionRunner.h"
#include "deletion/DeletionSetup.h"
#include "deletion/LocalDeleteMember.h"
#include "deletion/VXUpload.h"
#include "platform/Dispatch.h"
#include "platform/KeyedArchive.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserNotificationCenter.h"
#include "store/ActivityLog.h"
#include "store/HistoryStore.h"
#include "transports/TransportTestSupport.h"
#include "upload/UploadFixture.h"

#include <QDir>
#include <QUuid>
#include <optional>

namespace sv::test {

class DeletionFixture : public UploadFixture {
protected:
    void SetUp() override {
        UploadFixture::SetUp();
        m_notifications = std::make_shared<RecordingNotifications>();
        UserNotificationCenter::setCurrent(m_notifications);
        m_store = std::make_unique<HistoryStore>(home() + QStringLiteral("/deletions.sqlite"));
        ASSERT_TRUE(m_store->initCoreData().ok());
        registerDeleteMembers();
        registerLocalDeleteMember();
        ActivityLog::sharedInstance().clearEventsFromDatabase();
        m_observer = NotificationCenter::defaultCenter().addObserver(
            QString(), [this](const Notification& n) {
                std::lock_guard lock(m_postsMutex);
                m_posts << n.name;
                if (n.name == notes::setStatusMenubarIcon)
                    m_icons << dict::getString(n.userInfo, QStringLiteral("iconName"));
                if (n.name == notes::setStatus)
                    m_statuses << dict::getString(n.userInfo, QStringLiteral("text"));
            });
    }

    void TearDown() override {
        NotificationCenter::defaultCenter().removeObserver(m_observer);
        DeletionRunner::waitForDone();
        UserNotificationCenter::setCurrent(nullptr);
        UploadFixture::TearDown();
    }

    // A saved record of `type` on `connection`.
    HistoryStore::UploadPtr addRecord(const QString& type, const QString& connection,
                                      const QString& uploadedTo, const Dict& payload = {}) {
        auto u = m_store->newUpload();
        u->identifier = QUuid::createUuid().toString(QUuid::Id128);
        u->date = QDateTime::currentDateTimeUtc();
        u->originalFilename = QStringLiteral("a.png");
        u->uploadType = type;
        u->uploadedTo = uploadedTo;
        u->connectionKey = connection;
        u->payload = archive::encode(payload);
        EXPECT_TRUE(m_store->save().ok());
        return u;
    }

    // Runs the deletion and waits for its outcome.
    std::optional<DeletionOutcome> remove(const HistoryStore::UploadPtr& record,
                                          bool unattended = false, bool omit = false) {
        VXUpload wrapper(*m_store, record);
        wrapper.setOmitDeletionNotification(omit);
        std::optional<DeletionOutcome> outcome;
        int calls = 0;
        wrapper.deleteFromServer(unattended, [&](const DeletionOutcome& o) {
            outcome = o;
            ++calls;
        });
        EXPECT_TRUE(waitUntil([&] { return calls > 0; }, 30000));
        settle();
        // The deletion's notification is made and sent on a worker after the outcome.
        dispatch::waitForGlobalQueues();
        EXPECT_EQ(calls, 1);
        ActivityLog::sharedInstance().waitForPendingEvents();
        return outcome;
    }

    QStringList events() const {
        QStringList out;
        for (const ActivityLogEvent& e : ActivityLog::sharedInstance().getCurrentEventsFromPlist())
            out << QStringLiteral("%1 %2").arg(e.type()).arg(e.message());
        return out;
    }

    QStringList posts() {
        std::lock_guard lock(m_postsMutex);
        return m_posts;
    }
    // The icon names of setStatusMenubarIcon and the texts of setStatus, in order.
    QStringList icons() {
        std::lock_guard lock(m_postsMutex);
        return m_icons;
    }
    QStringList statuses() {
        std::lock_guard lock(m_postsMutex);
        return m_statuses;
    }
    void clearPosts() {
        std::lock_guard lock(m_postsMutex);
        m_posts.clear();
        m_icons.clear();
        m_statuses.clear();
    }

    std::shared_ptr<RecordingNotifications> m_notifications;
    std::unique_ptr<HistoryStore> m_store;
    std::mutex m_postsMutex;
    QStringList m_posts, m_icons, m_statuses;
    NotificationCenter::Token m_observer = 0;
};

} // namespace sv::test
