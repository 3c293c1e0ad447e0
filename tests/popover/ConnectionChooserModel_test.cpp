// The connection chooser's rules: its rows and their keys, the override toggles, the file name,
// the expiry date, the panel's height and header, and that it answers once.
#include "platform/UserDefaults.h"
#include "popover/ConnectionChooserModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace sv;

namespace {

List records(int count) {
    List out;
    for (int i = 1; i <= count; ++i)
        out << Dict{{QStringLiteral("key"), QStringLiteral("K%1").arg(i)},
                    {QStringLiteral("name"), QStringLiteral("Connection %1").arg(i)},
                    {QStringLiteral("uploadMethod"), QStringLiteral("local")}};
    return out;
}

// The selection a model answers with, or nothing when it did not answer with one.
std::optional<ConnectionChooserSelection> answer(ConnectionChooserModel& model,
                                                 const std::function<void()>& act) {
    std::optional<ConnectionChooserSelection> out;
    QObject::connect(&model, &ConnectionChooserModel::connectionSelected, &model,
                     [&out](const ConnectionChooserSelection& s) { out = s; });
    act();
    return out;
}

class ConnectionChooserModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefaults::standard().remove(QStringLiteral("automaticFileDeletionDays"));
        UserDefaults::standard().remove(QStringLiteral("showUploadSummaryDetails"));
    }
};

} // namespace

TEST_F(ConnectionChooserModelTest, RowKeysFollowTheirPlace) {
    const struct {
        qint64 row;
        const char* key;
    } cases[] = {{1, "1"},  {9, "9"},  {10, "a"}, {11, "b"}, {12, "c"}, {13, "f"},
                 {17, "j"}, {19, "m"}, {24, "r"}, {31, "z"}, {32, "a"}, {40, "a"}};
    for (const auto& c : cases)
        EXPECT_EQ(ConnectionChooserModel::shortcutForRow(c.row), QLatin1String(c.key)) << c.row;
}

TEST_F(ConnectionChooserModelTest, AKeyPicksItsRowAndALetterBeyondTheListNothing) {
    const struct {
        const char* key;
        int rows;
        const char* picked; // nullptr: no choice
    } cases[] = {{"9", 40, "K9"},    {"a", 40, "K10"},  {"c", 40, "K12"},  {"f", 40, "K13"},
                 {"z", 40, "K31"},   {"A", 40, "K10"},  {"4", 3, nullptr}, {"x", 40, "K29"},
                 {"0", 40, nullptr}, {"!", 40, nullptr}};
    for (const auto& c : cases) {
        ConnectionChooserModel model(records(c.rows), QString(), 1);
        const auto chosen = answer(model, [&] { model.pressKey(QLatin1String(c.key)); });
        if (c.picked) {
            ASSERT_TRUE(chosen) << c.key;
            EXPECT_EQ(chosen->connectionKey, QLatin1String(c.picked)) << c.key;
        } else {
            EXPECT_FALSE(chosen) << c.key;
            EXPECT_FALSE(model.answered()) << c.key;
        }
    }
}

TEST_F(ConnectionChooserModelTest, TogglesCycleAndTheChoiceCarriesThem) {
    const struct {
        int presses;
        const char* state;
        std::optional<bool> carried;
    } cases[] = {{0, "-", std::nullopt},
                 {1, "off", false},
                 {2, "on", true},
                 {3, "-", std::nullopt},
                 {4, "off", false}};
    for (const auto& c : cases) {
        ConnectionChooserModel model(records(3), QStringLiteral("scan.pdf"), 1);
        for (int i = 0; i < c.presses; ++i)
            EXPECT_TRUE(model.pressKey(QStringLiteral("s")));
        EXPECT_EQ(model.urlShortenerState(), QLatin1String(c.state)) << c.presses;
        const auto chosen = answer(model, [&] { model.pressKey(QStringLiteral("1")); });
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->forceUrlShortener, c.carried) << c.presses;
        EXPECT_EQ(chosen->forceLandingPage, std::nullopt);
        EXPECT_EQ(chosen->forceAutomaticDeletion, std::nullopt);
        EXPECT_EQ(chosen->forceEncryption, std::nullopt);
        EXPECT_TRUE(chosen->filename.isEmpty()) << "the name was not overridden";
    }
}

