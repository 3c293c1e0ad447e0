// The import window on the display: Import takes the clipboard's picture (here an image/png
// put there by xclip), the preview replaces the hint, Clear shows and Upload writes the
// JPEG and closes the window.
#include "TestEnvironment.h"
#include "capture/ImportFromDeviceViewModel.h"
#include "capture/ui/ImportFromDeviceWindow.h"
#include "platform/QtClipboard.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

TEST(ImportFromDeviceWindow, ImportShowsTheClipboardsPictureAndUploadWritesIt) {
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "needs an X display and xclip";
    QImage image(80, 60, QImage::Format_RGB32);
    image.fill(QColor(30, 160, 80));
    const QString png = home() + QStringLiteral("/photo.png");
    ASSERT_TRUE(image.save(png));
    // xclip serves the picture until another owner takes the clipboard.
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "image/png", "-i", png});
    ASSERT_TRUE(xclip.waitForFinished(5000));

    QStringList uploads;
    ImportFromDeviceViewModel::Services services{.clipboard = std::make_shared<QtClipboard>()};
    services.upload = [&uploads](const QString& path) { uploads << path; };
    auto* model = new ImportFromDeviceViewModel(services);
    ImportFromDeviceWindow window(model);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* hint = window.findChild<QLabel*>(QStringLiteral("hintLabel"));
    auto* import = window.findChild<QPushButton*>(QStringLiteral("importButton"));
    auto* upload = window.findChild<QPushButton*>(QStringLiteral("uploadButton"));
    auto* clear = window.findChild<QPushButton*>(QStringLiteral("clearButton"));
    ASSERT_TRUE(hint && import && upload && clear);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_FALSE(upload->isEnabled());
    EXPECT_FALSE(clear->isVisible());
    EXPECT_TRUE(import->isDefault());

    QTest::mouseClick(import, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !hint->isVisible(); }, 5000));
    EXPECT_TRUE(upload->isEnabled());
    EXPECT_TRUE(clear->isVisible());
    EXPECT_FALSE(window.findChild<QLabel*>(QStringLiteral("imageView"))->pixmap().isNull());

    QTest::mouseClick(upload, Qt::LeftButton);
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_TRUE(QFileInfo(uploads[0]).fileName().startsWith(QLatin1String("Imported-Photo-")));
    EXPECT_TRUE(readFile(uploads[0]).startsWith("\xFF\xD8\xFF"));
    EXPECT_TRUE(waitUntil([&] { return !window.isVisible(); }, 3000));
}
