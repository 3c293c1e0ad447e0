// The floating windows' placement and records with stand-in windows and screens, and one
// window's rename, swipe and discard rules.
#include "TestEnvironment.h"
#include "capture/FloatingCaptureViewModel.h"
#include "capture/FloatingCaptures.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace sv;

namespace {

struct Log {
    QStringList closed, presented;
};

class FakeWindow final : public FloatingWindow {
public:
    FakeWindow(QString path, QString screen, int h, Log& log)
        : m_path(std::move(path))
        , m_screen(std::move(screen))
        , m_h(h)
        , m_log(log) {}
    QString path() const override { return m_path; }
    int height() const override { return m_h; }
    int maximumWidth() const override { return 300; }
    QString screenName() const override { return m_screen; }
    void moveTo(const QPoint& p) override { topLeft = p; }
    void present() override { m_log.presented << m_path; }
    void closeWindow() override { m_log.closed << m_path; }
    QPoint topLeft;
    QString m_path, m_screen;
    int m_h;
    Log& m_log;
};

struct Desk {
    Log log;
    QList<FloatingScreen> screens{{"main", QRect(0, 0, 1920, 1080)},
                                  {"side", QRect(1920, 0, 1280, 300)}};
    int height = 200;
    FloatingCaptures captures{
        [this](const FloatingCaptures::Request& r) {
            return std::make_unique<FakeWindow>(
                r.path, r.screen.isEmpty() ? QStringLiteral("main") : r.screen, height, log);
        },
        [this] { return screens; }};
    FakeWindow* at(int i) { return static_cast<FakeWindow*>(captures.windows().at(i)); }
};

QString file(const QString& name) {
    return test::writeFile(QStringLiteral("caps/") + name, "x");
}

QStringList recorded() {
    QStringList out;
    for (const auto& e : FloatingCaptures::floatingCaptures())
        out << QFileInfo(e.file).fileName() +
                   (e.filename.isEmpty() ? QString() : QStringLiteral("=") + e.filename);
    return out;
}

} // namespace

TEST(FloatingCaptures, ThreeFitOnAFullHdScreenAndTheFourthClosesTheOldest) {
    Desk desk;
    for (const char* n : {"1.png", "2.png", "3.png", "4.png"})
        desk.captures.open({file(QString::fromLatin1(n)), FloatingCaptureType::screenshot, {}, {}});
    ASSERT_EQ(desk.captures.count(), 3);
    EXPECT_EQ(desk.log.closed, QStringList{file("1.png")});
    EXPECT_EQ(recorded(), (QStringList{"2.png", "3.png", "4.png"}));
    // Right margin of 20 from the maximum width; slot i is i × 210 above the bottom edge.
    EXPECT_EQ(desk.at(0)->topLeft, QPoint(1920 - 300 - 20, 1080 - 210 - 200));
    EXPECT_EQ(desk.at(1)->topLeft, QPoint(1600, 1080 - 420 - 200));
    EXPECT_EQ(desk.at(2)->topLeft, QPoint(1600, 1080 - 630 - 200));
    EXPECT_EQ(desk.at(2)->path(), file("4.png"));

    // Closing the middle one moves the top one down a slot.
    desk.captures.dismiss(desk.at(1));
    EXPECT_EQ(desk.captures.count(), 2);
    EXPECT_EQ(desk.at(1)->topLeft, QPoint(1600, 1080 - 420 - 200));
    EXPECT_EQ(recorded(), (QStringList{"2.png", "4.png"}));
}

TEST(FloatingCaptures, AScreenTooLowForOneWindowGetsItAtTheFirstSlotAndOtherScreensAreUntouched) {
    Desk desk;
    desk.captures.open({file("m.png"), FloatingCaptureType::screenshot, {}, {}});
    desk.captures.open(
        {file("s.png"), FloatingCaptureType::screenshot, {}, QStringLiteral("side")});
    ASSERT_EQ(desk.captures.count(), 2);
    EXPECT_TRUE(desk.log.closed.isEmpty());
    EXPECT_EQ(desk.at(1)->topLeft, QPoint(1920 + 1280 - 320, 300 - 210 - 200));
    EXPECT_EQ(desk.at(0)->topLeft, QPoint(1600, 1080 - 410));
    // A second window there closes the first one of that screen only.
    desk.captures.open(
        {file("s2.png"), FloatingCaptureType::screenshot, {}, QStringLiteral("side")});
    EXPECT_EQ(desk.log.closed, QStringList{file("s.png")});
    EXPECT_EQ(desk.captures.count(), 2);
}

TEST(FloatingCaptures, RecordsKeepTheOverrideAndTheRestoreSkipsMissingFiles) {
    {
        Desk desk;
        desk.captures.open(
            {file("a.png"), FloatingCaptureType::screenshot, QStringLiteral("Named.png"), {}});
        desk.captures.open({file("b.png"), FloatingCaptureType::gif, {}, {}});
        desk.captures.open({file("c.png"), FloatingCaptureType::screenshot, {}, {}});
    }
    EXPECT_EQ(recorded(), (QStringList{"a.png=Named.png", "b.png", "c.png"}));
    QFile::remove(test::home() + "/caps/b.png");
    Desk again;
    again.captures.restore();
    ASSERT_EQ(again.captures.count(), 2);
    EXPECT_EQ(QFileInfo(again.at(0)->path()).fileName(), "a.png");
    EXPECT_EQ(recorded(), (QStringList{"a.png=Named.png", "b.png", "c.png"}))
        << "the restore rewrites nothing";
    // Two records of one file go one at a time.
    FloatingCaptures::addFloatingCapture({file("c.png"), 0, {}});
    FloatingCaptures::removeFloatingCapture(file("c.png"));
    EXPECT_EQ(recorded(), (QStringList{"a.png=Named.png", "b.png", "c.png"}));
}

