#include "StoreFixture.h"
#include "store/services/FilenameTemplate.h"
#include "store/services/ManageFilenameHelper.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace sv;
using sv::test::StoreFixture;

namespace {

// 13:45:09 at UTC+2 on 1 May 2024, i.e. 11:45:09 UTC.
const QDateTime kFixedNow(QDate(2024, 5, 1), QTime(13, 45, 9), QTimeZone(2 * 3600));
constexpr qint64 kFixedUnixTime = 1714563909;

FilenameTemplate::Environment fixedEnvironment(QString replacement = QStringLiteral("-"),
                                               std::optional<QStringList> words = QStringList{
                                                   QStringLiteral("walrus")}) {
    FilenameTemplate::Environment env;
    env.now = [] { return kFixedNow; };
    env.words = [words] { return words; };
    env.replacement = std::move(replacement);
    return env;
}

bool fullyMatches(const QString& text, const QString& pattern) {
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

struct Case {
    const char* config;
    const char* name;      // UTF-8
    const char* extension; // nullptr: none given
    bool landingPage;
    const char* replacement;
    const char* expected; // matched against the whole result; UUID and TS stand for those forms
};

} // namespace

TEST(FilenameTemplate, ExpandsTemplatesWithAFixedClock) {
    // clang-format off
    const Case cases[] = {
        // Name parts.
        {"%filename%", "My Photo.JPG", nullptr, false, "-", "My-Photo\\.JPG"},
        {"%filename%-%random-10%", "My Photo.JPG", nullptr, false, "-", "My-Photo-[A-Za-z0-9]{10}\\.JPG"},
        {"%filename-lower%", "My Photo.JPG", nullptr, false, "-", "my-photo\\.JPG"},
        {"%filename-ascii%", "\u00dcn\u00efc\u00f6d\u00e9.txt", nullptr, false, "-", "unicode\\.txt"},
        {"%filename-ascii%", "\uff26\uff55\uff4c\uff4c \u00c5ngstr\u00f6m.txt", nullptr, false, "-", "full-angstrom\\.txt"},
        {"%filename%", "\u00dcn\u00efc\u00f6d\u00e9 \u65e5\u672c.txt", nullptr, false, "-", "\u00dcn\u00efc\u00f6d\u00e9-\u65e5\u672c\\.txt"},
        {"%filename%", "My File (1).png", nullptr, false, "-", "My-File-1-\\.png"},
        {"%filename%", "My File (1).png", nullptr, false, "_", "My_File_1_\\.png"},
        {"%filename%", "README", nullptr, false, "-", "README"},
        // Static templates get randomness; unknown placeholders are plain text.
        {"photo", "a.png", nullptr, false, "-", "photo-[A-Za-z0-9]{5}\\.png"},
        {"", "a.png", nullptr, false, "-", "a\\.png"},
        {"%random-7%", "a.png", nullptr, false, "-", "-random-7-[A-Za-z0-9]{5}\\.png"},
        {"%Year%", "a.png", nullptr, false, "-", "-Year-[A-Za-z0-9]{5}\\.png"},
        // Random material.
        {"%uuid%", "a.png", nullptr, false, "-", "UUID\\.png"},
        {"%filename%", "%uuid%.png", nullptr, false, "-", "UUID\\.png"},
        {"%random-25%_%random-50%", "a", nullptr, false, "-", "[A-Za-z0-9]{25}_[A-Za-z0-9]{50}"},
        {"%mnemonic%-%mnemonic%", "a.png", nullptr, false, "-", "walrus-walrus\\.png"},
        // Date and time, in the clock's own zone; the timestamp counts UTC seconds.
        {"%y-m-d-h-m-s%", "x.png", nullptr, false, "-", "2024-05-01-13-45-09\\.png"},
        {"Screen-Capture-%y-m-d-h-m-s%", "x.png", nullptr, false, "_", "Screen_Capture_2024_05_01_13_45_09\\.png"},
        {"%year%%month%%day%T%hour%%min%%sec%", "x", nullptr, false, "-", "20240501T134509"},
        {"%unix-timestamp%-%unix-timestamp%", "x", nullptr, false, "-", "TS-TS"},
        // Extensions: a given one replaces the name's own; landing-page names have none.
        {"%filename%", "Report 2024", "pdf", false, "-", "Report-2024\\.pdf"},
        {"%filename%", "v1.2", "txt", false, "-", "v1\\.2\\.txt"},
        {"%filename%", "photo.png", nullptr, true, "-", "photo"},
        {"%filename%", "photo", "png", true, "-", "photo"},
        {"%filename%", "photo", ".png", false, "-", "photo\\.png"},
        {"%filename%", ".profile", nullptr, false, "-", "\\.profile"},
        // Double extensions stay whole.
        {"%filename%", "archive.tar.gz", nullptr, false, "-", "archive\\.tar\\.gz"},
        {"%filename%-%random-5%", "archive.tar.gz", nullptr, false, "-", "archive-[A-Za-z0-9]{5}\\.tar\\.gz"},
        {"%filename%-x", "Backup.TAR.XZ", nullptr, false, "-", "Backup-x\\.TAR\\.XZ"},
        {"%filename%-x", "backup.tar", nullptr, false, "-", "backup-x\\.tar"},
        {"%filename%-x", "archive.tar", "gz", false, "-", "archive-x\\.tar\\.gz"},
        {"%filename%-x", "photo.tar", "png", false, "-", "photo\\.tar-x\\.png"},
        // A landing-page caller has taken off ".gz" and appends it again; ".tar" must stay.
        {"%filename%-x", "archive.tar", "gz", true, "-", "archive-x\\.tar"},
        {"%filename%-x", "archive.tar", nullptr, true, "-", "archive-x\\.tar"},
        // Names that would be no file name: an empty expansion gets random letters and digits,
        // dots alone are replaced.
        {"%filename-ascii%", "\u65e5\u672c\u8a9e.png", nullptr, false, "-", "[A-Za-z0-9]{10}\\.png"},
        {"%filename-ascii%", "\u65e5\u672c\u8a9e", nullptr, true, "-", "[A-Za-z0-9]{10}"},
        {"%filename%", "..", nullptr, false, "-", "--"},
        {"%filename%", ".", nullptr, true, "_", "_"},
        {"%filename%", "..png", nullptr, false, "-", "-\\.png"},
        {"%filename%", "x", "..", false, "-", "x"},
        {"%filename%", "a/b\\c?d%e*f:g|h\"i<j>k.txt", nullptr, false, "-", "a-b-c-d-e-f-g-h-i-j-k\\.txt"},
        {"%filename%", "../../etc/passwd", nullptr, false, "-", "\\.\\.-\\.\\.-etc-passwd"},
        {"%filename%", "x", "png/../y", false, "-", "x\\.png-\\.\\.-y"},
    };
    // clang-format on
    const QString uuid =
        QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const std::optional<QString> extension =
            c.extension ? std::optional<QString>(QString::fromUtf8(c.extension)) : std::nullopt;
        const QString result =
            FilenameTemplate::expand(name, QString::fromUtf8(c.config), c.landingPage, extension,
                                     fixedEnvironment(QString::fromUtf8(c.replacement)));
        QString expected = QString::fromUtf8(c.expected);
        expected.replace(QLatin1String("UUID"), uuid);
        expected.replace(QLatin1String("TS"), QString::number(kFixedUnixTime));
        EXPECT_TRUE(fullyMatches(result, expected))
            << c.config << " on " << c.name << " gave " << result.toStdString();
        EXPECT_FALSE(result.contains(QLatin1Char('/')));
    }
}

