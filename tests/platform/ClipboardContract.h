#pragma once

// What every Clipboard implementation must do; run against the memory clipboard and the system
// clipboard alike.

#include "platform/Clipboard.h"

#include <gtest/gtest.h>

namespace sv::test {

inline void checkClipboardContract(Clipboard& clipboard) {
    const QString png = QStringLiteral("image/png");
    const QString custom = QStringLiteral("application/x-sv-test");
    const QByteArray binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

    {
        SCOPED_TRACE("clear empties everything");
        clipboard.setText(QStringLiteral("x"));
        clipboard.clear();
        EXPECT_TRUE(clipboard.formats().isEmpty());
        EXPECT_TRUE(clipboard.text().isEmpty());
        EXPECT_TRUE(clipboard.save().isEmpty());
    }
    {
        SCOPED_TRACE("text round trip");
        const QString text = QStringLiteral("https://example.net/a b?c=ü ✓");
        clipboard.setText(text);
        EXPECT_EQ(clipboard.text(), text);
        EXPECT_TRUE(clipboard.formats().contains(QStringLiteral("text/plain")));
    }
    {
        SCOPED_TRACE("setText replaces every format");
        clipboard.clear();
        clipboard.setData(png, binary);
        clipboard.setText(QStringLiteral("link"));
        EXPECT_TRUE(clipboard.data(png).isEmpty());
        EXPECT_FALSE(clipboard.formats().contains(png));
        EXPECT_EQ(clipboard.text(), QStringLiteral("link"));
    }
    {
        SCOPED_TRACE("setData adds a format and keeps the others");
        clipboard.setText(QStringLiteral("link"));
        clipboard.setData(png, binary);
        clipboard.setData(custom, "first");
        clipboard.setData(custom, "second");
        EXPECT_EQ(clipboard.text(), QStringLiteral("link"));
        EXPECT_EQ(clipboard.data(png), binary);
        EXPECT_EQ(clipboard.data(custom), QByteArray("second"));
        const QStringList formats = clipboard.formats();
        EXPECT_TRUE(formats.contains(png));
        EXPECT_TRUE(formats.contains(custom));
        EXPECT_TRUE(clipboard.data(QStringLiteral("application/x-absent")).isEmpty());
    }
    {
        SCOPED_TRACE("save and restore");
        clipboard.clear();
        clipboard.setData(QStringLiteral("text/plain"), "saved text");
        clipboard.setData(png, binary);
        clipboard.setData(custom, QByteArray(100000, 'z'));
        const QList<Clipboard::Item> saved = clipboard.save();
        ASSERT_EQ(saved.size(), 1);
        EXPECT_EQ(saved[0].value(png), binary);
        EXPECT_EQ(saved[0].value(custom).size(), 100000);

        clipboard.setText(QStringLiteral("something else"));
        clipboard.restore(saved);
        EXPECT_EQ(clipboard.text(), QStringLiteral("saved text"));
        EXPECT_EQ(clipboard.data(png), binary);
        EXPECT_EQ(clipboard.data(custom), QByteArray(100000, 'z'));
        EXPECT_EQ(clipboard.save(), saved);
    }
    {
        SCOPED_TRACE("restore merges items, the earlier one winning");
        clipboard.setText(QStringLiteral("old"));
        clipboard.restore({{{custom, "one"}}, {{custom, "two"}, {png, binary}}});
        EXPECT_EQ(clipboard.data(custom), QByteArray("one"));
        EXPECT_EQ(clipboard.data(png), binary);
        EXPECT_TRUE(clipboard.text().isEmpty()) << "restore clears first";
    }
    {
        SCOPED_TRACE("restoring nothing clears");
        clipboard.restore({});
        EXPECT_TRUE(clipboard.formats().isEmpty());
    }
}

} // namespace sv::test
