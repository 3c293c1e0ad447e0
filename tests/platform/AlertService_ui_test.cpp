#include "TestEnvironment.h"
#include "platform/ui/WidgetAlertService.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>
#include <optional>

using namespace sv;

namespace {

QPushButton* buttonTitled(QMessageBox* box, const QString& title) {
    for (QAbstractButton* b : box->buttons())
        if (b->text() == title)
            return qobject_cast<QPushButton*>(b);
    return nullptr;
}

int visibleBoxes() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(w) && w->isVisible())
            ++n;
    return n;
}

Alert deleteAlert(const QString& id) {
    Alert a;
    a.title = QStringLiteral("Delete the file?");
    a.text = QStringLiteral("You cannot undo this.");
    a.buttons = {QStringLiteral("Delete"), QStringLiteral("Keep"), QStringLiteral("Cancel")};
    a.style = AlertStyle::Critical;
    a.suppressionText = QStringLiteral("Do not ask again");
    a.identifier = id;
    return a;
}

} // namespace

TEST(WidgetAlertService, ShowsOneMessageBoxAtATimeAndAnswersWithTheClickedButton) {
    WidgetAlertService service;
    std::optional<AlertResponse> first, second;
    service.show(deleteAlert(QStringLiteral("first")), [&](const AlertResponse& r) { first = r; });
    service.show(deleteAlert(QStringLiteral("second")),
                 [&](const AlertResponse& r) { second = r; });

    QMessageBox* box = service.currentBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return box->isVisible(); }));
    EXPECT_EQ(box->objectName(), QStringLiteral("first"));
    EXPECT_EQ(box->text(), QStringLiteral("Delete the file?"));
    EXPECT_EQ(box->informativeText(), QStringLiteral("You cannot undo this."));
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->defaultButton(), buttonTitled(box, QStringLiteral("Delete")));
    ASSERT_NE(box->checkBox(), nullptr);
    EXPECT_EQ(box->checkBox()->text(), QStringLiteral("Do not ask again"));
    EXPECT_EQ(visibleBoxes(), 1) << "the second alert waits for the first";

    box->checkBox()->setChecked(true);
    ASSERT_NE(buttonTitled(box, QStringLiteral("Keep")), nullptr);
    buttonTitled(box, QStringLiteral("Keep"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return first.has_value(); }));
    EXPECT_EQ(first->buttonIndex, 1);
    EXPECT_EQ(first->buttonTitle, QStringLiteral("Keep"));
    EXPECT_TRUE(first->suppressed);
    EXPECT_FALSE(second.has_value());

    QMessageBox* next = service.currentBox();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->objectName(), QStringLiteral("second"));
    ASSERT_TRUE(test::waitUntil([&] { return next->isVisible() && visibleBoxes() == 1; }));
    // Closed by the window manager: answers like Escape, with "Cancel", never the default.
    next->close();
    ASSERT_TRUE(test::waitUntil([&] { return second.has_value(); }));
    EXPECT_EQ(second->buttonIndex, 2);
    EXPECT_EQ(second->buttonTitle, QStringLiteral("Cancel"));
    EXPECT_FALSE(second->suppressed);
    EXPECT_EQ(service.currentBox(), nullptr);
    EXPECT_EQ(service.pendingCount(), 0);
}

TEST(WidgetAlertService, IsNotInstalledInAHeadlessEnvironment) {
    // The test harness sets SV_ALERT_LOG, which asks for the headless form.
    EXPECT_FALSE(WidgetAlertService::install());
    EXPECT_EQ(dynamic_cast<WidgetAlertService*>(AlertService::shared().get()), nullptr);
}

TEST(WidgetAlertService, AnAlertOfAWindowIsTransientForItAndGoesWithIt) {
    WidgetAlertService service;
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("agreement"));
    window->show();
    ASSERT_TRUE(test::waitUntil([&] { return window->isVisible(); }));

    Alert quit;
    quit.identifier = QStringLiteral("quit");
    quit.title = QStringLiteral("The application will now quit.");
    quit.buttons = {QStringLiteral("Quit"), QStringLiteral("Cancel")};
    quit.window = QStringLiteral("agreement");
    std::optional<AlertResponse> answer;
    service.show(quit, [&](const AlertResponse& r) { answer = r; });
    std::optional<AlertResponse> later;
    service.show(deleteAlert(QStringLiteral("later")), [&](const AlertResponse& r) { later = r; });

    QMessageBox* box = service.currentBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), window);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(box->windowFlags() & Qt::WindowStaysOnTopHint);

    // The window goes (its own close, not the alert's): the alert goes with it, answered with
    // "Cancel", and the next alert shows.
    delete window;
    ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->buttonTitle, QStringLiteral("Cancel"));
    ASSERT_TRUE(test::waitUntil([&] { return service.currentBox() && service.currentBox()->isVisible(); }));
    EXPECT_EQ(service.currentBox()->objectName(), QStringLiteral("later"));
    EXPECT_EQ(service.currentBox()->parentWidget(), nullptr) << "a free-standing alert";
    service.currentBox()->close();
    ASSERT_TRUE(test::waitUntil([&] { return later.has_value(); }));
}
