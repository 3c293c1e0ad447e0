#include "TestEnvironment.h"
#include "platform/UserDefaults.h"
#include "upload/UploadNaming.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace sv;

namespace {

bool fullyMatches(const QString& text, const QString& pattern) {
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

class UploadNaming : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* key : {"filenameConfig", "filenameConfig[C1]", "filenameSpaceReplacement"})
            UserDefaults::standard().remove(QString::fromLatin1(key));
    }
};

} // namespace

TEST_F(UploadNaming, RemoteNamesFollowTheConnectionsTemplate) {
    UserDefaults::standard().setString(QStringLiteral("filenameConfig"),
                                       QStringLiteral("g-%filename%"));
    UserDefaults::standard().setString(QStringLiteral("filenameConfig[C1]"),
                                       QStringLiteral("%filename%-%random-10%"));

    EXPECT_TRUE(
        fullyMatches(prepareFilename(QStringLiteral("My Photo.JPG"), false, QStringLiteral("C1")),
                     QStringLiteral("My-Photo-[A-Za-z0-9]{10}\\.JPG")));
    // The landing-page form is the bare name; the caller adds the extension.
    EXPECT_TRUE(fullyMatches(prepareFilename(QStringLiteral("My Photo"), true, QStringLiteral("C1"),
                                             QStringLiteral("JPG")),
                             QStringLiteral("My-Photo-[A-Za-z0-9]{10}")));
    // Other connections and no connection use the global template.
    EXPECT_EQ(prepareFilename(QStringLiteral("a b.png"), false, QStringLiteral("C2")),
              QStringLiteral("g-a-b.png"));
    EXPECT_EQ(prepareFilename(QStringLiteral("a b.png")), QStringLiteral("g-a-b.png"));
    EXPECT_EQ(prepareFilenameForConnection(QStringLiteral("a b.png"), QStringLiteral("C2")),
              QStringLiteral("g-a-b.png"));

    UserDefaults::standard().remove(QStringLiteral("filenameConfig"));
    EXPECT_EQ(prepareFilename(QStringLiteral("a b.png")), QStringLiteral("a-b.png"));
}

TEST_F(UploadNaming, IgnoringThePreferenceKeepsTheNameExactly) {
    UserDefaults::standard().setString(QStringLiteral("filenameConfig"), QStringLiteral("%uuid%"));
    EXPECT_EQ(
        prepareFilename(QStringLiteral("Screen Shot.png"), false, QString(), std::nullopt, true),
        QStringLiteral("Screen Shot.png"));
    EXPECT_EQ(prepareFilename(QStringLiteral("Screen Shot"), true, QStringLiteral("C1"),
                              QStringLiteral("png"), true),
              QStringLiteral("Screen Shot"));
}

TEST_F(UploadNaming, DoubleExtensionSurvivesTheLandingPageForm) {
    // The pipeline splits off the last extension and appends it to the landing-page form.
    UserDefaults::standard().setString(QStringLiteral("filenameConfig"),
                                       QStringLiteral("%filename%-%random-5%"));
    const QString n =
        prepareFilename(QStringLiteral("archive.tar"), true, QString(), QStringLiteral("gz"));
    EXPECT_TRUE(fullyMatches(n + QStringLiteral(".gz"),
                             QStringLiteral("archive-[A-Za-z0-9]{5}\\.tar\\.gz")))
        << n.toStdString();
}

TEST(GenRandStringLength, GivesLettersAndDigitsOfTheRequestedCount) {
    EXPECT_EQ(genRandStringLength(0), QString());
    EXPECT_EQ(genRandStringLength(-4), QString());
    const QString s = genRandStringLength(62);
    EXPECT_TRUE(fullyMatches(s, QStringLiteral("[A-Za-z0-9]{62}"))) << s.toStdString();
    EXPECT_NE(genRandStringLength(32), genRandStringLength(32));
}

TEST(UUIDString, IsANewUpperCaseUuid) {
    const QString a = UUIDString();
    EXPECT_TRUE(fullyMatches(
        a, QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")))
        << a.toStdString();
    EXPECT_NE(a, UUIDString());
}

TEST(PathByReplacingPlaceholders, ReplacesYearMonthAndDayOnly) {
    const auto at = [](int y, int m, int d) {
        return QDateTime(QDate(y, m, d), QTime(23, 30), QTimeZone::utc());
    };
    const std::vector<std::tuple<QString, QDateTime, QString>> cases = {
        {"uploads/%year%/%month%", at(2024, 12, 31), "uploads/2024/12"},
        // ISO week 1 of 2025 and week 53 of 2026: still the calendar year.
        {"%year%", at(2024, 12, 30), "2024"},
        {"%year%", at(2027, 1, 1), "2027"},
        {"%day%/%day%-%month%", at(2025, 3, 7), "07/07-03"},
        {"a/%YEAR%/%Month%", at(2024, 5, 1), "a/%YEAR%/%Month%"},
        {"%hour%/%y-m-d-h-m-s%/100%", at(2024, 5, 1), "%hour%/%y-m-d-h-m-s%/100%"},
        {"plain/folder", at(2024, 5, 1), "plain/folder"},
    };
    for (const auto& [path, now, expected] : cases)
        EXPECT_EQ(pathByReplacingPlaceholders(path, now), expected) << path.toStdString();
}

TEST(MimeTypeForFileAtPath, UsesTheExtensionOfAnExistingFile) {
    const QString png = test::writeFile(QStringLiteral("m/a.png"), "not really a picture");
    const QString readme = test::writeFile(QStringLiteral("m/README"), "\x89PNG\r\n");
    const QString unknown = test::writeFile(QStringLiteral("m/data.zz9unknown"), "x");
    const QString hidden = test::writeFile(QStringLiteral("m/.profile"), "x");
    EXPECT_EQ(mimeTypeForFileAtPath(png), QStringLiteral("image/png"));
    EXPECT_EQ(mimeTypeForFileAtPath(readme), QStringLiteral("application/octet-stream"));
    EXPECT_EQ(mimeTypeForFileAtPath(unknown), QStringLiteral("application/octet-stream"));
    EXPECT_EQ(mimeTypeForFileAtPath(hidden), QStringLiteral("application/octet-stream"));
    EXPECT_TRUE(mimeTypeForFileAtPath(test::home() + QStringLiteral("/m/missing.png")).isNull());
    EXPECT_TRUE(mimeTypeForFileAtPath(QString()).isNull());
}
