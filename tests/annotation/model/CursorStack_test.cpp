// The cursor stack of overlapping hover areas.
#include "annotation/model/AnnotationCursorManager.h"

#include <gtest/gtest.h>
#include <memory>

using namespace sv;

namespace {

struct RecordingSink : CursorSink {
    QList<Qt::CursorShape> shown;
    void showCursor(Qt::CursorShape c) override { shown << c; }
};

class CursorStack : public ::testing::Test {
protected:
    void SetUp() override { manager().setSink(&sink); }
    void TearDown() override { manager().setSink(nullptr); }
    static AnnotationCursorManager& manager() { return AnnotationCursorManager::shared(); }
    Qt::CursorShape shown() const {
        return sink.shown.isEmpty() ? Qt::BlankCursor : sink.shown.last();
    }
    RecordingSink sink;
};

} // namespace

TEST_F(CursorStack, NestedAreasGiveTheCursorBackOnLeaving) {
    CursorRegion outer(Qt::OpenHandCursor);
    CursorRegion inner(Qt::SizeFDiagCursor);
    outer.hoverEnter();
    EXPECT_EQ(shown(), Qt::OpenHandCursor);
    inner.hoverEnter();
    EXPECT_EQ(shown(), Qt::SizeFDiagCursor); // entered later, same priority
    outer.hoverMove(); // moving re-registers in place: the inner area stays on top
    EXPECT_EQ(shown(), Qt::SizeFDiagCursor);
    inner.hoverLeave();
    EXPECT_EQ(shown(), Qt::OpenHandCursor);
    outer.hoverLeave();
    EXPECT_EQ(shown(), Qt::ArrowCursor);
}

TEST_F(CursorStack, HigherPriorityWinsOverLaterEntries) {
    CursorRegion important(Qt::CrossCursor, 1);
    CursorRegion a(Qt::IBeamCursor);
    CursorRegion b(Qt::PointingHandCursor);
    important.hoverEnter();
    a.hoverEnter();
    b.hoverEnter();
    EXPECT_EQ(shown(), Qt::CrossCursor);
    important.hoverLeave();
    EXPECT_EQ(shown(), Qt::PointingHandCursor);
}

TEST_F(CursorStack, PushingAnIdAgainUpdatesItInPlace) {
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    manager().push(first, Qt::IBeamCursor, 0);
    manager().push(second, Qt::CrossCursor, 0);
    manager().push(first, Qt::WaitCursor, 0);
    ASSERT_EQ(manager().stack().size(), 2);
    EXPECT_EQ(manager().stack().first().id, first);
    EXPECT_EQ(manager().stack().first().cursor, Qt::WaitCursor);
    EXPECT_EQ(shown(), Qt::CrossCursor); // `first` kept its earlier position
    manager().push(first, Qt::WaitCursor, 2);
    EXPECT_EQ(shown(), Qt::WaitCursor);
    manager().pop(first);
    manager().pop(second);
}

TEST_F(CursorStack, AVanishingAreaWithdrawsItsEntryAndUnknownPopsReapply) {
    CursorRegion outer(Qt::OpenHandCursor);
    outer.hoverEnter();
    {
        auto item = std::make_unique<CursorRegion>(Qt::SizeAllCursor);
        item->hoverEnter();
        EXPECT_EQ(shown(), Qt::SizeAllCursor);
    } // the item is deleted under the pointer
    EXPECT_EQ(shown(), Qt::OpenHandCursor);
    const qsizetype before = sink.shown.size();
    manager().pop(QUuid::createUuid());
    EXPECT_EQ(sink.shown.size(), before + 1); // set again, unchanged
    EXPECT_EQ(shown(), Qt::OpenHandCursor);
    EXPECT_EQ(manager().stack().size(), 1);
}
