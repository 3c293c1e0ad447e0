// How files are cut into parts (64-bit offsets, the part-count limit) and the completion body.
#include "transports/s3/S3MultipartPlan.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

constexpr qint64 kPart = 25'000'000;
constexpr qint64 kGiB = 1024LL * 1024 * 1024;

struct PlanCase {
    const char* name;
    qint64 fileSize;
    qint64 partSize;
    qint64 expectedCount;
    qint64 expectedFirst;
    qint64 expectedLast;
};

void PrintTo(const PlanCase& c, std::ostream* os) {
    *os << c.name;
}

class PlanTable : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanTable, PartsCoverTheFileInOrderWithoutGapsOrOverlap) {
    const PlanCase& c = GetParam();
    const QList<S3Part> parts = S3MultipartPlan::parts(c.fileSize, c.partSize, 10'000);
    ASSERT_EQ(parts.size(), c.expectedCount);
    EXPECT_EQ(parts.first().length, c.expectedFirst);
    EXPECT_EQ(parts.last().length, c.expectedLast);
    qint64 next = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i].number, i + 1);
        EXPECT_EQ(parts[i].offset, next);
        EXPECT_GT(parts[i].length, 0);
        next += parts[i].length;
    }
    EXPECT_EQ(next, c.fileSize);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PlanTable,
    ::testing::Values(PlanCase{"JustAboveTheLimit", 50'000'001, kPart, 3, kPart, 1},
                      PlanCase{"ThreeWholeParts", 75'000'000, kPart, 3, kPart, kPart},
                      PlanCase{"OnePart", 10, kPart, 1, 10, 10},
                      // Offsets beyond 2^32: nothing is cut down to 32 bits.
                      PlanCase{"FiveGiBAndOneByte", 5 * kGiB + 1, kPart, 215, kPart,
                               5 * kGiB + 1 - 214 * kPart},
                      // 10,000 parts of 25,000,000 bytes hold 250 GB; one byte more needs
                      // larger parts.
                      PlanCase{"MoreThanTenThousandParts", 10'000 * kPart + 1, kPart, 10'000,
                               kPart + 1, 10'000 * kPart + 1 - 9'999 * (kPart + 1)}),
    [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

TEST(S3MultipartPlan, EmptyFileHasNoParts) {
    EXPECT_TRUE(S3MultipartPlan::parts(0, kPart, 10'000).isEmpty());
}

TEST(S3MultipartPlan, CompletionListsEveryETagInOrderEvenWhenTheyRepeat) {
    // Two parts with the same content have the same ETag and are still parts 1 and 2.
    const QByteArray body = S3MultipartPlan::completionBody({"\"abc\"", "\"abc\"", "\"d&e\""});
    EXPECT_EQ(body, "<CompleteMultipartUpload>"
                    "<Part><PartNumber>1</PartNumber><ETag>\"abc\"</ETag></Part>\n"
                    "<Part><PartNumber>2</PartNumber><ETag>\"abc\"</ETag></Part>\n"
                    "<Part><PartNumber>3</PartNumber><ETag>\"d&amp;e\"</ETag></Part>\n"
                    "</CompleteMultipartUpload>");
}

} // namespace
