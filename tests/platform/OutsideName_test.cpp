// Names from outside lose what could hide, cut or disguise them, and keep everything else.
#include "platform/OutsideName.h"

#include <gtest/gtest.h>

using namespace sv;

TEST(OutsideName, ControlAndDirectionCharactersAndLeadingDotsAndDashesGo) {
    struct Row {
        QString given;
        QString kept;
    } rows[] = {
        {QStringLiteral("report.pdf"), QStringLiteral("report.pdf")},
        {QStringLiteral("abc") + QChar(0) + QStringLiteral("def.png"),
         QStringLiteral("abcdef.png")},
        {QStringLiteral("line\nbreak\r\t.txt"), QStringLiteral("linebreak.txt")},
        {QStringLiteral("\x1b[31mred\x1b[0m.txt"), QStringLiteral("[31mred[0m.txt")},
        {QStringLiteral("del\x7f.txt"), QStringLiteral("del.txt")},
        {QStringLiteral("c1") + QChar(0x9B) + QStringLiteral(".txt"), QStringLiteral("c1.txt")},
        {QStringLiteral("invoice") + QChar(0x202E) + QStringLiteral("fdp.exe"),
         QStringLiteral("invoicefdp.exe")},
        {QChar(0x2066) + QStringLiteral("a") + QChar(0x2069) + QChar(0x200E) + QChar(0x200F) +
             QChar(0x202A) + QChar(0x202D) + QStringLiteral("b"),
         QStringLiteral("ab")},
        {QStringLiteral(".bashrc"), QStringLiteral("bashrc")},
        {QStringLiteral("-rf"), QStringLiteral("rf")},
        {QStringLiteral(".-.-x.txt"), QStringLiteral("x.txt")},
        {QChar(0x202E) + QStringLiteral(".hidden"), QStringLiteral("hidden")},
        {QStringLiteral("a-b.c"), QStringLiteral("a-b.c")},
        {QStringLiteral("caf\u00e9 \u65e5\u672c.png"),
         QStringLiteral("caf\u00e9 \u65e5\u672c.png")},
        {QStringLiteral(".."), QString()},
        {QStringLiteral("\n"), QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.given.toStdString());
        EXPECT_EQ(outsideName(row.given), row.kept);
    }
}
