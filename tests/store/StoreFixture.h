#pragma once

// Stores over files in the test's temporary HOME: plain and encrypted user defaults, a memory
// keyring and a connection store over them.

#include "TestEnvironment.h"
#include "platform/ApplicationSecret.h"
#include "platform/Dispatch.h"
#include "platform/Keyring.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "store/VXCoreDataService.h"

#include <gtest/gtest.h>
#include <memory>

namespace sv::test {

class StoreFixture : public ::testing::Test {
protected:
    // Work still queued on the memory keyring (a deleted connection's items) ends before it goes.
    ~StoreFixture() override { dispatch::waitForGlobalQueues(); }

    void SetUp() override {
        m_defaultsPath = home() + QStringLiteral("/defaults-") +
                         QString::number(++s_counter) + QStringLiteral(".plist");
        m_secret = makeApplicationSecret();
        reopen();
    }

    // New objects over the same files, as after a restart.
    void reopen() {
        m_store.reset();
        m_secure.reset();
        m_plain = std::make_unique<UserDefaults>(m_defaultsPath);
        m_secure = std::make_unique<SecureDefaults>(*m_plain);
        m_secure->setSecret(m_secret);
        m_store = std::make_unique<VXCoreDataService>(*m_secure, *m_plain);
    }

    UserDefaults& plain() { return *m_plain; }
    SecureDefaults& secure() { return *m_secure; }
    VXCoreDataService& store() { return *m_store; }
    MemoryKeyring& keyring() { return m_keyring; }

    QString m_defaultsPath;
    QString m_secret;
    MemoryKeyring m_keyring;
    std::unique_ptr<UserDefaults> m_plain;
    std::unique_ptr<SecureDefaults> m_secure;
    std::unique_ptr<VXCoreDataService> m_store;
    static inline int s_counter = 0;
};

} // namespace sv::test
