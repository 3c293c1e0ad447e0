#include "TestEnvironment.h"
#include "platform/ui/WidgetAlertService.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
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
    ASSERT_TRUE(
        test::waitUntil([&] { return service.currentBox() && service.currentBox()->isVisible(); }));
    EXPECT_EQ(service.currentBox()->objectName(), QStringLiteral("later"));
    EXPECT_EQ(service.currentBox()->parentWidget(), nullptr) << "a free-standing alert";
    service.currentBox()->close();
    ASSERT_TRUE(test::waitUntil([&] { return later.has_value(); }));
}

TEST(WidgetAlertService, AChoiceListAnswersItsPickedEntryAndTextsSelectWhole) {
    WidgetAlertService service;
    Alert chooser;
    chooser.identifier = QStringLiteral("chooser");
    chooser.title = QStringLiteral("Multiple Android devices have been found");
    chooser.buttons = {QStringLiteral("Select device"), QStringLiteral("Cancel")};
    chooser.choices = {QStringLiteral("EMU1"), QStringLiteral("PHONE3")};
    chooser.selectedChoice = 1;
    std::optional<AlertResponse> picked;
    service.show(chooser, [&](const AlertResponse& r) { picked = r; });
    QMessageBox* box = service.currentBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return box->isVisible(); }));
    auto* combo = box->findChild<QComboBox*>(QStringLiteral("choices"));
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->currentText(), QStringLiteral("PHONE3"));
    combo->setCurrentIndex(0);
    buttonTitled(box, QStringLiteral("Select device"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return picked.has_value(); }));
    EXPECT_EQ(picked->buttonIndex, 0);
    EXPECT_EQ(picked->choiceIndex, 0);

    Alert codes;
    codes.title = QStringLiteral("Multiple QR codes have been found in the image:");
    codes.buttons = {QStringLiteral("Close")};
    codes.selectableTexts = {QStringLiteral("hello-qr"), QStringLiteral("second code")};
    std::optional<AlertResponse> closed;
    service.show(codes, [&](const AlertResponse& r) { closed = r; });
    box = service.currentBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return box->isVisible(); }));
    const QList<QLineEdit*> fields =
        box->findChild<QWidget*>(QStringLiteral("selectableTexts"))->findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[1]->text(), QStringLiteral("second code"));
    EXPECT_TRUE(fields[1]->isReadOnly());
    QTest::mouseClick(fields[1], Qt::LeftButton);
    EXPECT_EQ(fields[1]->selectedText(), QStringLiteral("second code"));
    buttonTitled(box, QStringLiteral("Close"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return closed.has_value(); }));
    EXPECT_EQ(closed->choiceIndex, -1);
}

TEST(WidgetAlertService, AFieldSitsAboveTheButtonsTakesTheKeysAndReturnAnswersOnceItHoldsText) {
    struct Case {
        const char* name;
        bool secure;
        const char* value; // the field's first text
    };
    for (const Case& c : {Case{"passphrase", true, ""}, Case{"new tag", false, ""},
                          Case{"rename", false, "Design 1"}}) {
        SCOPED_TRACE(c.name);
        WidgetAlertService service;
        Alert alert;
        alert.identifier = QString::fromLatin1(c.name);
        alert.title = QStringLiteral("Please enter the passphrase to decrypt the file and import "
                                     "the connection that was exported on another computer:");
        alert.buttons = {QStringLiteral("Import"), QStringLiteral("Cancel")};
        // As the rename asks: nobody typing answers Cancel (headless).
        alert.defaultButton = 1;
        if (c.secure)
            alert.secureFieldPlaceholder = QStringLiteral("passphrase");
        else
            alert.textFieldPlaceholder = QStringLiteral("Name");
        alert.textFieldValue = QString::fromLatin1(c.value);
        std::optional<AlertResponse> answer;
        service.show(alert, [&](const AlertResponse& r) { answer = r; });
        QMessageBox* box = service.currentBox();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(test::waitUntil([&] { return box->isVisible(); }));
        auto* field = box->findChild<QLineEdit*>(c.secure ? QStringLiteral("secureField")
                                                          : QStringLiteral("textField"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->echoMode(), c.secure ? QLineEdit::Password : QLineEdit::Normal);
        EXPECT_EQ(box->focusWidget(), field) << "typing goes to the field at once";
        // Between the texts and the buttons.
        const QPushButton* import = buttonTitled(box, QStringLiteral("Import"));
        ASSERT_NE(import, nullptr);
        const QRect fieldRect(field->mapTo(box, QPoint(0, 0)), field->size());
        EXPECT_LE(fieldRect.bottom(), import->mapTo(box, QPoint(0, 0)).y());
        EXPECT_LE(fieldRect.right(), box->width()) << "nothing cut";

        if (QString::fromLatin1(c.value).isEmpty()) {
            // Return with nothing typed presses nothing.
            QTest::keyClick(field, Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_FALSE(answer.has_value());
            EXPECT_TRUE(box->isVisible());
            QTest::keyClicks(field, QStringLiteral("s3cret words"));
        }
        EXPECT_TRUE(import->isDefault());
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(answer->buttonIndex, 0);
        EXPECT_EQ(answer->fieldText, QString::fromLatin1(*c.value ? c.value : "s3cret words"));
    }
}
