// What the drop router is told of a drag: the local files of its uri list in order (anything
// else in the list skipped), else a link with the picture a web page drags along, else its text,
// and the keys held.
#include "popover/DropMime.h"

#include <QMimeData>
#include <gtest/gtest.h>

using namespace sv;

TEST(DropMime, FilesLinksAndTextsAsTheRouterReadsThem) {
    QMimeData files;
    files.setData(
        "text/uri-list",
        "# a comment\r\nfile:///h/a%20b.png\r\nhttps://x.test/skipped\r\nfile:///h/c.txt\r\n");
    files.setText("/h/a b.png\n/h/c.txt");
    DropInput in =
        dropmime::input(files, DropTarget::StatusItem, Qt::AltModifier | Qt::ControlModifier, true);
    EXPECT_EQ(in.paths, (QStringList{"/h/a b.png", "/h/c.txt"}));
    EXPECT_EQ(in.textItems, 0) << "the file list's text is not a second drop";
    EXPECT_TRUE(in.alt);
    EXPECT_TRUE(in.ctrl);

    QMimeData web;
    web.setData("text/uri-list", "https://pictures.test/p.png\r\n");
    web.setData("image/png", "PNGDATA");
    in = dropmime::input(web, DropTarget::Zone, Qt::NoModifier, false);
    EXPECT_TRUE(in.paths.isEmpty());
    EXPECT_EQ(in.url, "https://pictures.test/p.png");
    EXPECT_EQ(in.imageData, "PNGDATA");
    EXPECT_FALSE(in.overTarget);
    EXPECT_FALSE(in.alt || in.ctrl);

    QMimeData text;
    text.setText("  https://example.test/a\n");
    in = dropmime::input(text, DropTarget::StatusItem, Qt::NoModifier, true);
    EXPECT_EQ(in.text, "https://example.test/a");
    EXPECT_EQ(in.textItems, 1);
    EXPECT_TRUE(in.url.isEmpty());

    QMimeData nothing;
    in = dropmime::input(nothing, DropTarget::Legacy, Qt::NoModifier, true);
    EXPECT_TRUE(in.paths.isEmpty() && in.text.isEmpty() && in.url.isEmpty());
}
