// svtool landing-page render: a built-in design filled for a file, printed whole.
#include "Svtool.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace sv::test;

TEST(LandingPageCommand, PrintsTheFilledDesign) {
    const QString file = QDir::homePath() + QStringLiteral("/x\"><b>.png");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(2048, 'p'));
    out.close();

    const ToolRun run = svtool(
        {"landing-page", "render", "--template", "4", "--url", "https://example.com/shots", file});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString page = run.text();
    EXPECT_TRUE(page.startsWith(QStringLiteral("<!DOCTYPE html>")));
    EXPECT_FALSE(page.contains(QRegularExpression(QStringLiteral("__[A-Z]+__"))));
    EXPECT_FALSE(page.contains(QStringLiteral("<b>")));
    EXPECT_TRUE(page.contains(QStringLiteral("2 KB")));
    EXPECT_TRUE(page.contains(QStringLiteral("class=\"imagePreview\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("href=\"https://example.com/shots\"")));

    for (const QStringList& bad :
         {QStringList{"landing-page", "render", "--template", "16", file},
          QStringList{"landing-page", "render", "--template", "1", "/no/such/file"},
          QStringList{"landing-page", "show", file}})
        EXPECT_EQ(svtool(bad).exitCode, 1) << bad.join(u' ').toStdString();
}
