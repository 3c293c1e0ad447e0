#include "ClipboardContract.h"
#include "platform/Clipboard.h"
#include "platform/MemoryClipboard.h"

#include <atomic>
#include <thread>
#include <vector>

using namespace sv;

TEST(MemoryClipboard, KeepsTheClipboardContract) {
    MemoryClipboard clipboard;
    test::checkClipboardContract(clipboard);
}

TEST(MemoryClipboard, ReadsUtf8TextUnderEitherPlainTextType) {
    MemoryClipboard clipboard;
    clipboard.setData(QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("ä✓").toUtf8());
    EXPECT_EQ(clipboard.text(), QStringLiteral("ä✓"));
}

TEST(MemoryClipboard, IsSafeToUseFromSeveralThreads) {
    MemoryClipboard clipboard;
    std::vector<std::thread> threads;
    std::atomic<int> torn{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            const QString mime = QStringLiteral("application/x-thread-%1").arg(t);
            for (int i = 0; i < 500; ++i) {
                // Each item is written whole, so a reader sees one item or the other.
                clipboard.setContents(
                    {{mime, QByteArray::number(i)}, {QStringLiteral("n"), mime.toUtf8()}});
                const Clipboard::Item item = clipboard.contents();
                if (item.size() != 2)
                    ++torn;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(torn, 0);
}

TEST(Clipboard, SharedIsInMemoryWithoutAGuiApplication) {
    EXPECT_NE(dynamic_cast<MemoryClipboard*>(Clipboard::shared().get()), nullptr);
    auto replacement = std::make_shared<MemoryClipboard>();
    Clipboard::setShared(replacement);
    EXPECT_EQ(Clipboard::shared(), replacement);
}