TEST_F(ConnectionChooserModelTest, EachToggleKeyMovesItsOwnState) {
    ConnectionChooserModel model(records(3), QString(), 1);
    model.pressKey(QStringLiteral("l"));
    model.pressKey(QStringLiteral("d"));
    model.pressKey(QStringLiteral("d"));
    model.pressKey(QStringLiteral("e"));
    model.pressKey(QStringLiteral("e"));
    model.pressKey(QStringLiteral("e"));
    EXPECT_EQ(model.landingPageState(), QStringLiteral("off"));
    EXPECT_EQ(model.automaticDeletionState(), QStringLiteral("on"));
    EXPECT_EQ(model.encryptionState(), QStringLiteral("-"));
    EXPECT_EQ(model.urlShortenerState(), QStringLiteral("-"));
    // A value a picker cannot hold becomes "-".
    model.setAutomaticDeletionState(QStringLiteral("maybe"));
    EXPECT_EQ(model.automaticDeletionState(), QStringLiteral("-"));
}

TEST_F(ConnectionChooserModelTest, WhileTheNameFieldHasFocusKeysDoNothingButAClickPicks) {
    ConnectionChooserModel model(records(20), QStringLiteral("scan.pdf"), 1);
    model.startEditing();
    ASSERT_TRUE(model.filenameIsFocused());
    EXPECT_FALSE(model.pressKey(QStringLiteral("e")));
    EXPECT_FALSE(model.pressKey(QStringLiteral("1")));
    EXPECT_EQ(model.encryptionState(), QStringLiteral("-"));
    EXPECT_FALSE(model.answered());
    const auto chosen = answer(model, [&] { model.pick(1); });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->connectionKey, QStringLiteral("K2"));
}

TEST_F(ConnectionChooserModelTest, ConfirmingTheName) {
    const struct {
        const char* typed;
        const char* confirmed;
    } cases[] = {{"", "scan.pdf"},
                 {"report", "report.pdf"},
                 {"report.txt", "report.txt"},
                 {"scan.pdf", "scan.pdf"}};
    for (const auto& c : cases) {
        ConnectionChooserModel model(records(3), QStringLiteral("scan.pdf"), 1);
        model.startEditing();
        model.setFilename(QLatin1String(c.typed));
        model.confirmFilename();
        EXPECT_FALSE(model.isEditingFilename());
        EXPECT_FALSE(model.filenameIsFocused());
        EXPECT_TRUE(model.isOverridingFilename());
        EXPECT_EQ(model.filename(), QLatin1String(c.confirmed)) << c.typed;
        const auto chosen = answer(model, [&] { model.pick(0); });
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->filename, QLatin1String(c.confirmed));
    }
}

TEST_F(ConnectionChooserModelTest, ResetGivesBackTheOriginalName) {
    ConnectionChooserModel model(records(3), QStringLiteral("scan.pdf"), 1);
    model.startEditing();
    model.setFilename(QStringLiteral("other"));
    model.confirmFilename();
    model.resetFilename();
    EXPECT_FALSE(model.isOverridingFilename());
    EXPECT_EQ(model.filename(), QStringLiteral("scan.pdf"));
    const auto chosen = answer(model, [&] { model.pick(0); });
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(chosen->filename.isEmpty());
}

// A click on the background outside an edit leaves an untouched name as it came; without a
// name, or with several files, there is nothing to edit.
TEST_F(ConnectionChooserModelTest, TheBackgroundConfirmsOnlyAnEditInProgress) {
    const struct {
        const char* name;
        qint64 files;
    } cases[] = {{"scan.pdf", 1}, {"", 1}, {"a.png", 3}};
    for (const auto& c : cases) {
        ConnectionChooserModel model(records(3), QLatin1String(c.name), c.files);
        model.confirmFilename();
        EXPECT_FALSE(model.isOverridingFilename()) << c.name;
        model.startEditing();
        EXPECT_EQ(model.isEditingFilename(), c.files < 2 && *c.name) << c.name;
    }
}

TEST_F(ConnectionChooserModelTest, ExpiryFollowsTheGlobalDeletionDays) {
    const struct {
        std::optional<qint64> days;
        qint64 seconds;
    } cases[] = {{std::nullopt, 604800}, {0, 604800}, {-2, 604800}, {1, 86400}, {3, 259200}};
    for (const auto& c : cases) {
        if (c.days)
            UserDefaults::standard().setInteger(QStringLiteral("automaticFileDeletionDays"),
                                                *c.days);
        else
            UserDefaults::standard().remove(QStringLiteral("automaticFileDeletionDays"));
        const QDateTime before = QDateTime::currentDateTimeUtc();
        ConnectionChooserModel model(records(3), QString(), 1);
        const qint64 ahead = before.secsTo(model.expiryDate());
        EXPECT_GE(ahead, c.seconds - 2);
        EXPECT_LE(ahead, c.seconds + 2);
        // Returned even when automatic deletion stays "-".
        const auto chosen = answer(model, [&] { model.pick(0); });
        ASSERT_TRUE(chosen && chosen->forceExpiryDate);
        EXPECT_EQ(*chosen->forceExpiryDate, model.expiryDate());
    }
}

