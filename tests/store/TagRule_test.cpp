#include "TestEnvironment.h"
#include "store/HistoryStore.h"
#include "store/TagRule.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

TagRule onlyExtension(const QString& ext) {
    TagRule r;
    r.extension = ext;
    return r;
}

Upload named(const QString& name, bool image = false, const QString& landingPage = {}) {
    Upload u;
    u.originalFilename = name;
    u.isImage = image;
    u.landingPageFolder = landingPage;
    return u;
}

struct Case {
    const char* what;
    TagRule rule;
    Upload upload;
    bool matches;
};

TEST(TagRuleTest, Conditions) {
    TagRule invoice;
    invoice.filename = QStringLiteral("invoice");
    TagRule imageYes;
    imageYes.ignoreIsImage = false;
    imageYes.isImage = true;
    TagRule imageNo;
    imageNo.ignoreIsImage = false;
    TagRule pdfWithPage = onlyExtension(QStringLiteral("pdf"));
    pdfWithPage.ignoreIsLandingPage = false;
    pdfWithPage.isLandingPage = true;
    TagRule screenshotNo;
    screenshotNo.ignoreIsScreenshot = false;
    Upload shot = named(QStringLiteral("a.png"));
    shot.isScreenshot = true;

    const Case cases[] = {
        {"ext upper", onlyExtension(QStringLiteral("PNG")), named(QStringLiteral("Shot.png")),
         true},
        {"ext mixed", onlyExtension(QStringLiteral("PNG")), named(QStringLiteral("x.PnG")), true},
        {"no ext", onlyExtension(QStringLiteral("PNG")), named(QStringLiteral("png")), false},
        {"last ext", onlyExtension(QStringLiteral("PNG")), named(QStringLiteral("file.png.zip")),
         false},
        {"in folder", onlyExtension(QStringLiteral("png")), named(QStringLiteral("dir.png/file")),
         false},
        {"no name", onlyExtension(QStringLiteral("png")), named({}), false},
        {"filename", invoice, named(QStringLiteral("2024-Invoice-March.pdf")), true},
        {"filename no name", invoice, named({}), false},
        {"image yes", imageYes, named(QStringLiteral("a"), true), true},
        {"image yes, not image", imageYes, named(QStringLiteral("a")), false},
        {"image no", imageNo, named(QStringLiteral("a")), true},
        {"image no, image", imageNo, named(QStringLiteral("a"), true), false},
        {"screenshot no", screenshotNo, shot, false},
        {"pdf page", pdfWithPage, named(QStringLiteral("a.pdf"), false, QStringLiteral("lp")),
         true},
        {"pdf no page", pdfWithPage, named(QStringLiteral("a.pdf")), false},
        {"nothing active", TagRule{}, named(QStringLiteral("a.png"), true), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rule.matches(c.upload), c.matches) << c.what;
}

class ApplyTagsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_store.initCoreData());
        m_store.setUsageTracker([this](const QString& event) { m_events << event; });
    }
    HistoryStore m_store;
    QStringList m_events;
};

TEST_F(ApplyTagsTest, TagsOnceAndCountsEachMatchingRule) {
    auto tag = m_store.newTag();
    auto other = m_store.newTag();
    for (const char* ext : {"png", "PNG"}) {
        auto rule = m_store.newTagRule();
        rule->extension = QString::fromLatin1(ext);
        rule->tag = tag->identifier;
    }
    auto untagged = m_store.newTagRule();
    untagged->extension = QStringLiteral("png"); // matches but has no tag
    auto miss = m_store.newTagRule();
    miss->extension = QStringLiteral("jpg");
    miss->tag = other->identifier;
    auto manual = m_store.newTag();
    auto u = m_store.newUpload();
    u->identifier = QStringLiteral("u");
    u->originalFilename = QStringLiteral("Shot.png");
    u->tags = {manual->identifier};
    ASSERT_TRUE(m_store.save());

    m_store.applyTagsForUpload(u, true);
    EXPECT_EQ(u->tags, (QSet<QString>{tag->identifier, manual->identifier}));
    EXPECT_EQ(m_events,
              (QStringList{QStringLiteral("tag_applied"), QStringLiteral("tag_applied")}));
    EXPECT_FALSE(m_store.hasChanges()) << "saved";

    u->originalFilename = QStringLiteral("other.txt");
    m_store.applyTagsForUpload(u, false);
    EXPECT_TRUE(u->tags.contains(tag->identifier)) << "rules never remove tags";

    HistoryStore reopened;
    ASSERT_TRUE(reopened.initCoreData());
    EXPECT_EQ(reopened.uploadById(QStringLiteral("u"))->tags,
              (QSet<QString>{tag->identifier, manual->identifier}));
}

TEST_F(ApplyTagsTest, WithoutSaveNothingIsWritten) {
    auto tag = m_store.newTag();
    auto rule = m_store.newTagRule();
    rule->filename = QStringLiteral("x");
    rule->tag = tag->identifier;
    auto u = m_store.newUpload();
    u->identifier = QStringLiteral("u");
    u->originalFilename = QStringLiteral("x");
    ASSERT_TRUE(m_store.save());
    m_store.applyTagsForUpload(u, false);
    EXPECT_TRUE(m_store.hasChanges());
    HistoryStore other;
    ASSERT_TRUE(other.initCoreData());
    EXPECT_TRUE(other.uploadById(QStringLiteral("u"))->tags.isEmpty());
}

} // namespace
