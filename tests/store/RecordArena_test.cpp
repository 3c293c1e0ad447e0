#include "store/RecordArena.h"
#include "store/Upload.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace sv;

namespace {

struct alignas(64) Wide {
    char bytes[200];
};

// Enough records for several blocks.
constexpr int kMany = 12000;

TEST(RecordArenaTest, RecordsKeepTheirValuesAndAlignmentAndTheirBlocksGoWithTheLast) {
    const size_t before = RecordArena::blocksInUse();
    std::vector<std::shared_ptr<Upload>> uploads;
    std::vector<std::shared_ptr<Wide>> wides;
    {
        RecordArena arena;
        for (int i = 0; i < kMany; ++i) {
            auto u = arena.make<Upload>();
            u->identifier = QString::number(i);
            u->rowId = i;
            uploads.push_back(std::move(u));
            wides.push_back(arena.make<Wide>());
        }
    }
    EXPECT_GE(RecordArena::blocksInUse(), before + 2) << "the records fill more than one block";
    for (int i = 0; i < kMany; ++i) {
        ASSERT_EQ(uploads[size_t(i)]->identifier, QString::number(i));
        ASSERT_EQ(uploads[size_t(i)]->rowId, i);
        ASSERT_EQ(reinterpret_cast<uintptr_t>(wides[size_t(i)].get()) % alignof(Wide), 0u);
    }
    // Dropping all but one record of a block keeps that block only.
    const std::shared_ptr<Upload> kept = uploads.back();
    uploads.clear();
    wides.clear();
    EXPECT_EQ(RecordArena::blocksInUse(), before + 1);
    EXPECT_EQ(kept->rowId, kMany - 1);
}

TEST(RecordArenaTest, RecordsDroppedOnOtherThreadsGiveTheirBlocksBack) {
    const size_t before = RecordArena::blocksInUse();
    std::vector<std::shared_ptr<Upload>> uploads;
    RecordArena arena;
    for (int i = 0; i < kMany; ++i)
        uploads.push_back(arena.make<Upload>());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        std::vector<std::shared_ptr<Upload>> share;
        for (size_t i = size_t(t); i < uploads.size(); i += 4)
            share.push_back(uploads[i]);
        threads.emplace_back([share = std::move(share)]() mutable { share.clear(); });
    }
    uploads.clear();
    for (std::thread& t : threads)
        t.join();
    // The arena still holds the block it fills.
    EXPECT_EQ(RecordArena::blocksInUse(), before + 1);
    auto last = arena.make<Upload>();
    EXPECT_EQ(RecordArena::blocksInUse(), before + 1) << "the current block takes more records";
}

TEST(RecordArenaTest, AnArenaWithoutRecordsHoldsNoMemory) {
    const size_t before = RecordArena::blocksInUse();
    { RecordArena arena; }
    {
        RecordArena arena;
        arena.make<Upload>();
    }
    EXPECT_EQ(RecordArena::blocksInUse(), before);
}

} // namespace
