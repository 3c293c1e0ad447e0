#pragma once

// The roads a user takes, over the test's temporary HOME: the connection test's recorders
// (ConnectionTestFixture), the dispatch registered as the application registers it at its
// start (every branch, delete member and the history's END stage), user notifications recorded,
// and the log written to a folder the cases read back.

#include "ConformanceTable.h"
#include "deletion/ConnectionTestFixture.h"
#include "app/AppStartup.h"
#include "deletion/LocalDeleteMember.h"
#include "platform/Log.h"
#include "platform/UserNotificationCenter.h"
#include "store/HistoryStore.h"
#include "store/VXCoreDataService.h"
#include "transports/TransportTestSupport.h"
#include "upload/LocalFolderBranch.h"

#include <QDirIterator>

namespace sv::test::conformance {

class ConformanceFixture : public ConnectionTestFixture {
protected:
    void SetUp() override {
        ConnectionTestFixture::SetUp();
        installDispatch();
        m_notifications = std::make_shared<RecordingNotifications>();
        UserNotificationCenter::setCurrent(m_notifications);
        static const bool logging = [] {
            log::setUpFileLogging(logFolder());
            return true;
        }();
        (void)logging;
    }
    void TearDown() override {
        ConnectionTestFixture::TearDown();
        UserNotificationCenter::setCurrent(nullptr);
    }

    // The branches the application registers at its start, and the test-only folder type
    // (which it adds with SV_ENABLE_LOCAL_BRANCH=1).
    static void installDispatch() {
        UploadBranchRegistry::shared().setOverride({});
        AppStartup::installUploadEnd();
        localbranch::registerLocalFolderBranch();
        registerLocalDeleteMember();
    }

    static QString logFolder() { return home() + QStringLiteral("/conformance-logs"); }

    // Everything logged so far.
    static QByteArray logText() {
        log::flush();
        QByteArray all;
        QDirIterator it(logFolder(), QDir::Files);
        while (it.hasNext())
            all += readFile(it.next());
        return all;
    }

    static QList<HistoryStore::UploadPtr> records() {
        return VXCoreDataService::historyStore().historyFetchRequest();
    }

    std::shared_ptr<RecordingNotifications> m_notifications;
};

} // namespace sv::test::conformance
