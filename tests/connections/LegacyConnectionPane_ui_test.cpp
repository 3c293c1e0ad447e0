// The older connection pane on a display: the placeholder row and the help text without
// connections, a row per connection with the default marked, the edit sheet opened from a row
// showing the form of its type with typing reaching the model, Escape cancelling a sheet, and
// the test sheet's close button working while a test runs.
#include "connections/legacy/VXSettings_ServerConnectionsDataSource.h"
#include "connections/legacy/VXSettings_ServerViewController.h"
#include "connections/legacy/ui/LegacyConnectionPaneWidget.h"
#include "platform/AlertService.h"
#include "platform/ApplicationSecret.h"
#include "platform/HeadlessAlertService.h"
#include "platform/Keyring.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "platform/ui/DialogWindow.h"
#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace sv;

namespace {

class LegacyPaneWindow : public ::testing::Test {
protected:
    void SetUp() override {
        Keyring::setShared(std::make_shared<MemoryKeyring>());
        AlertService::setShared(std::make_shared<HeadlessAlertService>());
        if (!SecureDefaults::standard().hasSecret())
            SecureDefaults::standard().setSecret(makeApplicationSecret());
        VXCoreDataService::sharedInstance().saveConnections({});
        VXCoreDataService::sharedInstance().setActiveConnection(QString());
        UserDefaults::standard().remove(VXSettings_ServerConnectionsDataSource::kSelectionKey);
        UserDefaults::standard().setBool(QStringLiteral("isUploading"), false);
    }
    void TearDown() override {
        window.reset();
        UserDefaults::standard().setBool(QStringLiteral("isUploading"), false);
        AlertService::setShared(nullptr);
        Keyring::setShared(nullptr);
    }
    void open() {
        model = new VXSettings_ServerViewController;
        window = std::make_unique<LegacyConnectionWindow>(model);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    QString add(const QString& type, const QString& name, qint64 sortIndex) {
        const QString key = name + QStringLiteral("-key");
        VXCoreDataService::sharedInstance().updateConnections([&](Dict& all, QString&) -> Status {
            all.insert(key, Dict{{connkeys::key, key},
                                 {connkeys::name, name},
                                 {connkeys::uploadMethod, type},
                                 {connkeys::sortIndex, sortIndex}});
            return {};
        });
        return key;
    }
    DialogWindow* sheet() {
        DialogWindow* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<DialogWindow*>(w); d && d->isVisible())
                found = d;
        return found;
    }
    QListWidget* table() { return window->findChild<QListWidget*>(QStringLiteral("tableView")); }

    VXSettings_ServerViewController* model = nullptr;
    std::unique_ptr<LegacyConnectionWindow> window;
};

TEST_F(LegacyPaneWindow, WithoutConnectionsItShowsThePlaceholderAndTheHelp) {
    open();
    ASSERT_TRUE(table());
    EXPECT_EQ(table()->count(), 1);
    EXPECT_EQ(table()->item(0)->sizeHint().height(), 60);
    EXPECT_TRUE(window->findChild<QLabel*>(QStringLiteral("helpView"))->isVisible());
    EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("editButton"))->isEnabled());

    // The first connection made through the model shows up with its sheet.
    model->connectionDelegate()->addConnectionBtn(1);
    EXPECT_EQ(table()->count(), 1);
    EXPECT_EQ(table()->item(0)->sizeHint().height(), 33);
    EXPECT_FALSE(window->findChild<QLabel*>(QStringLiteral("helpView"))->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet() != nullptr; }, 20000));
    EXPECT_EQ(sheet()->objectName(), QStringLiteral("editPanel"));
}

TEST_F(LegacyPaneWindow, TheEditSheetShowsTheTypesFormTypingReachesTheModelAndEscapeCancels) {
    const QString a = add(QStringLiteral("scp"), QStringLiteral("A"), 0);
    add(QStringLiteral("s3"), QStringLiteral("B"), 1);
    VXCoreDataService::sharedInstance().setActiveConnection(a);
    open();
    ASSERT_EQ(table()->count(), 2);
    EXPECT_NE(table()->item(0)->text(), QStringLiteral("A")); // marked as the default
    EXPECT_EQ(table()->item(1)->text(), QStringLiteral("B"));

    table()->setCurrentRow(1);
    EXPECT_EQ(model->connectionDelegate()->selectedRow(), 1);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("editButton")),
                      Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet() != nullptr; }, 20000))
        << model->sheet().toStdString();
    DialogWindow* edit = sheet();
    EXPECT_EQ(edit->objectName(), QStringLiteral("editPanel"));
    auto* bucket = edit->findChild<QLineEdit*>(QStringLiteral("s3_bucket"));
    ASSERT_TRUE(bucket);
    EXPECT_TRUE(bucket->isVisibleTo(edit));
    EXPECT_FALSE(edit->findChild<QLineEdit*>(QStringLiteral("hostname"))->isVisibleTo(edit));
    EXPECT_EQ(edit->findChild<QTabBar*>(QStringLiteral("tabView"))->currentIndex(), 1);
    EXPECT_EQ(edit->findChild<QLineEdit*>(QStringLiteral("s3_secret_key"))->echoMode(),
              QLineEdit::Password);
    QTest::keyClicks(bucket, QStringLiteral("photos"));
    EXPECT_EQ(model->form().value(QStringLiteral("s3_bucket")).toString(),
              QStringLiteral("photos"));

    QTest::keyClick(bucket, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->sheet().isEmpty(); }, 20000));
    // Nothing was saved.
    EXPECT_EQ(dict::getString(
                  VXCoreDataService::sharedInstance().getConnectionWithKey(QStringLiteral("B-key")),
                  QStringLiteral("s3_bucket")),
              QString());
}

TEST_F(LegacyPaneWindow, TheTestSheetClosesWhileATestHasNotEnded) {
    add(QStringLiteral("scp"), QStringLiteral("Server"), 0);
    open();
    model->connectionDelegate()->selectRow(0);
    model->editConnection();
    for (const auto& [name, value] :
         {std::pair{"hostname", "h"}, {"username", "u"}, {"savePath", "/p"}, {"url", "http://h"}})
        model->setField(QLatin1String(name), QLatin1String(value));
    // While an upload runs the test posts no final report.
    UserDefaults::standard().setBool(QStringLiteral("isUploading"), true);
    model->testConnection();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return sheet() && sheet()->objectName() == QLatin1String("testConnectionPanel"); },
        20000));
    EXPECT_TRUE(model->testRunning());
    auto* close = sheet()->findChild<QPushButton*>(QStringLiteral("closeTestConnection"));
    ASSERT_TRUE(close);
    EXPECT_TRUE(close->isEnabled());
    QTest::mouseClick(close, Qt::LeftButton);
    // Back to the edit sheet of the connection.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return sheet() && sheet()->objectName() == QLatin1String("editPanel"); }, 20000))
        << model->sheet().toStdString() << " "
        << (sheet() ? sheet()->objectName().toStdString() : "none");
    EXPECT_FALSE(model->testRunning());
}

} // namespace
