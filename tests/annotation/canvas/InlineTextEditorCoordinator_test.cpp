// The inline text editor's two directions: an update keeps a newer text the user just typed, a
// typed text reaches the item one turn later, and nothing reaches it while an update is applied
// or after the editor was taken down.
#include "annotation/canvas/InlineTextEditorCoordinator.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace sv;

TEST(InlineTextEditorCoordinator, UpdatesKeepAnOlderBeginningOfWhatWasTyped) {
    struct Case {
        const char* shown;
        const char* update;
        bool focus;
        const char* result;
    };
    const std::vector<Case> cases{
        {"abc", "ab", true, "abc"},    // a late update of what was just typed
        {"abc", "ab", false, "ab"},    // without focus the item wins
        {"abc", "xy", true, "xy"},     // not a beginning (an undo): replaced
        {"abc", "abcd", true, "abcd"}, // longer: replaced
        {"a", "", true, ""},           // empty: replaced
        {"abc", "abc", true, "abc"},   {"", "Text", true, "Text"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InlineTextEditorCoordinator::updatedText(QString::fromUtf8(c.shown),
                                                           QString::fromUtf8(c.update), c.focus),
                  QString::fromUtf8(c.result))
            << c.shown << " <- " << c.update;
}

TEST(InlineTextEditorCoordinator, TypedTextIsWrittenOneTurnLaterUnlessTheEditorWent) {
    QString item = QStringLiteral("ab");
    int writes = 0;
    const auto make = [&] {
        return std::make_unique<InlineTextEditorCoordinator>([&item] { return item; },
                                                             [&item, &writes](const QString& text) {
                                                                 item = text;
                                                                 ++writes;
                                                             });
    };
    auto coordinator = make();
    coordinator->textChanged(QStringLiteral("abc"));
    EXPECT_EQ(item, QStringLiteral("ab")); // not yet
    // An update carrying the older text arrives first: the editor keeps abc ...
    EXPECT_EQ(InlineTextEditorCoordinator::updatedText(QStringLiteral("abc"), item, true),
              QStringLiteral("abc"));
    QCoreApplication::processEvents();
    // ... and the write then sets the item to abc.
    EXPECT_EQ(item, QStringLiteral("abc"));
    EXPECT_EQ(writes, 1);

    // A text the item already holds is not written again.
    coordinator->textChanged(QStringLiteral("abc"));
    QCoreApplication::processEvents();
    EXPECT_EQ(writes, 1);

    // A change made while an update is applied is not written back, nor is one whose write
    // comes due during an update.
    coordinator->beginUpdate();
    coordinator->textChanged(QStringLiteral("from the item"));
    coordinator->endUpdate();
    coordinator->textChanged(QStringLiteral("abcd"));
    coordinator->beginUpdate();
    QCoreApplication::processEvents();
    coordinator->endUpdate();
    EXPECT_EQ(item, QStringLiteral("abc"));

    // A write that comes due after the editor was taken down, or destroyed, changes nothing.
    coordinator->textChanged(QStringLiteral("abcde"));
    coordinator->dismantle();
    QCoreApplication::processEvents();
    EXPECT_EQ(item, QStringLiteral("abc"));
    coordinator = make();
    coordinator->textChanged(QStringLiteral("gone"));
    coordinator.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(item, QStringLiteral("abc"));
    EXPECT_EQ(writes, 1);
}
