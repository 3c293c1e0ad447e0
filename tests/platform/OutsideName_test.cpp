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
        // A path is reduced to its last name: nothing names a folder.
        {QStringLiteral("/../../../sync-escape\x1b[31mred"), QStringLiteral("sync-escape[31mred")},
        {QStringLiteral("../../.ssh/authorized_keys"), QStringLiteral("authorized_keys")},
        {QStringLiteral("/etc/passwd"), QStringLiteral("passwd")},
        {QStringLiteral("shots/a.png/"), QStringLiteral("a.png")},
        {QStringLiteral("a.png/.."), QStringLiteral("a.png")},
        {QStringLiteral("a/../.."), QStringLiteral("a")},
        {QStringLiteral("x/.profile"), QStringLiteral("profile")},
        {QStringLiteral("/"), QString()},
        {QStringLiteral("../"), QString()},
        {QStringLiteral("a/\u202e/b.png"), QStringLiteral("b.png")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.given.toStdString());
        EXPECT_EQ(outsideName(row.given), row.kept);
    }
}

// Texts shown as names (an imported connection's) keep their slashes, dots and spaces: only what
// hides or disguises a part goes.
TEST(OutsideName, ATextLosesOnlyControlAndDirectionCharacters) {
    struct Row {
        QString given;
        QString kept;
    } rows[] = {
        {QStringLiteral("N\x1b[31mred\u202egnp"), QStringLiteral("N[31mredgnp")},
        {QStringLiteral("me@host:/srv/up"), QStringLiteral("me@host:/srv/up")},
        {QStringLiteral("..hidden -x"), QStringLiteral("..hidden -x")},
        {QStringLiteral("a\u202ab\u202bc\u202cd\u202de\u2066f\u2067g\u2068h\u2069i\u200ej\u200fk"),
         QStringLiteral("abcdefghijk")},
        {QStringLiteral("tab\there\r\nnext") + QChar(0) + QStringLiteral("\x7f\u0085"),
         QStringLiteral("tabherenext")},
        {QStringLiteral("\u65e5\u672c caf\u00e9"), QStringLiteral("\u65e5\u672c caf\u00e9")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.given.toStdString());
        EXPECT_EQ(outsideText(row.given), row.kept);
    }
}