TEST(FilenameTemplate, ControlCharactersAndNulNeverReachTheName) {
    const QString result =
        FilenameTemplate::expand(QString::fromUtf8("a\0b\nc.txt", 9), QStringLiteral("%filename%"),
                                 false, std::nullopt, fixedEnvironment());
    EXPECT_EQ(result, QStringLiteral("a-b-c.txt"));
}

TEST(FilenameTemplate, EveryOccurrenceOfARandomPlaceholderGetsItsOwnValue) {
    const auto env = fixedEnvironment(QStringLiteral("-"),
                                      QStringList{QStringLiteral("ant"), QStringLiteral("bee")});
    const QString randoms = FilenameTemplate::expand(
        QStringLiteral("a"), QStringLiteral("%random-5%%random-5%"), true, std::nullopt, env);
    ASSERT_EQ(randoms.size(), 10);
    EXPECT_NE(randoms.left(5), randoms.mid(5));

    const QStringList uuids =
        FilenameTemplate::expand(QStringLiteral("a"), QStringLiteral("%uuid%_%uuid%"), true,
                                 std::nullopt, env)
            .split(QLatin1Char('_'));
    ASSERT_EQ(uuids.size(), 2);
    EXPECT_NE(uuids.at(0), uuids.at(1));

    // 30 draws from two words: both turn up unless the draws are not independent.
    const QString words = FilenameTemplate::expand(
        QStringLiteral("a"), QStringLiteral("%mnemonic%_").repeated(30), true, std::nullopt, env);
    EXPECT_TRUE(words.contains(QLatin1String("ant")) && words.contains(QLatin1String("bee")))
        << words.toStdString();
}

