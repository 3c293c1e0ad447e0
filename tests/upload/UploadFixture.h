#pragma once

// An upload pipeline over the test's temporary HOME: a memory keyring, keyed encrypted defaults,
// alerts recorded instead of shown, a scripted environment and a branch that records every
// context it is handed and finishes the upload when told to.

#include "RecordingAlerts.h"
#include "TestEnvironment.h"
#include "platform/AlertService.h"
#include "platform/ApplicationSecret.h"
#include "platform/Dispatch.h"
#include "platform/Keyring.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "store/ConnectionEditor.h"
#include "store/VXCoreDataService.h"
#include "upload/UploadBranchRegistry.h"
#include "upload/UploadCoordinator.h"
#include "upload/UploadEnvironment.h"
#include "upload/VXSSHUpload.h"

#include <QFileInfo>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace sv::test {

class ScriptedEnvironment final : public UploadEnvironment {
public:
    bool online = true;
    std::deque<ConnectionChooserSelection> choices;
    int chooserShown = 0;
    QString chooserFilename;
    QStringList zippingTitles;
    Dict inProgress;

    void showConnectionChooser(ConnectionChooserCallback callback, const QString& filename,
                               qint64) override {
        ++chooserShown;
        chooserFilename = filename;
        ConnectionChooserSelection choice;
        if (!choices.empty()) {
            choice = choices.front();
            choices.pop_front();
        }
        dispatch::main([callback, choice] { callback(choice); });
    }
    bool internetConnection() override { return online; }
    void setUploadInProgress(const Dict& record) override { inProgress = record; }
    void setZippingStatus(const QString& title) override { zippingTitles << title; }
};

struct BranchCall {
    std::shared_ptr<VXSSHUpload> upload;
    UploadContext context;
};

struct UploadResult {
    bool success = false;
    QString link;
};

class UploadFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_keyring = std::make_shared<MemoryKeyring>();
        Keyring::setShared(m_keyring);
        if (!SecureDefaults::standard().hasSecret())
            SecureDefaults::standard().setSecret(makeApplicationSecret());
        m_alerts = std::make_shared<RecordingAlerts>();
        AlertService::setShared(m_alerts);
        m_environment = std::make_shared<ScriptedEnvironment>();
        UploadEnvironment::setShared(m_environment);
        UploadCoordinator::shared().reset();
        UploadBranchRegistry::shared().setOverride(
            [this](std::shared_ptr<VXSSHUpload> upload, const UploadContext& context) {
                m_calls.push_back({upload, context});
                if (m_autoComplete)
                    dispatch::main([upload, link = QStringLiteral("https://example.test/") +
                                                   context.preparedName] { upload->reportSuccess(link); });
            });
    }

    void TearDown() override {
        UploadBranchRegistry::shared().setOverride({});
        dispatch::waitForGlobalQueues();
    }

    QString addConnection(const QString& type, const Dict& fields = {}, const QString& secret = {}) {
        auto key = ConnectionEditor::standard().create({type, type + QStringLiteral(" test"), fields, secret});
        EXPECT_TRUE(key);
        return key ? *key : QString();
    }

    QString file(const QString& name, const QByteArray& bytes = "content\n") {
        return sv::test::writeFile(QStringLiteral("files/") + name, bytes);
    }

    // Starts an upload whose result lands in results(), with its per-upload overrides set first.
    std::shared_ptr<VXSSHUpload> start(const QString& path, const QString& connection = {},
                                       const std::function<void(VXSSHUpload&)>& configure = {}) {
        auto upload = VXSSHUpload::create();
        if (configure)
            configure(*upload);
        const size_t index = m_results.size();
        m_results.push_back({});
        m_reports.push_back(0);
        upload->upload(path, connection, false, false, [this, index](bool ok, const QString& link) {
            m_results[index] = {ok, link};
            ++m_reports[index];
        });
        return upload;
    }

    bool waitForReports(size_t count, int timeoutMs = 20000) {
        return sv::test::waitUntil(
            [&] {
                size_t done = 0;
                for (int r : m_reports)
                    done += r > 0 ? 1 : 0;
                return done >= count;
            },
            timeoutMs);
    }

    // Lets queued main-queue work run (late second reports would show up here).
    void settle() { sv::test::waitUntil([] { return false; }, 200); }

    std::shared_ptr<MemoryKeyring> m_keyring;
    std::shared_ptr<RecordingAlerts> m_alerts;
    std::shared_ptr<ScriptedEnvironment> m_environment;
    std::vector<BranchCall> m_calls;
    std::vector<UploadResult> m_results;
    std::vector<int> m_reports;
    bool m_autoComplete = true;
};

} // namespace sv::test
