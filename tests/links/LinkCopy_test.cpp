// Copying a link and then its short form: the short form replaces only the text this copy put on
// the clipboard, a Dropbox link is rewritten instead of shortened, and a failed or empty answer
// leaves the first text.
#include "TestEnvironment.h"
#include "links/LinkCopy.h"
#include "platform/Dispatch.h"
#include "platform/MemoryClipboard.h"

#include <QString>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

using namespace sv;
using namespace sv::test;

namespace {

const QString kLong = QStringLiteral("https://files.example/a.png");
const QString kShort = QStringLiteral("https://s.example/x");

class LinkCopying : public ::testing::Test {
protected:
    void SetUp() override {
        m_clipboard = std::make_shared<MemoryClipboard>();
        Clipboard::setShared(m_clipboard);
    }
    void TearDown() override {
        m_release = true;
        dispatch::waitForGlobalQueues();
        waitUntil([] { return false; }, 20);
        Clipboard::setShared(nullptr);
    }

    // Copies through a shortener that answers `answer` once released; returns what `done` hears.
    std::shared_ptr<QString> start(Result<QString> answer, LinkCopyOptions options = {},
                                   const QString& text = kLong) {
        auto heard = std::make_shared<QString>();
        auto finished = m_finished;
        options.shorten = [this, answer](const QString&) {
            while (!m_release)
                QThread::msleep(2);
            return answer;
        };
        options.done = [heard, finished](const QString& s) {
            *heard = s;
            *finished = true;
        };
        LinkCopy::copyThenShorten(text, options);
        return heard;
    }
    void finish() {
        m_release = true;
        ASSERT_TRUE(waitUntil([this] { return m_finished->load(); }));
    }

    std::shared_ptr<MemoryClipboard> m_clipboard;
    std::atomic<bool> m_release{false};
    std::shared_ptr<std::atomic<bool>> m_finished = std::make_shared<std::atomic<bool>>(false);
};

} // namespace

TEST_F(LinkCopying, TheShortLinkReplacesTheCopiedTextOnceItArrives) {
    auto heard = start(QString(kShort));
    EXPECT_EQ(m_clipboard->text(), kLong); // copied at once, before any answer
    finish();
    EXPECT_EQ(m_clipboard->text(), kShort);
    EXPECT_EQ(*heard, kShort);
}

TEST_F(LinkCopying, TextCopiedMeanwhileByTheUserStays) {
    auto heard = start(QString(kShort));
    m_clipboard->setText(QStringLiteral("mine"));
    finish();
    EXPECT_EQ(m_clipboard->text(), QStringLiteral("mine"));
    EXPECT_EQ(*heard, kLong);
    EXPECT_FALSE(m_clipboard->textHistory().contains(kShort));
}

TEST_F(LinkCopying, FailedOrEmptyAnswersLeaveTheFirstText) {
    for (const Result<QString>& answer :
         {Result<QString>(QString()),
          Result<QString>(Error{QStringLiteral("test"), 1, QStringLiteral("down"), {}})}) {
        m_release = false;
        *m_finished = false;
        auto heard = start(answer);
        finish();
        EXPECT_EQ(m_clipboard->text(), kLong);
        EXPECT_EQ(*heard, kLong);
    }
}

TEST_F(LinkCopying, ADropboxLinkIsRewrittenInsteadOfShortened) {
    LinkCopyOptions options;
    options.dropboxRaw = true;
    auto heard = start(QString(kShort), options,
                       QStringLiteral("https://www.dropbox.com/s/k/a.png?dl=0&x=dl=0"));
    finish();
    EXPECT_EQ(m_clipboard->text(),
              QStringLiteral("https://www.dropbox.com/s/k/a.png?raw=1&x=raw=1"));
    EXPECT_EQ(*heard, m_clipboard->text());
}
