#include "Svtool.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

bool fullyMatches(const QString& text, const QString& pattern) {
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

} // namespace

TEST(SvtoolFilename, PrintsTheRemoteNameOfATemplate) {
    const struct {
        QStringList arguments;
        QString expected;
    } cases[] = {
        {{"My Photo.JPG", "--template", "%filename%-%random-10%"},
         "My-Photo-[A-Za-z0-9]{10}\\.JPG"},
        // A template without a placeholder gets "-" and five random characters.
        {{"a.png", "--template", "photo"}, "photo-[A-Za-z0-9]{5}\\.png"},
        {{"archive.tar.gz", "--template", "%filename%"}, "archive\\.tar\\.gz"},
        {{"archive.tar.gz", "--template", "%filename%-%random-5%"},
         "archive-[A-Za-z0-9]{5}\\.tar\\.gz"},
        {{"My Photo", "--template", "%filename-lower%", "--extension", "png", "--landing-page"},
         "my-photo"},
        // Without --template the stored template applies: the default is the name itself.
        {{"Report 2024.pdf"}, "Report-2024\\.pdf"},
    };
    for (const auto& c : cases) {
        const ToolRun run = svtool(QStringList{"filename"} + c.arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_TRUE(fullyMatches(run.text(), c.expected))
            << c.arguments.join(' ').toStdString() << " gave " << run.text().toStdString();
    }
}

TEST(SvtoolFilename, ReportsAsJsonAndRejectsBadUsage) {
    const ToolRun run = svtool({"filename", "a b.txt", "--template", "%filename%", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QJsonObject object = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(object.value("filename").toString(), QStringLiteral("a-b.txt"));
    EXPECT_EQ(object.value("template").toString(), QStringLiteral("%filename%"));

    EXPECT_EQ(svtool({"filename"}).exitCode, 1);
    EXPECT_EQ(svtool({"filename", "a", "--bogus", "x"}).exitCode, 1);
}