TEST(FilenameTemplate, UnreadableOrEmptyWordListsGiveADash) {
    for (const std::optional<QStringList>& words :
         {std::optional<QStringList>(), std::optional<QStringList>(QStringList())}) {
        EXPECT_EQ(FilenameTemplate::expand(
                      QStringLiteral("a.png"), QStringLiteral("x%mnemonic%y%mnemonic%z"), false,
                      std::nullopt, fixedEnvironment(QStringLiteral("_"), words)),
                  QStringLiteral("x_y_z.png"));
    }
}

TEST(FilenameTemplate, YearIsTheCalendarYearAtTheTurnOfTheYear) {
    // 30 December 2024 is in ISO week 1 of 2025; 1 January 2027 in week 53 of 2026.
    for (const auto& [date, year] :
         {std::pair{QDate(2024, 12, 30), "2024"}, std::pair{QDate(2027, 1, 1), "2027"}}) {
        FilenameTemplate::Environment env = fixedEnvironment();
        const QDateTime now(date, QTime(23, 59, 59), QTimeZone::utc());
        env.now = [now] { return now; };
        EXPECT_EQ(FilenameTemplate::expand(QStringLiteral("a"), QStringLiteral("%year%"), true,
                                           std::nullopt, env),
                  QString::fromLatin1(year));
    }
}

TEST(FilenameTemplate, AllTimePlaceholdersDescribeOneInstant) {
    // A clock that moves on by a second at every read would mix two times into one name.
    FilenameTemplate::Environment env = fixedEnvironment();
    auto reads = std::make_shared<int>(0);
    env.now = [reads] { return kFixedNow.addSecs((*reads)++); };
    EXPECT_EQ(FilenameTemplate::expand(QStringLiteral("a"),
                                       QStringLiteral("%hour%%min%%sec%-%y-m-d-h-m-s%"), true,
                                       std::nullopt, env),
              QStringLiteral("134509-2024-05-01-13-45-09"));
    EXPECT_EQ(*reads, 1);
}

TEST(FilenameTemplate, LongNamesAreCutTo255BytesBetweenCharactersKeepingTheExtension) {
    const auto env = fixedEnvironment();
    const QString a300 = QString(300, QLatin1Char('a'));
    const QString accented = QStringLiteral("e\u0301").repeated(300); // 3 bytes a letter
    const QString wide = QString(300, QChar(0x65e5));                 // 3 bytes
    const QString rare = QStringLiteral("\U00020000").repeated(300);  // 4 bytes, two QChars
    const QString b251 = QString(251, QLatin1Char('b'));
    const QString n251 = QString(251, QLatin1Char('n'));
    const struct {
        const char* what;
        QString name;
        QString config;
        bool landingPage;
        std::optional<QString> extension;
        QString expected;
    } cases[] = {
        {"ASCII", QStringLiteral("x.png"), a300, false, std::nullopt,
         QString(251, QLatin1Char('a')) + QStringLiteral(".png")},
        {"a letter and its accent stay together", accented + QStringLiteral(".png"),
         QStringLiteral("%filename%"), false, std::nullopt,
         QStringLiteral("e\u0301").repeated(83) + QStringLiteral(".png")},
        {"three-byte letters", wide + QStringLiteral(".png"), QStringLiteral("%filename%"), false,
         std::nullopt, QString(83, QChar(0x65e5)) + QStringLiteral(".png")},
        {"surrogate pairs are never split", rare + QStringLiteral(".png"),
         QStringLiteral("%filename%"), false, std::nullopt,
         QStringLiteral("\U00020000").repeated(62) + QStringLiteral(".png")},
        {"255 bytes stay whole", b251 + QStringLiteral(".png"), QStringLiteral("%filename%"), false,
         std::nullopt, b251 + QStringLiteral(".png")},
        {"ten added characters are cut again", n251 + QStringLiteral(".txt"),
         QStringLiteral("%filename%-%random-10%"), false, std::nullopt,
         n251 + QStringLiteral(".txt")},
        // A landing-page name leaves room for the extension its caller appends.
        {"landing-page name, given extension", n251, QStringLiteral("%filename%-%random-10%"), true,
         QStringLiteral("txt.enc"), QString(247, QLatin1Char('n'))},
        {"landing-page name, its own extension", n251 + QStringLiteral(".txt"),
         QStringLiteral("%filename%-%random-10%"), true, std::nullopt, n251},
        {"landing-page name, no extension", a300, QStringLiteral("%filename%"), true, std::nullopt,
         QString(255, QLatin1Char('a'))},
    };
    for (const auto& c : cases) {
        const QString out =
            FilenameTemplate::expand(c.name, c.config, c.landingPage, c.extension, env);
        EXPECT_EQ(out, c.expected) << c.what;
        EXPECT_LE(out.toUtf8().size(), FilenameTemplate::kMaxNameBytes) << c.what;
    }
}

