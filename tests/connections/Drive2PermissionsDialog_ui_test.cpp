// The Google Drive sharing sheet on a display: the four kinds in their order, the address field
// enabled only for a user, group or domain, Save as the default button storing the choice and
// closing the sheet, and Escape closing it with nothing stored.

#include "TestEnvironment.h"
#include "connections/pages/Drive2PermissionsSheet.h"
#include "connections/pages/ui/Drive2PermissionsDialog.h"
#include "platform/ApplicationSecret.h"
#include "platform/Keyring.h"
#include "platform/SecureDefaults.h"
#include "store/ConnectionEditor.h"
#include "store/VXCoreDataService.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class Drive2Sharing : public ::testing::Test {
protected:
    void SetUp() override {
        Keyring::setShared(std::make_shared<MemoryKeyring>());
        if (!SecureDefaults::standard().hasSecret())
            SecureDefaults::standard().setSecret(makeApplicationSecret());
        auto key = ConnectionEditor::standard().create(
            {QStringLiteral("drive2"), QStringLiteral("Drive"), {}, QStringLiteral("acc")});
        ASSERT_TRUE(key);
        m_key = *key;
    }
    void TearDown() override { Keyring::setShared(nullptr); }
    Dict record() const {
        Dict r = VXCoreDataService::sharedInstance().getConnectionWithKey(m_key);
        r.insert(QStringLiteral("key"), m_key);
        return r;
    }
    QString m_key;
};

} // namespace

TEST_F(Drive2Sharing, SaveStoresTheChosenKindAndEscapeStoresNothing) {
    auto* model = new Drive2PermissionsSheet(record());
    QPointer<Drive2PermissionsDialog> dialog = new Drive2PermissionsDialog(model);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    auto* kind = dialog->findChild<QComboBox*>(QStringLiteral("permissionType"));
    auto* address = dialog->findChild<QLineEdit*>(QStringLiteral("permissionAddress"));
    auto* save = dialog->findChild<QPushButton*>(QStringLiteral("saveButton"));
    ASSERT_TRUE(kind && address && save);
    EXPECT_EQ(kind->count(), 4);
    EXPECT_EQ(kind->currentIndex(), 0);
    EXPECT_FALSE(address->isEnabled());
    EXPECT_TRUE(save->isDefault());
    EXPECT_FALSE(dialog->windowTitle().isEmpty());

    // Escape: closed, nothing stored.
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    EXPECT_FALSE(record().contains(QStringLiteral("googledrive_permissions_type")));

    auto* second = new Drive2PermissionsSheet(record());
    QPointer<Drive2PermissionsDialog> again = new Drive2PermissionsDialog(second);
    again->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(again));
    kind = again->findChild<QComboBox*>(QStringLiteral("permissionType"));
    address = again->findChild<QLineEdit*>(QStringLiteral("permissionAddress"));
    kind->setCurrentIndex(3);
    Q_EMIT kind->activated(3);
    EXPECT_TRUE(address->isEnabled());
    EXPECT_FALSE(address->placeholderText().isEmpty());
    address->setFocus();
    QTest::keyClicks(address, QStringLiteral("example.org"));
    QTest::keyClick(address, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !again || !again->isVisible(); }));
    EXPECT_EQ(dict::getString(record(), QStringLiteral("googledrive_permissions_type")),
              QStringLiteral("domain"));
    EXPECT_EQ(dict::getString(record(), QStringLiteral("googledrive_permissions_emaildomain")),
              QStringLiteral("example.org"));
}
