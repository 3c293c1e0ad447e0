#include "connections/transfer/PassphraseSheetModel.h"
#include "connections/transfer/ui/PassphraseSheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace sv;

namespace {

struct Typed {
    const char* name;
    QString first;
    QString second;
    bool exportEnabled;
    QString hint;
};

TEST(PassphraseSheet, ExportWaitsForTwoEqualEntriesAndEscapeCancels) {
    const Typed cases[] = {
        {"nothing", "", "", false, "Please enter a passphrase to continue."},
        {"once", "pw", "", false, "Enter the passphrase again:"},
        {"different", "pw", "pW", false, "The two passphrases are not the same."},
        {"equal", "pw", "pw", true, ""},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<QString> result;
        auto* sheet =
            new PassphraseSheet(new PassphraseSheetModel([&](const QString& p) { result = p; }));
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        auto* first = sheet->findChild<QLineEdit*>("exportPassphrase");
        auto* second = sheet->findChild<QLineEdit*>("exportPassphraseAgain");
        auto* exportButton = sheet->findChild<QPushButton*>("exportAction");
        ASSERT_TRUE(first && second && exportButton);
        EXPECT_EQ(first->echoMode(), QLineEdit::Password);
        EXPECT_EQ(second->echoMode(), QLineEdit::Password);
        QTest::keyClicks(first, c.first);
        QTest::keyClicks(second, c.second);
        EXPECT_EQ(exportButton->isEnabled(), c.exportEnabled);
        EXPECT_EQ(sheet->findChild<QLabel*>("hint")->text(), c.hint);
        // Return presses Export only when it is enabled; Escape cancels.
        QTest::keyClick(second, Qt::Key_Return);
        if (!c.exportEnabled)
            QTest::keyClick(second, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 2000));
        EXPECT_EQ(*result, c.exportEnabled ? c.first : QString());
    }
}

} // namespace
