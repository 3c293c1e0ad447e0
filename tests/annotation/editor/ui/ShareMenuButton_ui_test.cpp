// The share button and the drag handle on a display: the menu for the picture of the click, and
// what its entries hand to the clipboard, the file panel, the default application and xdg-email.
#include "RecordingAlerts.h"
#include "RecordingDesktopEntry.h"
#include "TestEnvironment.h"
#include "annotation/editor/ExportRendering.h"
#include "annotation/editor/ui/DragHandleView.h"
#include "annotation/editor/ui/ShareMenuButton.h"
#include "platform/AlertService.h"
#include "platform/Clipboard.h"
#include "platform/FilePanel.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

using namespace sv;

namespace {

QImage picture() {
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(QColor(10, 120, 230));
    return image;
}

QAction* entry(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

bool insidePrivateTemporaryFolder(const QString& path) {
    const QFileInfo info(path);
    return info.absolutePath().startsWith(*paths::temporaryFolder() + QStringLiteral("drag-"));
}

} // namespace

class Share : public ::testing::Test {
protected:
    void TearDown() override {
        removeDragFiles();
        FilePanel::setShared(nullptr);
    }
};

TEST_F(Share, WithoutAPictureNothingOpens) {
    int asked = 0;
    ShareMenuButton button([&]() -> std::optional<QImage> { return ++asked, std::nullopt; },
                           ImageHandOff{QStringLiteral("shot"), {}});
    button.show();
    EXPECT_TRUE(button.text().isEmpty());
    EXPECT_FALSE(button.icon().isNull());
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Share"));
    button.click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(button.menu(), nullptr);
    button.click();
    EXPECT_EQ(asked, 2) << "each click asks again";
}

TEST_F(Share, TheMenuOffersCopySaveOpenWithAndEmail) {
    int asked = 0;
    ShareMenuButton button([&]() -> std::optional<QImage> { return ++asked, picture(); },
                           ImageHandOff{QStringLiteral("Screen Shot"), {}});
    button.show();
    button.click();
    QMenu* menu = button.menu();
    ASSERT_NE(menu, nullptr);
    QStringList titles;
    for (QAction* a : menu->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"Copy", "Save As…", "Open With…", "E-mail"}));

    entry(menu, QStringLiteral("Copy"))->trigger();
    const QImage copied = QImage::fromData(Clipboard::shared()->data(QStringLiteral("image/png")));
    EXPECT_EQ(copied.size(), QSize(60, 40));

    const QString target = test::home() + QStringLiteral("/chosen.png");
    FilePanel::setShared(std::make_shared<FixedFilePanel>(target));
    entry(menu, QStringLiteral("Save As…"))->trigger();
    EXPECT_EQ(QImage(target).pixel(5, 5), qRgb(10, 120, 230));
    menu->close();
}

TEST_F(Share, OpenWithHandsAPrivateCopyToTheDefaultApplication) {
    const test::RecordingDesktopEntry viewer(QStringLiteral("viewer"));
    ASSERT_TRUE(viewer.makeDefaultFor(QStringLiteral("image/png")));
    ShareMenuButton button([]() -> std::optional<QImage> { return picture(); },
                           ImageHandOff{QStringLiteral("Screen Shot"), {}});
    button.show();
    button.click();
    ASSERT_NE(button.menu(), nullptr);
    entry(button.menu(), QStringLiteral("Open With…"))->trigger();
    const QStringList started = viewer.takeStart();
    ASSERT_EQ(started.size(), 1) << started.join(u' ').toStdString();
    EXPECT_TRUE(insidePrivateTemporaryFolder(started.first())) << started.first().toStdString();
    EXPECT_EQ(QFileInfo(started.first()).fileName(), QStringLiteral("Screen Shot.png"));
    EXPECT_EQ(QImage(started.first()).size(), QSize(60, 40));
}