TEST(FilenameTemplate, FitNameCutsTheStemSoTheWholeNameFits) {
    const QString n300 = QString(300, QLatin1Char('n'));
    EXPECT_EQ(FilenameTemplate::fitName(QStringLiteral("report"), QStringLiteral("pdf.enc")),
              QStringLiteral("report.pdf.enc"));
    EXPECT_EQ(FilenameTemplate::fitName(QStringLiteral("README"), QString()),
              QStringLiteral("README"));
    EXPECT_EQ(FilenameTemplate::fitName(n300, QStringLiteral("txt.enc")),
              QString(247, QLatin1Char('n')) + QStringLiteral(".txt.enc"));
    EXPECT_EQ(FilenameTemplate::fitName(n300, QString()), QString(255, QLatin1Char('n')));
    // A stem that cannot keep a single character gets a random one that fits.
    const QString cut =
        FilenameTemplate::fitName(QString(3, QChar(0x65e5)), QString(253, QLatin1Char('e')));
    EXPECT_EQ(cut.toUtf8().size(), 255);
    EXPECT_TRUE(cut.endsWith(QLatin1Char('.') + QString(253, QLatin1Char('e'))));
}

TEST(FilenameTemplate, SplitsDoubleExtensionsAsOne) {
    const std::vector<std::tuple<QString, QString, QString>> cases = {
        {"archive.tar.gz", "archive", "tar.gz"},
        {"a.TAR.Zst", "a", "TAR.Zst"},
        {"a.tar.bz2", "a", "tar.bz2"},
        {"a.tar", "a", "tar"},
        {"a.gz", "a", "gz"},
        {"photo.v2.gz", "photo.v2", "gz"},
        {".tar.gz", ".tar", "gz"},
        {"file.", "file.", ""},
        {".profile", ".profile", ""},
        {"README", "README", ""},
    };
    for (const auto& [name, base, extension] : cases) {
        const FilenameTemplate::NameParts parts = FilenameTemplate::splitExtension(name);
        EXPECT_EQ(parts.base, base) << name.toStdString();
        EXPECT_EQ(parts.extension, extension) << name.toStdString();
    }
}

TEST(ManageFilenameHelper, OffersTheSeventeenPlaceholdersInExpansionOrder) {
    const QStringList expected{"%filename%",
                               "%filename-ascii%",
                               "%filename-lower%",
                               "%mnemonic%",
                               "%uuid%",
                               "%random-5%",
                               "%random-10%",
                               "%random-25%",
                               "%random-50%",
                               "%unix-timestamp%",
                               "%y-m-d-h-m-s%",
                               "%year%",
                               "%month%",
                               "%day%",
                               "%hour%",
                               "%min%",
                               "%sec%"};
    EXPECT_EQ(ManageFilenameHelper::filenameTemplateTokens(), expected);
}

