// The popover's list and status area: the order of the four sources, the heights and bottom-up
// frames, the footer, the empty states, where a rebuild scrolls, and the status area following
// the upload, status and recording notifications.
#include "TestEnvironment.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "popover/PopoverListModel.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <thread>

using namespace sv;

namespace {

const QDateTime kNow(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

struct Fixture {
    QList<Upload> history;
    Dict running;
    List queue;
    List aborted;
    bool condensed = false;
    qint64 connections = 0;
    bool olderImport = false;
    QStringList hooks;

    PopoverSources sources() {
        PopoverSources s;
        s.history = [this] { return history; };
        s.uploadInProgress = [this] { return running; };
        s.queue = [this] { return queue; };
        s.aborted = [this] { return aborted; };
        s.condensed = [this] { return condensed; };
        s.connectionCount = [this] { return connections; };
        s.offersOlderImport = [this] { return olderImport; };
        s.now = [] { return kNow; };
        return s;
    }
    PopoverHooks popoverHooks() {
        PopoverHooks h;
        h.openHistoryWindow = [this] { hooks << QStringLiteral("history"); };
        h.openConnectionSettings = [this] { hooks << QStringLiteral("connections"); };
        h.openSettingsWindow = [this] { hooks << QStringLiteral("settings"); };
        h.openUrl = [this](const QString& url) { hooks << QStringLiteral("open ") + url; };
        h.synchronize = [this] { hooks << QStringLiteral("sync"); };
        h.closeAllPreviews = [this] { hooks << QStringLiteral("close previews"); };
        return h;
    }
    static RecentUploadRowServices rows() {
        RecentUploadRowServices s;
        s.now = [] { return kNow; };
        return s;
    }
    void addHistory(int n) {
        for (int i = 0; i < n; ++i) {
            Upload u;
            u.identifier = QStringLiteral("id%1").arg(i);
            u.originalFilename = QStringLiteral("h%1.png").arg(i);
            u.date = kNow.addSecs(-60 * (i + 1));
            history << u;
        }
    }
};

QStringList kinds(const PopoverListModel& model) {
    QStringList out;
    for (const PopoverListEntry& e : model.entries())
        out << (e.kind == PopoverListEntry::Footer ? QStringLiteral("footer")
                                                   : RecentUploadRowModel::kindName(e.row->kind()) +
                                                         QLatin1Char(' ') + e.row->title());
    return out;
}

TEST(PopoverList, RunningThenQueuedLastFirstThenAbortedLastFirstThenHistoryThenTheFooter) {
    Fixture f;
    f.addHistory(12);
    f.history = f.history.mid(0, 10); // the store's limit
    f.queue = {QStringLiteral("/tmp/A.png"), QStringLiteral("/tmp/B.png")};
    f.aborted = {Dict{{QStringLiteral("path"), QStringLiteral("/tmp/X.pdf")},
                      {QStringLiteral("connectionId"), QStringLiteral("k1")}},
                 Dict{{QStringLiteral("path"), QStringLiteral("/tmp/Y.pdf")},
                      {QStringLiteral("connectionId"), QStringLiteral("k2")}}};
    f.running = Dict{{QStringLiteral("filename"), QStringLiteral("run.mov")},
                     {QStringLiteral("date"), kNow.addSecs(-10)},
                     {QStringLiteral("size"), 1000}};
    PopoverListModel model(f.sources(), f.popoverHooks(), Fixture::rows());
    model.refresh();
    QStringList expected{QStringLiteral("running run.mov"), QStringLiteral("queued B.png"),
                         QStringLiteral("queued A.png"), QStringLiteral("aborted Y.pdf"),
                         QStringLiteral("aborted X.pdf")};
    for (int i = 0; i < 10; ++i)
        expected << QStringLiteral("finished h%1.png").arg(i);
    expected << QStringLiteral("footer");
    EXPECT_EQ(kinds(model), expected);
    EXPECT_EQ(model.queueText(), QStringLiteral("2"));
    EXPECT_TRUE(model.queueVisible());

    // The dictionaries the rows get, and the running row's sizes.
    const auto& entries = model.entries();
    EXPECT_EQ(dict::getString(entries[3].row->input().tmpDict, QStringLiteral("connection")),
              QStringLiteral("k2"));
    EXPECT_EQ(entries[3].row->input().uploadPercentage, -1);
    EXPECT_EQ(dict::getString(entries[1].row->input().tmpDict, QStringLiteral("originalFilename")),
              QStringLiteral("/tmp/B.png"));
    EXPECT_EQ(entries[0].row->subtitle(), QStringLiteral("Zero KB / 1 KB"));

    // Heights: 16 views of 59 with the footer 35; the frames stack from the bottom up.
    const int n = 16;
    EXPECT_EQ(model.contentHeight(), n * 59 - (59 - 35));
    EXPECT_EQ(entries.back().frame, QRect(0, 0, 334, 35));
    EXPECT_EQ(entries[entries.size() - 2].frame, QRect(0, 35, 334, 59));
    EXPECT_EQ(entries.front().frame, QRect(0, model.contentHeight() - 59, 334, 59));

    f.condensed = true;
    model.refresh();
    EXPECT_EQ(model.rowHeight(), 36);
    EXPECT_EQ(model.contentHeight(), n * 36 - 1);
    EXPECT_EQ(model.entries().back().frame.height(), 35);
}

TEST(PopoverList, TheFooterComesWithTenHistoryRecordsAndFewViewsSitAboveTheBottom) {
    struct Case {
        const char* name;
        int history;
        bool condensed;
        bool footer;
        int bottomY;
        int content;
    };
    const Case cases[] = {
        {"one row", 1, false, false, 3 * 59 + 38, 59},
        {"two rows", 2, false, false, 2 * 59 + 38, 2 * 59},
        {"three rows", 3, false, false, 59 + 38, 3 * 59},
        {"four condensed rows", 4, true, false, 38, 4 * 36},
        {"five rows", 5, false, false, 0, 5 * 59},
        {"nine rows", 9, false, false, 0, 9 * 59},
        {"ten rows", 10, false, true, 0, 10 * 59 + 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.addHistory(c.history);
        f.condensed = c.condensed;
        PopoverListModel model(f.sources(), f.popoverHooks(), Fixture::rows());
        model.setViewportHeight(274);
        model.refresh();
        EXPECT_EQ(model.hasFooter(), c.footer);
        EXPECT_EQ(model.entries().back().frame.y(), c.bottomY);
        EXPECT_EQ(model.contentHeight(), c.content);
        EXPECT_EQ(model.documentHeight(), std::max(c.content, 274))
            << "at least as tall as the list";
    }
}

TEST(PopoverList, WithNothingToListItNamesTheImportOfferOrTheEmptyViewByTheConnections) {
    struct Case {
        const char* name;
        bool olderImport;
        qint64 connections;
        const char* view;
    };
    for (const Case& c : {Case{"older preferences", true, 3, "Import3View"},
                          Case{"a connection", false, 1, "NoUploadsView2"},
                          Case{"no connection", false, 0, "NoUploadsView"}}) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.olderImport = c.olderImport;
        f.connections = c.connections;
        PopoverListModel model(f.sources(), f.popoverHooks(), Fixture::rows());
        model.refresh();
        EXPECT_EQ(model.emptyState(), QString::fromUtf8(c.view));
        EXPECT_TRUE(model.entries().empty());
    }
    // A queued file alone is something to list.
    Fixture f;
    f.queue = {QStringLiteral("/tmp/A.png")};
    PopoverListModel model(f.sources(), f.popoverHooks(), Fixture::rows());
    model.refresh();
    EXPECT_EQ(model.emptyState(), QString());
    EXPECT_EQ(kinds(model), QStringList{QStringLiteral("queued A.png")});
}

TEST(PopoverList, ARebuildKeepsTheUsersPlaceOnlyWhenNothingWaitsAndTheListGrewPastIt) {
    struct Case {
        const char* name;
        double y0;
        int height;
        bool queueEmpty;
        bool uploading;
        bool toBottom;
        int expected;
    };
    const Case cases[] = {
        {"kept", 120, 800, true, false, false, 120},
        {"at the very bottom", 0, 800, true, false, false, 800},
        {"the list is not taller", 900, 800, true, false, false, 800},
        {"files wait", 120, 800, false, false, false, 800},
        {"an upload runs", 120, 800, true, true, false, 800},
        {"asked for the bottom", 120, 800, true, false, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            PopoverListModel::scrollPosition(c.y0, c.height, c.queueEmpty, c.uploading, c.toBottom),
            c.expected)
            << c.name;

    // The new document goes in one main-queue turn later; a request off the main thread is
    // rebuilt there without its scroll request.
    Fixture f;
    f.addHistory(3);
    PopoverListModel model(f.sources(), f.popoverHooks(), Fixture::rows());
    QSignalSpy install(&model, &PopoverListModel::installRequested);
    QSignalSpy rebuilt(&model, &PopoverListModel::listRebuilt);
    NotificationCenter::defaultCenter().post(notes::reloadPopover,
                                             Dict{{QStringLiteral("scrollToBottom"), true}});
    EXPECT_EQ(rebuilt.size(), 1);
    EXPECT_EQ(install.size(), 0);
    ASSERT_TRUE(test::waitUntil([&] { return install.size() == 1; }, 5000));
    EXPECT_TRUE(install[0][0].toBool());
    std::thread worker([] {
        NotificationCenter::defaultCenter().post(notes::reloadPopover,
                                                 Dict{{QStringLiteral("scrollToBottom"), true}});
    });
    worker.join();
    ASSERT_TRUE(test::waitUntil([&] { return install.size() == 2; }, 5000));
    EXPECT_FALSE(install[1][0].toBool());
    // Two rebuilds in one turn install only the second.
    model.refresh();
    model.refresh();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(install.size(), 3);
}

TEST(PopoverList, TheFooterStoresTheNumberOfRowsAndRebuildsScrolledToTheBottom) {
    struct Case {
        qint64 stored;
        int entry;
    };
    for (const Case& c :
         {Case{0, 0}, Case{10, 0}, Case{25, 1}, Case{50, 2}, Case{75, 3}, Case{100, 3}})
        EXPECT_EQ(PopoverListModel::footerEntryForNumber(c.stored), c.entry) << c.stored;
    for (int entry : {0, 1, 2, 3, 7})
        EXPECT_EQ(PopoverListModel::numberForFooterEntry(entry),
                  QList<int>({10, 25, 50, 100, 100}).at(std::min(entry, 4)));

    Fixture f;
    PopoverListModel model(f.sources(), f.popoverHooks(), Fixture::rows());
    QList<Dict> reloads;
    ScopedObserver reload(notes::reloadPopover,
                          [&](const Notification& n) { reloads << n.userInfo; });
    model.saveNumberOfUploadsInHistory(3);
    EXPECT_EQ(UserDefaults::standard().integerForKey(QStringLiteral("numberOfUploadsInHistory")),
              100);
    EXPECT_EQ(model.footerEntry(), 3);
    EXPECT_TRUE(reloads.isEmpty()) << "posted on the next turn";
    ASSERT_TRUE(test::waitUntil([&] { return !reloads.isEmpty(); }, 5000));
    EXPECT_TRUE(reloads[0].contains(QStringLiteral("scrollToBottom")));

    ScopedObserver close(notes::closePopover,
                         [&](const Notification&) { f.hooks << QStringLiteral("closePopover"); });
    model.openHistoryWindow();
    model.openConnectionPreferences();
    model.openUserGuide();
    NotificationCenter::defaultCenter().post(notes::openSettingsWindow);
    EXPECT_EQ(f.hooks, (QStringList{QStringLiteral("closePopover"), QStringLiteral("history"),
                                    QStringLiteral("closePopover"), QStringLiteral("connections"),
                                    QStringLiteral("closePopover"),
                                    QStringLiteral("open https://skyvessel.app/help/"),
                                    QStringLiteral("closePopover"), QStringLiteral("settings")}));
    UserDefaults::standard().remove(QStringLiteral("numberOfUploadsInHistory"));
}

TEST(PopoverStatus, AWorkersProgressShowsTheRingAndTheEndShowsTheTickForTwoSeconds) {
    Fixture f;
    PopoverListModel model(f.sources(), f.popoverHooks(), Fixture::rows());
    QSignalSpy ring(&model, &PopoverListModel::ringProgressChanged);
    std::thread worker([] {
        NotificationCenter::defaultCenter().post(notes::setUploadPercentage,
                                                 Dict{{QStringLiteral("percentage"), 40}});
    });
    worker.join();
    EXPECT_DOUBLE_EQ(model.uploadPercentage(), 0.4) << "stored on the poster's thread";
    EXPECT_FALSE(model.ringVisible()) << "the interface changes on the main thread";
    ASSERT_TRUE(test::waitUntil([&] { return model.ringVisible(); }, 5000));
    EXPECT_DOUBLE_EQ(model.ringProgress(), 0.4);
    ASSERT_EQ(ring.size(), 1);
    EXPECT_TRUE(ring[0][0].toBool()) << "animated";

    NotificationCenter::defaultCenter().post(notes::uploadEndDone);
    ASSERT_TRUE(test::waitUntil([&] { return model.tickVisible(); }, 5000));
    EXPECT_FALSE(model.ringVisible());
    EXPECT_EQ(model.uploadPercentage(), 0);
    ASSERT_TRUE(test::waitUntil([&] { return !model.tickVisible(); }, 10000))
        << "the tick goes after its 2 s";

    // The next upload's first progress hides the tick at once.
    NotificationCenter::defaultCenter().post(notes::uploadEndDone);
    ASSERT_TRUE(test::waitUntil([&] { return model.tickVisible(); }, 5000));
    NotificationCenter::defaultCenter().post(notes::setUploadPercentage,
                                             Dict{{QStringLiteral("percentage"), 5}});
    EXPECT_FALSE(model.tickVisible());
    EXPECT_TRUE(model.ringVisible());
    NotificationCenter::defaultCenter().post(notes::resetUploadPercentage);
    EXPECT_EQ(model.uploadPercentage(), 0);
}

TEST(PopoverStatus,
     TheStatusLineFadesUnlessToldNotToAndTheRecordingAndQueueFollowTheirNotifications) {
    Fixture f;
    PopoverListModel model(f.sources(), f.popoverHooks(), Fixture::rows());
    QSignalSpy text(&model, &PopoverListModel::statusTextChanged);
    auto& center = NotificationCenter::defaultCenter();
    center.post(notes::setStatus,
                Dict{{QStringLiteral("text"), QStringLiteral("Successfully uploaded!")}});
    EXPECT_EQ(model.statusText(), QStringLiteral("Successfully uploaded!"));
    EXPECT_TRUE(model.statusAnimated());
    center.post(notes::setStatus,
                Dict{{QStringLiteral("text"), QStringLiteral("Successfully uploaded!")}});
    EXPECT_EQ(text.size(), 1) << "the same text twice changes nothing";
    center.post(notes::setStatus,
                Dict{{QStringLiteral("text"), QStringLiteral("Successfully deleted!")},
                     {QStringLiteral("animated"), false}});
    EXPECT_FALSE(model.statusAnimated());
    center.post(notes::setStatus, Dict{{QStringLiteral("text"), QStringLiteral("x")},
                                       {QStringLiteral("animated"), true}});
    EXPECT_TRUE(model.statusAnimated());
    EXPECT_EQ(text.size(), 3);

    center.post(notes::popupUpdateRecording,
                Dict{{QStringLiteral("text"), QStringLiteral(" 01:05")}});
    EXPECT_TRUE(model.recordingVisible());
    EXPECT_EQ(model.recordingText(), QStringLiteral(" 01:05"));
    center.post(notes::popupHideRecording);
    EXPECT_FALSE(model.recordingVisible());
    EXPECT_EQ(model.recordingText(), QString());

    EXPECT_FALSE(model.queueVisible());
    f.queue = {QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")};
    center.post(notes::updateQueue);
    EXPECT_EQ(model.queueText(), QStringLiteral("3"));
    f.queue.clear();
    center.post(notes::updateQueue);
    EXPECT_EQ(model.queueText(), QString());
    EXPECT_FALSE(model.queueVisible());
    EXPECT_FALSE(model.helpVisible());

    // Each showing empties the line; appearing asks for a sync 0.25 s later, going away closes
    // the previews on the next turn.
    center.post(notes::popoverWillBeShown);
    EXPECT_EQ(model.statusText(), QString());
    model.popoverDidAppear();
    model.popoverDidAppear();
    model.popoverDidDisappear();
    EXPECT_TRUE(f.hooks.isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return f.hooks.contains(QStringLiteral("sync")); }, 5000));
    EXPECT_EQ(f.hooks, (QStringList{QStringLiteral("close previews"), QStringLiteral("sync")}))
        << "one sync for two showings";
}

} // namespace
