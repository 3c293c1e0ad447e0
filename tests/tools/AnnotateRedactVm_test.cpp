// svtool annotate vm's redaction steps: the blur tool's run over the seven-line picture uploaded
// and read back with the tesseract program, a second run that adds nothing, the slow and failing
// fakes, and the rule sheet (its preview, Save's state, the stored rule, an unreadable stored
// list kept, Cancel storing nothing).
#include "Svtool.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

QString fixture(const QString& name) {
    return sourceDir() + QStringLiteral("/tests/data/annotation/") + name;
}

// Runs the script over the seven-line scene; its output.
QString vm(const QString& name, const QByteArray& script, const QStringList& more = {},
           int expectedExit = 0) {
    const QString path =
        writeFile(QStringLiteral("redact-vm/") + name + QStringLiteral(".txt"), script);
    const ToolRun run = svtool(
        QStringList{"annotate", "vm", "--scene", fixture("seven.json"), "--script", path} + more);
    EXPECT_EQ(run.exitCode, expectedExit) << run.err.toStdString();
    return QString::fromUtf8(run.out);
}

int blurs(const QString& out) {
    return int(out.count(QStringLiteral("\nBlur ")));
}

const char* const kRulesKey = "annotation2_autoRedactCustomRules";

} // namespace

TEST(AnnotateRedactVm, TheRunCoversTheSecretsAndASecondRunAddsNothing) {
    const QString picture = home() + QStringLiteral("/autoblur.png");
    QFile script(fixture("vm/autoblur-upload.txt"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QString out = vm(QStringLiteral("upload"), script.readAll(), {"--out", picture});
    EXPECT_TRUE(out.contains(QStringLiteral("uploaded, window closes"))) << out.toStdString();
    EXPECT_GT(blurs(out), 0);
    const ToolRun read = runProcess(QStringLiteral("tesseract"), {picture, "-"});
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    const QString text = QString::fromUtf8(read.out);
    for (const char* secret : {"4111", "555", "jane", "123e4567", "192.168", "example.com"})
        EXPECT_FALSE(text.contains(QLatin1String(secret), Qt::CaseInsensitive))
            << secret << " in " << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("quick brown fox")), 1) << text.toStdString();

    const QString twice =
        vm(QStringLiteral("twice"), "tool Blur\nrun-autoredact\nwait-idle\ndump\n"
                                    "run-autoredact\nwait-idle\nautoredact\ndump\n");
    const qsizetype second = twice.indexOf(QStringLiteral("tool=Blur"), 1);
    ASSERT_GT(second, 0) << twice.toStdString();
    EXPECT_EQ(blurs(twice.left(second)), blurs(twice.mid(second)));
    EXPECT_TRUE(twice.contains(QStringLiteral("status \"No new sensitive text found\"")));
    EXPECT_TRUE(twice.contains(QStringLiteral("undo=1 redo=0"))) << twice.toStdString();
}

TEST(AnnotateRedactVm, TheSlowAndFailingRecognizers) {
    const QString slow = vm(QStringLiteral("slow"), "tool Pixelate\nrecognizer fake-slow\n"
                                                    "run-autoredact\nautoredact\nwait-idle\n"
                                                    "autoredact\n");
    EXPECT_TRUE(slow.contains(QStringLiteral("run \"Auto-pixelate\" disabled")) &&
                slow.contains(QStringLiteral(" busy\n")))
        << slow.toStdString();
    EXPECT_TRUE(slow.contains(QStringLiteral("status \"No new sensitive text found\"")));

    const QString failed = vm(QStringLiteral("fail"), "tool Blur\nrecognizer fake-fail\n"
                                                      "run-autoredact\nwait-idle\nautoredact\n");
    EXPECT_TRUE(failed.contains(QStringLiteral("status error \"Text recognition failed: ")))
        << failed.toStdString();
    EXPECT_EQ(blurs(failed), 0);

    // Outside the effect tools nothing starts.
    EXPECT_TRUE(vm(QStringLiteral("pointer"), "tool Pointer\nrun-autoredact\n")
                    .contains(QStringLiteral("not started")));
}

TEST(AnnotateRedactVm, TheRuleSheet) {
    ASSERT_EQ(
        svtool({"defaults", "write", kRulesKey, "--data-file", fixture("bad-second-rule.json")})
            .exitCode,
        0);
    const QString out =
        vm(QStringLiteral("sheet"), "tool Blur\nsheet add\n"
                                    "sheet type pattern \"(\"\nsheet show\n"
                                    "sheet type pattern \" ab \"\n"
                                    "sheet type sample \"ab, ab and ab\"\nsheet show\n"
                                    "sheet save\nautoredact\n"
                                    "sheet add\nsheet type pattern \"zz\"\nsheet cancel\n"
                                    "autoredact\n");
    EXPECT_TRUE(out.contains(QStringLiteral("sheet \"New custom rule\" save disabled\nerror \"")))
        << out.toStdString();
    EXPECT_EQ(out.count(QStringLiteral("row \"ab\"")), 3);
    EXPECT_TRUE(out.contains(QStringLiteral("sheet \"New custom rule\" save enabled\nrow")));
    EXPECT_TRUE(out.contains(QStringLiteral(" on \"Custom rule\" ab\n"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("zz")));
    const ToolRun kept = svtool(
        {"defaults", "read", QString::fromLatin1(kRulesKey) + QStringLiteral("_unreadable")});
    EXPECT_TRUE(QByteArray::fromBase64(kept.out.trimmed()).contains("TICKET-"))
        << kept.out.toStdString();
    const ToolRun stored = svtool({"defaults", "read", kRulesKey});
    const QByteArray rules = QByteArray::fromBase64(stored.out.trimmed());
    EXPECT_TRUE(rules.contains("Custom rule")) << rules.toStdString();
    EXPECT_FALSE(rules.contains("zz"));

    // Save is refused while the pattern does not compile.
    vm(QStringLiteral("refused"), "sheet add\nsheet type pattern \"(\"\nsheet save\n", {}, 1);
}
