// "Upload File" of the tray menu: its dialog takes a file, and its "Choose Folder…" button the
// folder shown (or selected), which is uploaded like a file.
#include "app/StatusItemModel.h"
#include "app/StatusMenuModel.h"
#include "app/ui/TrayIcon.h"
#include "upload/UploadFixture.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>

namespace sv {
namespace {

class UploadFileDialog : public test::UploadFixture {};

QFileDialog* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

TEST_F(UploadFileDialog, ChooseFolderUploadsTheFolderShown) {
    addConnection(QStringLiteral("sftp"));
    const QString folder = test::home() + QStringLiteral("/a folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    file(QStringLiteral("../a folder/inside.txt"));
    StatusItemModel item{
        {[] { return false; }, [] { return false; }, [] { return true; }, [] { return false; }}};
    StatusMenuModel menu;
    TrayIcon tray(item, menu);
    ASSERT_TRUE(menu.trigger(QStringLiteral("upload-file")));
    ASSERT_TRUE(test::waitUntil([] { return openDialog() != nullptr; }));
    QFileDialog* dialog = openDialog();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select File to Upload"));
    dialog->setDirectory(folder);
    auto* button = dialog->findChild<QPushButton*>(QStringLiteral("chooseFolder"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QStringLiteral("Choose Folder…"));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return m_calls.size() == 1; }));
    // Folders go up zipped.
    EXPECT_EQ(QFileInfo(m_calls[0].context.givenPath).fileName().toStdString(), "a-folder.zip")
        << "the folder, zipped and named as uploads are";
    EXPECT_TRUE(test::waitUntil([] { return openDialog() == nullptr; }));
}

} // namespace
} // namespace sv
