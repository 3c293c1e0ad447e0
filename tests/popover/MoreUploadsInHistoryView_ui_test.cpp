// The footer under the popover's list: it shows the stored number of history rows, stores the
// one chosen and asks for a rebuild at the bottom, and its button closes the popover and opens
// the history window.
#include "TestEnvironment.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "popover/MoreUploadsInHistoryModel.h"
#include "popover/ui/PopoverListView.h"

#include <QComboBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace sv;

namespace {

TEST(MoreUploadsInHistoryView, TheChoiceIsStoredAndAStoredOddNumberShowsTheLastEntry) {
    UserDefaults::standard().setInteger(QStringLiteral("numberOfUploadsInHistory"), 75);
    QStringList order;
    MoreUploadsInHistoryModel model([&] { order << QStringLiteral("history"); });
    MoreUploadsInHistoryView view(model);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* number = view.findChild<QComboBox*>(QStringLiteral("numberOfUploadsInHistory"));
    ASSERT_TRUE(number);
    EXPECT_EQ(number->currentIndex(), 3);
    EXPECT_EQ(number->toolTip(), QStringLiteral("Number of uploads visible in history"));
    EXPECT_EQ(number->count(), 4);

    QList<Dict> reloads;
    ScopedObserver reload(notes::reloadPopover,
                          [&](const Notification& n) { reloads << n.userInfo; });
    ScopedObserver close(notes::closePopover,
                         [&](const Notification&) { order << QStringLiteral("close"); });
    number->setCurrentIndex(1);
    Q_EMIT number->activated(1);
    EXPECT_EQ(UserDefaults::standard().integerForKey(QStringLiteral("numberOfUploadsInHistory")),
              25);
    ASSERT_TRUE(test::waitUntil([&] { return !reloads.isEmpty(); }, 5000));
    EXPECT_TRUE(reloads[0].contains(QStringLiteral("scrollToBottom")));

    QTest::mouseClick(view.findChild<QToolButton*>(QStringLiteral("button")), Qt::LeftButton);
    EXPECT_EQ(order, (QStringList{QStringLiteral("close"), QStringLiteral("history")}));
    UserDefaults::standard().remove(QStringLiteral("numberOfUploadsInHistory"));
}

} // namespace
