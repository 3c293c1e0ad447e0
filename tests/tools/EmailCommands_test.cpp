#include "tools/Svtool.h"

#include <gtest/gtest.h>

using namespace sv;
using sv::test::svtool;

namespace {

QString fixture(const QString& name) {
    return test::sourceDir() + QStringLiteral("/tests/data/email/") + name;
}

// The verb lives in the upload library, which svtool links once the upload pipeline is in.
bool hasEml2html() {
    const test::ToolRun help = svtool({QStringLiteral("help")});
    return (help.out + help.err).contains("eml2html");
}

} // namespace

TEST(Eml2html, PrintsThePageWithoutAnyScript) {
    if (!hasEml2html())
        GTEST_SKIP() << "svtool is built without the upload library";
    const test::ToolRun run =
        svtool({QStringLiteral("eml2html"), fixture(QStringLiteral("html-script.eml"))});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QString page = QString::fromUtf8(run.out);
    EXPECT_TRUE(page.startsWith(QStringLiteral("<!DOCTYPE html>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<title>Nasty markup</title>")));
    EXPECT_TRUE(page.contains(QStringLiteral("Hello <b>world</b>")));
    EXPECT_FALSE(page.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
    EXPECT_FALSE(page.contains(QStringLiteral("javascript:"), Qt::CaseInsensitive));
}

TEST(Eml2html, FailsWithOneLineForFilesThatAreNoMessage) {
    if (!hasEml2html())
        GTEST_SKIP() << "svtool is built without the upload library";
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("eml2html"), fixture(QStringLiteral("broken.eml"))},
          QStringList{QStringLiteral("eml2html"), fixture(QStringLiteral("missing.eml"))},
          QStringList{QStringLiteral("eml2html")}}) {
        const test::ToolRun run = svtool(arguments);
        EXPECT_NE(run.exitCode, 0) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        const QByteArray err = run.err.trimmed();
        EXPECT_TRUE(err.startsWith("svtool: ")) << err.constData();
        EXPECT_FALSE(err.contains('\n')) << err.constData();
    }
}