TEST(FloatingCaptures, UploadingUnderATakenNameMovesToAFreeOneAndDeletesNothing) {
    const QString capture = file("Screen-1.png");
    const QString taken = test::writeFile("caps/Chosen.png", "another capture");
    const QString moved = FloatingCaptures::renameForUpload(capture, QStringLiteral("Chosen.png"));
    EXPECT_EQ(QFileInfo(moved).fileName(), "Chosen-2.png");
    EXPECT_EQ(test::readFile(taken), "another capture");
    EXPECT_FALSE(QFile::exists(capture));
    EXPECT_EQ(FloatingCaptures::renameForUpload(moved, QStringLiteral("Chosen-2.png")), moved);
}

TEST(FloatingCaptureViewModel, RenameSwipeAndDiscard) {
    UserDefaults::standard().setInteger(QStringLiteral("filenameSpaceReplacement"), 0);
    struct Row {
        const char* typed;
        const char* expected;
    };
    for (const Row& r :
         {Row{"my shot", "my-shot.png"}, Row{"a.jpg", "a.jpg.png"}, Row{".png", "old.png"},
          Row{"", "old.png"}, Row{"a/b?c", "a-b-c.png"}, Row{"ok.png", "ok.png"}})
        EXPECT_EQ(FloatingCaptureViewModel::renamed(QString::fromUtf8(r.typed), "old.png", "png"),
                  r.expected)
            << r.typed;

    const QString path = file("Shot.png");
    FloatingCaptureViewModel model(path, FloatingCaptureType::screenshot,
                                   QStringLiteral("Given.png"));
    EXPECT_EQ(model.originalFilename(), "Given.png");
    EXPECT_TRUE(model.ignoreFilenamePreferences());
    const auto field = model.beginRename();
    EXPECT_EQ(field.selectionLength, 5);
    model.resign();
    EXPECT_FALSE(model.renaming());

    int dismissals = 0;
    FloatingCaptureViewModel::Dismissal how{};
    QObject::connect(&model, &FloatingCaptureViewModel::dismissed, [&](auto d) {
        ++dismissals;
        how = d;
    });
    EXPECT_FALSE(model.scroll(-1.5, 0));
    EXPECT_TRUE(model.scroll(-2, 0));
    EXPECT_EQ(how, FloatingCaptureViewModel::Dismissal::swipe);
    EXPECT_TRUE(QFile::exists(path)) << "a swipe keeps the file";
    model.discard();
    EXPECT_EQ(dismissals, 1) << "a window goes once";

    FloatingCaptureViewModel other(path, FloatingCaptureType::gif, QStringLiteral("G.gif"));
    other.enter();
    EXPECT_FALSE(other.showsAnnotate());
    other.discard();
    EXPECT_FALSE(QFile::exists(path)) << "the discard button deletes the file";
}

TEST(FloatingCaptureViewModel, AVideoPlaysOnlyWhileHoveredAndShowsAQuarterSecondAfterEntering) {
    const QString movie = file("Rec.mp4");
    FloatingCaptureViewModel model(movie, FloatingCaptureType::video, QString());
    int stillChanges = 0;
    QObject::connect(&model, &FloatingCaptureViewModel::stillShownChanged, [&] { ++stillChanges; });
    auto wait = [](int ms) { test::waitUntil([] { return false; }, ms); };
    EXPECT_FALSE(model.playing());
    EXPECT_EQ(model.annotateToolTip(), "Annotate");

    model.enter();
    EXPECT_TRUE(model.playing()) << "a new player at the entry";
    EXPECT_TRUE(model.stillShown());
    EXPECT_EQ(model.annotateToolTip(), "Crop");
    // Left before the quarter second: the still never made way.
    model.leave();
    EXPECT_FALSE(model.playing());
    wait(FloatingCaptureViewModel::kRevealVideoMs);
    EXPECT_TRUE(model.stillShown());
    EXPECT_EQ(stillChanges, 0);

    model.enter();
    ASSERT_TRUE(test::waitUntil([&] { return !model.stillShown(); }));
    EXPECT_TRUE(model.playing());
    model.enter(); // a second entry event keeps the player
    EXPECT_TRUE(model.playing());
    EXPECT_FALSE(model.stillShown());
    model.leave();
    EXPECT_TRUE(model.stillShown());
    EXPECT_FALSE(model.playing()) << "released at the exit";

    // A dismissal while playing releases the player; nothing plays after it.
    model.enter();
    model.upload();
    EXPECT_FALSE(model.playing());
    model.enter();
    EXPECT_FALSE(model.playing());

    // Stills and GIFs never play.
    for (FloatingCaptureType type : {FloatingCaptureType::screenshot, FloatingCaptureType::gif}) {
        FloatingCaptureViewModel still(file("Still.png"), type, QString());
        still.enter();
        EXPECT_FALSE(still.playing());
        EXPECT_TRUE(still.stillShown());
    }
}
