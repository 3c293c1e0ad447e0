// Drops carried out by the application: the first file goes to the upload engine with the
// drop's connection and overrides, the rest wait in the stored list (written at once, in order)
// and follow; Option sets `omitLandingPage`; an image dragged from a web page becomes a file of
// its own in the application folder, which is uploaded.
#include "app/AppDropSink.h"
#include "platform/Paths.h"
#include "platform/SecureDefaults.h"
#include "popover/DropRouter.h"
#include "upload/UploadFixture.h"
#include "upload/UploadKeys.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace sv {
namespace {

class AppDrop : public test::UploadFixture {};

TEST_F(AppDrop, TheFirstFileUploadsAndTheRestWaitInOrder) {
    const QString key = addConnection(QStringLiteral("sftp"));
    m_autoComplete = false;
    DropInput drop;
    drop.paths = {file("a.txt"), file("b.txt"), file("c.txt")};
    droprouter::route(drop, AppDropSink::shared());
    ASSERT_TRUE(test::waitUntil([&] { return m_calls.size() == 1; }));
    EXPECT_EQ(UserDefaults::standard().arrayForKey(uploadkeys::queue),
              (List{drop.paths[1], drop.paths[2]}));
    EXPECT_EQ(m_calls[0].context.connectionKey, key);
    m_autoComplete = true;
    m_calls[0].upload->reportSuccess(QStringLiteral("https://example.test/a"));
    ASSERT_TRUE(test::waitUntil([&] { return m_calls.size() == 3; }));
    QStringList order;
    for (const test::BranchCall& call : m_calls)
        order << QFileInfo(call.context.givenPath).fileName();
    EXPECT_EQ(order, (QStringList{"a.txt", "b.txt", "c.txt"}));
}

TEST_F(AppDrop, CommandUploadsToTheChosenConnectionAndOptionSkipsTheLandingPage) {
    addConnection(QStringLiteral("sftp"));
    const QString chosen = addConnection(QStringLiteral("ftp"));
    ConnectionChooserSelection choice;
    choice.connectionKey = chosen;
    m_environment->choices.push_back(choice);
    SecureDefaults::standard().remove(uploadkeys::omitLandingPage);
    DropInput drop;
    drop.target = DropTarget::Zone;
    drop.paths = {file("z.txt")};
    drop.ctrl = drop.alt = true;
    m_autoComplete = false;
    droprouter::route(drop, AppDropSink::shared());
    ASSERT_TRUE(test::waitUntil([&] { return m_calls.size() == 1; }));
    EXPECT_EQ(m_environment->chooserShown, 1);
    EXPECT_EQ(m_calls[0].context.connectionKey, chosen);
    EXPECT_TRUE(SecureDefaults::standard().boolForKey(uploadkeys::omitLandingPage));
    // Until the waiting list has run empty.
    m_calls[0].upload->reportSuccess(QStringLiteral("https://example.test/z"));
    EXPECT_TRUE(test::waitUntil(
        [] { return !SecureDefaults::standard().boolForKey(uploadkeys::omitLandingPage); }));
}

TEST_F(AppDrop, AWebImageBecomesAFileOfItsOwnAndIsUploaded) {
    addConnection(QStringLiteral("sftp"));
    QImage picture(12, 9, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    DropInput drop;
    drop.url = QStringLiteral("https://pictures.test/p.png");
    drop.imageData = png;
    droprouter::route(drop, AppDropSink::shared());
    ASSERT_TRUE(test::waitUntil([&] { return m_calls.size() == 1; }));
    const QFileInfo written(m_calls[0].context.givenPath);
    EXPECT_TRUE(written.fileName().contains(QRegularExpression("^web-[A-Za-z0-9]{10}\\.png$")))
        << written.filePath().toStdString();
    EXPECT_EQ(QDir(written.absolutePath()), QDir(*paths::applicationFolder()));

    // Data that is no image writes and uploads nothing.
    m_calls.clear();
    drop.imageData = "no picture";
    droprouter::route(drop, AppDropSink::shared());
    settle();
    EXPECT_TRUE(m_calls.empty());
}

} // namespace
} // namespace sv
