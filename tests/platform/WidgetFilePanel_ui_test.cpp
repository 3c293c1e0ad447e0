// The file dialog's place: above the window holding the request's model, even while a sheet that
// deletes itself on closing is the active window, and a dialog whose window goes away unanswered
// says so through the request instead of never answering.
#include "TestEnvironment.h"
#include "platform/ui/WidgetFilePanel.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <optional>

using namespace sv;

namespace {

QFileDialog* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

FilePanelRequest saveRequest() {
    FilePanelRequest request;
    request.mode = FilePanelMode::Save;
    request.title = QStringLiteral("Save");
    request.startFolder = test::home();
    request.suggestedName = QStringLiteral("a.txt");
    return request;
}

TEST(WidgetFilePanel, StaysAboveTheModelsWindowWhenTheActiveSheetClosesAndOtherwiseSaysItWentAway) {
    struct Case {
        const char* name;
        bool withOwner;      // the request names the window by its model
        bool closeTheWindow; // then its window goes away
        bool answered;       // the dialog is still there to answer
    };
    const Case cases[] = {
        {"the owner's window outlives the sheet", true, false, true},
        {"no owner: the closing sheet is not taken as the parent", false, false, true},
        {"the owner's window is deleted under the dialog", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* window = new QWidget;
        window->setObjectName(QStringLiteral("settings"));
        auto* model = new QObject(window); // a window's model, as the kit parents it
        auto* page = new QObject(model);   // a page's model inside it
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QPointer<QDialog> sheet = new QDialog;
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        sheet->activateWindow();
        QApplication::setActiveWindow(sheet);

        FilePanelRequest request = saveRequest();
        if (c.withOwner)
            request.owner = page;
        bool unavailable = false;
        request.unavailable = [&] { unavailable = true; };
        std::optional<QString> chosen;
        WidgetFilePanel().present(request, [&](const QString& path) { chosen = path; });
        QPointer<QFileDialog> dialog = openDialog();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->parentWidget(), c.withOwner ? window : nullptr);
        // The sheet closes as the passphrase sheet does once it handed over its answer.
        sheet->close();
        ASSERT_TRUE(test::waitUntil([&] { return sheet.isNull(); }));
        if (c.closeTheWindow)
            delete window;
        QApplication::processEvents();
        if (c.answered) {
            ASSERT_TRUE(dialog) << "the dialog went with the sheet";
            dialog->selectFile(test::home() + QStringLiteral("/chosen.txt"));
            static_cast<QDialog*>(dialog.data())->accept();
            ASSERT_TRUE(test::waitUntil([&] { return chosen.has_value(); }));
            EXPECT_EQ(*chosen, test::home() + QStringLiteral("/chosen.txt"));
            EXPECT_FALSE(unavailable);
            delete window;
        } else {
            EXPECT_TRUE(test::waitUntil([&] { return unavailable; })) << "nothing said";
            EXPECT_FALSE(chosen.has_value());
        }
        test::waitUntil([] { return false; }, 50);
    }
}

} // namespace
