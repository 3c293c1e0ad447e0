// svtool landing-page render: a built-in design filled for a file, printed whole.
#include "Svtool.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>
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

// landing-page preview N: the template as the settings page previews it.
TEST(LandingPageCommand, PreviewFillsTheSamplesButNotTheLocation) {
    const ToolRun run = svtool({"landing-page", "preview", "7"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.text().contains(QStringLiteral("Sample File.png")));
    EXPECT_TRUE(run.text().contains(QStringLiteral("__PATH__")));
    EXPECT_FALSE(run.text().contains(QStringLiteral("__FILENAME__")));
    for (const char* bad : {"0", "16", "x"})
        EXPECT_EQ(svtool({"landing-page", "preview", bad}).exitCode, 1) << bad;
}

// landing-page save-custom N --html FILE and rename N NAME: the editor's Save and the rename
// dialog, headless.
TEST(LandingPageCommand, SaveCustomWritesTheDesignAndItsPictureAndRenameCutsTheName) {
    const QString html =
        writeFile(QStringLiteral("d.html"),
                  "<html><body style=\"background:#0a0\"><h1>__FILENAME__</h1></body></html>");
    const ToolRun run = svtool({"landing-page", "save-custom", "3", "--html", html, "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString support = QDir::homePath() + QStringLiteral("/.local/share/Skyvessel 5/");
    EXPECT_EQ(readFile(support + QStringLiteral("CustomLandingPage-3.html")), readFile(html));
    const QImage picture(support + QStringLiteral("CustomLandingPage-3-preview.png"));
    ASSERT_EQ(picture.size(), QSize(400, 252));
    // Drawn: the page's background, not an empty picture.
    EXPECT_EQ(picture.pixelColor(390, 240), QColor(0, 0xaa, 0));

    EXPECT_EQ(svtool({"landing-page", "save-custom", "5", "--html", html}).exitCode, 1);
    EXPECT_EQ(svtool({"landing-page", "save-custom", "1", "--html", "/no/such.html"}).exitCode, 1);

    const QString sixty(60, QLatin1Char('z'));
    const ToolRun renamed = svtool({"landing-page", "rename", "3", sixty});
    ASSERT_EQ(renamed.exitCode, 0) << renamed.err.toStdString();
    EXPECT_EQ(renamed.text().trimmed(), sixty.left(50));
    EXPECT_EQ(svtool({"landing-page", "rename", "1", ""}).text().trimmed(),
              QStringLiteral("Custom Design 2"));
}