TEST(ManageFilenameHelper, BuiltInWordListServesMnemonics) {
    const std::optional<QStringList> words = ManageFilenameHelper::mnemonicWords();
    ASSERT_TRUE(words.has_value());
    EXPECT_GT(words->size(), 10000);
    for (const QString& w : *words)
        ASSERT_TRUE(fullyMatches(w, QStringLiteral("[a-z]{4,8}"))) << w.toStdString();

    const QString name = ManageFilenameHelper::processFilename(
        QStringLiteral("a.png"), QStringLiteral("%mnemonic%-%mnemonic%-%mnemonic%"), QString(),
        false);
    const QStringList parts = name.chopped(4).split(QLatin1Char('-'));
    ASSERT_EQ(parts.size(), 3) << name.toStdString();
    for (const QString& p : parts)
        EXPECT_TRUE(words->contains(p)) << p.toStdString();
}

class StoredTemplates : public StoreFixture {
protected:
    ManageFilenameHelper::Stores stores() { return {plain(), secure()}; }
};

TEST_F(StoredTemplates, ProcessFilenameUsesTheStoredSpaceReplacement) {
    for (const auto& [setting, expected] :
         {std::pair{0, "My-Photo.JPG"}, std::pair{1, "My_Photo.JPG"}, std::pair{2, "My+Photo.JPG"},
          std::pair{7, "My-Photo.JPG"}}) {
        plain().setInteger(QStringLiteral("filenameSpaceReplacement"), setting);
        EXPECT_EQ(ManageFilenameHelper::processFilename(
                      QStringLiteral("My Photo.JPG"), QStringLiteral("%filename%"),
                      QStringLiteral("C1"), false, std::nullopt, stores()),
                  QString::fromLatin1(expected));
    }
}

TEST_F(StoredTemplates, GlobalUploadTemplateDefaultsAndKeepsAStoredEmptyString) {
    EXPECT_EQ(ManageFilenameHelper::filenameConfig(stores()), QStringLiteral("%filename%"));
    plain().setString(QStringLiteral("filenameConfig"), QString());
    EXPECT_EQ(ManageFilenameHelper::filenameConfig(stores()), QString());
    // The per-connection reader turns it into the default.
    EXPECT_EQ(ManageFilenameHelper::filenameConfigForConnection(QString(), stores()),
              QStringLiteral("%filename%"));

    ManageFilenameHelper::setFilenameConfig(QString(), stores());
    EXPECT_EQ(plain().stringForKey(QStringLiteral("filenameConfig")), QStringLiteral("%filename%"));
    ManageFilenameHelper::setFilenameConfig(QStringLiteral("%uuid%"), stores());
    EXPECT_EQ(ManageFilenameHelper::filenameConfig(stores()), QStringLiteral("%uuid%"));
}

TEST_F(StoredTemplates, ConnectionOverridesFallBackToTheGlobalTemplate) {
    ManageFilenameHelper::setFilenameConfig(QStringLiteral("%year%"), QString(), stores());
    ManageFilenameHelper::setFilenameConfig(QStringLiteral("%uuid%"), QStringLiteral("A1"),
                                            stores());
    EXPECT_EQ(plain().stringForKey(QStringLiteral("filenameConfig[A1]")), QStringLiteral("%uuid%"));
    EXPECT_EQ(ManageFilenameHelper::filenameConfigForConnection(QStringLiteral("A1"), stores()),
              QStringLiteral("%uuid%"));
    EXPECT_EQ(ManageFilenameHelper::filenameConfigForConnection(QStringLiteral("B2"), stores()),
              QStringLiteral("%year%"));
    EXPECT_EQ(ManageFilenameHelper::filenameConfig(stores()), QStringLiteral("%year%"));

    ManageFilenameHelper::setFilenameConfig(QString(), QStringLiteral("A1"), stores());
    EXPECT_EQ(plain().stringForKey(QStringLiteral("filenameConfig[A1]")),
              QStringLiteral("%filename%"));
}