TEST_F(ConnectionChooserModelTest, TheDateFieldStartsTomorrow) {
    ConnectionChooserModel model(records(3), QString(), 1);
    model.setExpiryDate(QDateTime::currentDateTimeUtc().addDays(-3));
    EXPECT_GE(model.expiryDate().toLocalTime().date(), QDate::currentDate().addDays(1));
    const QDateTime later = QDateTime::currentDateTimeUtc().addDays(30);
    model.setExpiryDate(later);
    EXPECT_EQ(model.expiryDate(), later);
}

TEST_F(ConnectionChooserModelTest, HeightsByRowsAndDetails) {
    const struct {
        int rows;
        bool details;
        int deletionPresses;
        int height;
    } cases[] = {{0, false, 0, 230}, {3, false, 0, 230},  {4, false, 0, 300}, {5, false, 0, 300},
                 {6, false, 0, 400}, {40, false, 0, 400}, {6, true, 0, 484},  {6, true, 1, 484},
                 {6, true, 2, 502},  {3, false, 2, 230},  {4, true, 2, 402}};
    for (const auto& c : cases) {
        ConnectionChooserModel model(records(c.rows), QString(), 1);
        QSignalSpy heights(&model, &ConnectionChooserModel::heightChanged);
        model.setShowDetails(c.details);
        for (int i = 0; i < c.deletionPresses; ++i)
            model.pressKey(QStringLiteral("d"));
        EXPECT_EQ(model.height(), c.height) << c.rows << c.details << c.deletionPresses;
        EXPECT_EQ(model.width(), 600);
        EXPECT_EQ(heights.isEmpty(), c.height == model.baseHeight());
        model.setShowDetails(false);
    }
}

TEST_F(ConnectionChooserModelTest, ShowDetailsOutlivesThePanel) {
    {
        ConnectionChooserModel model(records(3), QString(), 1);
        EXPECT_FALSE(model.showDetails());
        model.toggleDetails();
        EXPECT_EQ(model.detailsButtonTitle(), QStringLiteral("Hide Details"));
    }
    ConnectionChooserModel next(records(3), QString(), 1);
    EXPECT_TRUE(next.showDetails());
    EXPECT_EQ(next.initialSize(), QSize(600, 314));
}

TEST_F(ConnectionChooserModelTest, HeaderVariant) {
    using H = ConnectionChooserModel::Header;
    const struct {
        const char* name;
        qint64 files;
        H header;
    } cases[] = {{"scan.pdf", 1, H::NameRow},
                 {"scan.pdf", 0, H::NameRow},
                 {"", 1, H::Gap},
                 {"a.png", 3, H::MultipleFiles},
                 {"", 2, H::MultipleFiles}};
    for (const auto& c : cases) {
        ConnectionChooserModel model(records(3), QLatin1String(c.name), c.files);
        EXPECT_EQ(model.header(), c.header) << c.name << c.files;
    }
    EXPECT_EQ(ConnectionChooserModel(records(3), QStringLiteral("a.png"), 3).filesText(),
              QStringLiteral("3 Files"));
}

TEST_F(ConnectionChooserModelTest, AnswersOnce) {
    ConnectionChooserModel model(records(3), QString(), 1);
    QSignalSpy chosen(&model, &ConnectionChooserModel::connectionSelected);
    QSignalSpy cancelled(&model, &ConnectionChooserModel::cancelled);
    model.cancel();
    model.pick(0);
    model.pressKey(QStringLiteral("2"));
    model.cancel();
    EXPECT_EQ(cancelled.size(), 1);
    EXPECT_EQ(chosen.size(), 0);
}

TEST_F(ConnectionChooserModelTest, RowsFromRecords) {
    List list = records(2);
    list << Dict{{QStringLiteral("key"), QStringLiteral("K3")},
                 {QStringLiteral("uploadMethod"), QStringLiteral("nosuchtype")}};
    const QList<ChooserRow> rows = ConnectionChooserModel::rowsFor(list);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].id, QStringLiteral("K1"));
    EXPECT_EQ(rows[0].name, QStringLiteral("Connection 1"));
    EXPECT_EQ(rows[2].shortcutIndex, 3);
    EXPECT_TRUE(rows[2].name.isEmpty()) << "a record without a name";
    EXPECT_TRUE(rows[2].imageName.isEmpty()) << "a type without an icon";
}
