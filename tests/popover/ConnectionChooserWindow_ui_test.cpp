// The chooser's panel on a display: its size and title, keys and clicks reach the model, Escape
// cancels from the name field too, and the details fit their texts.
#include "TestEnvironment.h"
#include "platform/UserDefaults.h"
#include "popover/ConnectionChooserModel.h"
#include "popover/ui/ConnectionChooserRow.h"
#include "popover/ui/ConnectionChooserWindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace sv;

namespace {

List records(int count) {
    List out;
    for (int i = 1; i <= count; ++i)
        out << Dict{{QStringLiteral("key"), QStringLiteral("K%1").arg(i)},
                    {QStringLiteral("name"), QStringLiteral("Connection %1").arg(i)}};
    return out;
}

struct Panel {
    ConnectionChooserModel* model;
    ConnectionChooserWindow window;
    explicit Panel(const QString& file, int rows = 6)
        : model(new ConnectionChooserModel(records(rows), file, 1))
        , window(model) {
        window.present();
    }
};

} // namespace

TEST(ConnectionChooserWindow, OpensAtItsModelsSizeWithItsTitle) {
    UserDefaults::standard().setBool(QStringLiteral("showUploadSummaryDetails"), false);
    Panel panel(QStringLiteral("scan.pdf"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel.window));
    EXPECT_EQ(panel.window.windowTitle(), QStringLiteral("Connection Chooser"));
    EXPECT_EQ(panel.window.size(), QSize(600, 400));
    EXPECT_TRUE(panel.window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(panel.window.windowFlags() & Qt::FramelessWindowHint);
}

TEST(ConnectionChooserWindow, ARowKeyAndARowClickPick) {
    for (const bool click : {false, true}) {
        Panel panel(QStringLiteral("scan.pdf"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel.window));
        QSignalSpy chosen(panel.model, &ConnectionChooserModel::connectionSelected);
        if (click)
            QTest::mouseClick(
                panel.window.findChild<ConnectionChooserRow*>(QStringLiteral("connectionRow-2")),
                Qt::LeftButton);
        else
            QTest::keyClick(&panel.window, Qt::Key_3, Qt::NoModifier);
        ASSERT_EQ(chosen.size(), 1);
        EXPECT_EQ(chosen.at(0).at(0).value<ConnectionChooserSelection>().connectionKey,
                  click ? QStringLiteral("K2") : QStringLiteral("K3"));
    }
}

TEST(ConnectionChooserWindow, EscapeInTheNameFieldCancelsAndTypedKeysGoToTheName) {
    Panel panel(QStringLiteral("scan.pdf"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel.window));
    QSignalSpy cancelled(panel.model, &ConnectionChooserModel::cancelled);
    panel.model->startEditing();
    QApplication::processEvents();
    auto* field = panel.window.findChild<QLineEdit*>(QStringLiteral("filenameField"));
    ASSERT_TRUE(field && field->isVisible());
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("e1"));
    EXPECT_EQ(panel.model->filename(), QStringLiteral("e1"));
    EXPECT_EQ(panel.model->encryptionState(), QStringLiteral("-"));
    EXPECT_FALSE(panel.model->answered());
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(cancelled.size(), 1);
}

TEST(ConnectionChooserWindow, DetailsGrowThePanelAndShowEveryTitleWhole) {
    Panel panel(QStringLiteral("scan.pdf"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel.window));
    panel.model->setShowDetails(true);
    panel.model->pressKey(QStringLiteral("d"));
    panel.model->pressKey(QStringLiteral("d"));
    QApplication::processEvents();
    EXPECT_EQ(panel.window.height(), 502);
    for (QLabel* label : panel.window.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&panel.window) || label->text().isEmpty() || label->wordWrap())
            continue;
        EXPECT_GE(label->width(), label->sizeHint().width() - 1) << label->text().toStdString();
    }
    panel.model->setShowDetails(false);
}