TEST_F(StoredTemplates, CaptureTemplateHasItsOwnDefaultAndOverrides) {
    EXPECT_EQ(ManageFilenameHelper::captureConfigForConnection(QString(), stores()),
              QStringLiteral("Screen-Capture-%y-m-d-h-m-s%"));
    ManageFilenameHelper::setCaptureConfig(QStringLiteral("Shot-%unix-timestamp%"), QString(),
                                           stores());
    EXPECT_EQ(plain().stringForKey(QStringLiteral("filenameCaptureConfig")),
              QStringLiteral("Shot-%unix-timestamp%"));
    ManageFilenameHelper::setCaptureConfig(QString(), QStringLiteral("A1"), stores());
    EXPECT_EQ(ManageFilenameHelper::captureConfigForConnection(QStringLiteral("A1"), stores()),
              QStringLiteral("Screen-Capture-%y-m-d-h-m-s%"));
    EXPECT_EQ(ManageFilenameHelper::captureConfigForConnection(QStringLiteral("B2"), stores()),
              QStringLiteral("Shot-%unix-timestamp%"));
    // The upload template is a separate setting.
    EXPECT_EQ(ManageFilenameHelper::filenameConfigForConnection(QString(), stores()),
              QStringLiteral("%filename%"));
}

TEST_F(StoredTemplates, ImportMapsEveryLegacyChoice) {
    const std::vector<std::pair<int, const char*>> cases = {
        {0, "%filename%"},       {1, "%filename%-%random-10%"},
        {2, "%random-25%"},      {3, "%filename%-%unix-timestamp%"},
        {4, "%unix-timestamp%"}, {5, "%mnemonic%-%mnemonic%-%mnemonic%"},
        {6, "%uuid%"},           {7, "%filename%"},
        {-1, "%filename%"},
    };
    for (const auto& [choice, expected] : cases) {
        plain().remove(QStringLiteral("filenameConfigImported"));
        ASSERT_TRUE(secure().setInteger(QStringLiteral("randomizeFilenames"), choice).ok());
        ManageFilenameHelper::importFilenameConfig(stores());
        EXPECT_EQ(ManageFilenameHelper::filenameConfig(stores()), QString::fromLatin1(expected))
            << "choice " << choice;
    }
}

TEST_F(StoredTemplates, ImportRunsOnceAndIsOnDiskAtOnce) {
    ASSERT_TRUE(secure().setInteger(QStringLiteral("randomizeFilenames"), 6).ok());
    ManageFilenameHelper::importFilenameConfig(stores());
    reopen();
    EXPECT_TRUE(plain().boolForKey(QStringLiteral("filenameConfigImported")));
    EXPECT_EQ(ManageFilenameHelper::filenameConfig(stores()), QStringLiteral("%uuid%"));

    // Later changes of the old setting, and of the template, are left alone.
    ASSERT_TRUE(secure().setInteger(QStringLiteral("randomizeFilenames"), 2).ok());
    ManageFilenameHelper::setFilenameConfig(QStringLiteral("mine-%year%"), stores());
    ManageFilenameHelper::importFilenameConfig(stores());
    EXPECT_EQ(ManageFilenameHelper::filenameConfig(stores()), QStringLiteral("mine-%year%"));
}

TEST_F(StoredTemplates, ImportWaitsWhileTheEncryptedSettingsCannotBeRead) {
    ASSERT_TRUE(secure().setInteger(QStringLiteral("randomizeFilenames"), 3).ok());

    // No application secret yet (keyring locked at start).
    SecureDefaults locked(plain());
    ManageFilenameHelper::importFilenameConfig({plain(), locked});
    EXPECT_FALSE(plain().boolForKey(QStringLiteral("filenameConfigImported")));

    // A value that does not decrypt with this secret.
    SecureDefaults wrong(plain());
    wrong.setSecret(makeApplicationSecret());
    ManageFilenameHelper::importFilenameConfig({plain(), wrong});
    EXPECT_FALSE(plain().boolForKey(QStringLiteral("filenameConfigImported")));
    EXPECT_EQ(ManageFilenameHelper::filenameConfig(stores()), QStringLiteral("%filename%"));

    // Once the store opens, the user's choice arrives.
    ManageFilenameHelper::importFilenameConfig(stores());
    EXPECT_TRUE(plain().boolForKey(QStringLiteral("filenameConfigImported")));
    EXPECT_EQ(ManageFilenameHelper::filenameConfig(stores()),
              QStringLiteral("%filename%-%unix-timestamp%"));
}

TEST_F(StoredTemplates, ImportWithoutALegacyValueWritesTheDefault) {
    ManageFilenameHelper::importFilenameConfig(stores());
    EXPECT_TRUE(plain().boolForKey(QStringLiteral("filenameConfigImported")));
    EXPECT_EQ(ManageFilenameHelper::filenameConfig(stores()), QStringLiteral("%filename%"));
}