TEST_F(Share, EmailAttachesAPrivateCopyThroughXdgEmail) {
    const QString bin = test::makeFolder(QStringLiteral("fake-xdg-email"));
    const QString record = test::home() + QStringLiteral("/xdg-email-args");
    const QString fake = test::writeFile(QStringLiteral("fake-xdg-email/xdg-email"),
                                         "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.toUtf8() +
                                             ".part' && mv '" + record.toUtf8() + ".part' '" +
                                             record.toUtf8() + "'\n");
    QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toLocal8Bit() + ':' + path);
    ShareMenuButton button([]() -> std::optional<QImage> { return picture(); },
                           ImageHandOff{QStringLiteral("mail me"), {}});
    button.show();
    button.click();
    ASSERT_NE(button.menu(), nullptr);
    entry(button.menu(), QStringLiteral("E-mail"))->trigger();
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(record); }));
    qputenv("PATH", path);
    const QStringList args =
        QString::fromUtf8(test::readFile(record)).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(args.size(), 2);
    EXPECT_EQ(args.at(0), QStringLiteral("--attach"));
    EXPECT_TRUE(insidePrivateTemporaryFolder(args.at(1))) << args.at(1).toStdString();
    EXPECT_EQ(QFileInfo(args.at(1)).fileName(), QStringLiteral("mail me.png"));
}

TEST_F(Share, AFailedEmailSaysWhatItMeansAndLogsTheRest) {
    auto alerts = std::make_shared<test::RecordingAlerts>();
    AlertService::setShared(alerts);
    const QString bin = test::makeFolder(QStringLiteral("failing-xdg-email"));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toLocal8Bit() + ':' + path);
    struct Case {
        int exit;
        const char* alert;
    };
    // xdg-email exits with 3 when it finds no mail program, 4 when the one found fails.
    for (const Case& c :
         {Case{3, "No e-mail program is set up"}, Case{4, "No e-mail program is set up"},
          Case{1, "The e-mail program could not be started: xdg-email exited "
                  "with 1"}}) {
        SCOPED_TRACE(c.exit);
        const QString fake = test::writeFile(
            QStringLiteral("failing-xdg-email/xdg-email"),
            "#!/bin/sh\nfor i in $(seq 1 45); do echo \"gio: line $i of what was tried\" >&2; "
            "done\nexit " +
                QByteArray::number(c.exit) + "\n");
        QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const qsizetype before = alerts->texts.size();
        ShareMenuButton button([]() -> std::optional<QImage> { return picture(); },
                               ImageHandOff{QStringLiteral("mail me"), {}});
        button.show();
        button.click();
        ASSERT_NE(button.menu(), nullptr);
        entry(button.menu(), QStringLiteral("E-mail"))->trigger();
        ASSERT_TRUE(test::waitUntil([&] { return alerts->texts.size() > before; }));
        EXPECT_EQ(alerts->texts.last(), QString::fromUtf8(c.alert));
    }
    qputenv("PATH", path);
    AlertService::setShared(nullptr);
}

TEST_F(Share, TheDragHandleCarriesTheWrittenFileAndRefreshesItsPreviewLater) {
    int previews = 0, files = 0;
    QString written;
    DragHandleView handle(
        [&] {
            ++files;
            written = test::writeFile(QStringLiteral("dragged.png"), {});
            picture().save(written);
            return written;
        },
        [&]() -> std::optional<QImage> { return ++previews, picture(); });
    handle.show();
    EXPECT_EQ(previews, 0) << "never inline";
    ASSERT_TRUE(test::waitUntil([&] { return previews == 1; }));
    ASSERT_TRUE(handle.dragPreviewImage());
    std::unique_ptr<QMimeData> data(handle.makeDragData());
    EXPECT_EQ(files, 1);
    EXPECT_EQ(data->urls(), QList<QUrl>{QUrl::fromLocalFile(written)});
    EXPECT_TRUE(data->hasImage());
    ASSERT_TRUE(test::waitUntil([&] { return previews == 2; })) << "refreshed after the drag began";

    DragHandleView failing([] { return QString(); }, [] { return std::optional<QImage>(); });
    std::unique_ptr<QMimeData> nothing(failing.makeDragData());
    EXPECT_TRUE(nothing->formats().isEmpty()) << "a failed write: the drag carries nothing";
}
