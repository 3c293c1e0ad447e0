// What a pass over many records relies on: links written as a difference, records let go once
// unchanged, and save observers held for the pass.
#include "TestEnvironment.h"
#include "store/HistoryStore.h"

#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

struct Fixture {
    std::unique_ptr<HistoryStore> store;
    QStringList tags;
    QString path;

    explicit Fixture(const QString& name)
        : path(home() + QStringLiteral("/") + name) {
        reopen();
        for (const char* n : {"A", "B", "C"}) {
            auto tag = store->newTag();
            tag->identifier = QString::fromLatin1(n);
            tag->name = tag->identifier;
            tags << tag->identifier;
        }
        for (int i = 0; i < 3; ++i) {
            auto u = store->newUpload();
            u->identifier = QStringLiteral("u%1").arg(i);
            u->originalFilename = QStringLiteral("f%1.png").arg(i);
            u->payload = QByteArray("archived payload");
            u->tags = {QStringLiteral("A"), QStringLiteral("B")};
        }
        EXPECT_TRUE(store->save());
    }
    void reopen() {
        store = std::make_unique<HistoryStore>(path);
        EXPECT_TRUE(store->initCoreData());
    }
};

TEST(HistoryStorePasses, LinksAreSavedAsTheyAreNowAndThePayloadStays) {
    Fixture f(QStringLiteral("links.sqlite"));
    f.reopen();
    auto u = f.store->uploadById(QStringLiteral("u0"));
    ASSERT_TRUE(u);
    // A list leaves the payload in the file; a change of links alone keeps it there.
    HistoryStore::UploadPtr listed;
    for (const auto& row : f.store->historyFetchRequest())
        if (row->identifier == QLatin1String("u2"))
            listed = row;
    ASSERT_TRUE(listed && listed->payloadUnread);
    u->tags = {QStringLiteral("B"), QStringLiteral("C")};
    listed->tags.insert(QStringLiteral("C"));
    ASSERT_TRUE(f.store->save());
    f.reopen();
    EXPECT_EQ(f.store->uploadById(QStringLiteral("u0"))->tags, QSet<QString>({"B", "C"}));
    const auto other = f.store->uploadById(QStringLiteral("u2"));
    EXPECT_EQ(other->tags, QSet<QString>({"A", "B", "C"}));
    EXPECT_EQ(other->payload, QByteArray("archived payload"));
    EXPECT_EQ(f.store->uploadById(QStringLiteral("u1"))->tags, QSet<QString>({"A", "B"}));
}

TEST(HistoryStorePasses, OnlyUnchangedRecordsNobodyHoldsAreLetGo) {
    Fixture f(QStringLiteral("forget.sqlite"));
    f.reopen();
    QList<qint64> keys;
    HistoryStore::UploadPtr held, changed;
    {
        const auto all = f.store->historyFetchRequest();
        for (const auto& u : all)
            keys << u->rowId;
        held = all.at(0);
        changed = all.at(1);
        changed->tags.insert(QStringLiteral("C"));
    }
    const std::weak_ptr<Upload> released = [&] {
        const auto all = f.store->uploadsWithKeys({keys.at(2)});
        return std::weak_ptr<Upload>(all.first());
    }();
    f.store->forgetUnchanged(keys);
    EXPECT_TRUE(released.expired()) << "an unchanged record nobody holds";
    EXPECT_EQ(f.store->uploadsWithKeys({keys.at(0)}).first(), held)
        << "a held record stays the same object";
    std::weak_ptr<Upload> weakChanged = changed;
    changed.reset();
    f.store->forgetUnchanged(keys);
    ASSERT_FALSE(weakChanged.expired()) << "a changed record waits for its save";
    ASSERT_TRUE(f.store->save());
    f.reopen();
    EXPECT_TRUE(f.store->uploadsWithKeys({keys.at(1)}).first()->tags.contains(QStringLiteral("C")));
}

TEST(HistoryStorePasses, HeldObserversHearOnceAfterTheLastRelease) {
    Fixture f(QStringLiteral("observers.sqlite"));
    int told = 0;
    f.store->addSaveObserver([&told] { ++told; });
    f.store->holdSaveObservers();
    f.store->holdSaveObservers();
    for (int i = 0; i < 3; ++i) {
        f.store->uploadById(QStringLiteral("u0"))->originalFilename = QStringLiteral("n%1").arg(i);
        ASSERT_TRUE(f.store->save());
    }
    f.store->releaseSaveObservers();
    EXPECT_EQ(told, 0);
    f.store->releaseSaveObservers();
    EXPECT_EQ(told, 1);
    // Nothing saved while held: nothing to tell.
    f.store->holdSaveObservers();
    f.store->releaseSaveObservers();
    EXPECT_EQ(told, 1);
    f.store->releaseSaveObservers(); // unbalanced: ignored
    ASSERT_TRUE(f.store->save());
    EXPECT_EQ(told, 1);
}

} // namespace
