#include "platform/ui/WidgetFolderPanel.h"

#include "platform/AlertService.h"

#include <QFileDialog>

namespace sv {

bool WidgetFolderPanel::install() {
    if (AlertService::isHeadlessEnvironment())
        return false;
    setShared(std::make_shared<WidgetFolderPanel>());
    return true;
}

void WidgetFolderPanel::chooseFolder(const QString& message, const QString& startFolder,
                                     Completion completion) {
    auto* dialog = new QFileDialog(nullptr, message, startFolder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setLabelText(QFileDialog::LookIn, message);
    auto done = std::make_shared<Completion>(std::move(completion));
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int result) {
        const QStringList chosen = dialog->selectedFiles();
        if (*done)
            (*done)(result == QDialog::Accepted && !chosen.isEmpty() ? chosen.first() : QString());
        *done = nullptr;
    });
    dialog->open();
}

} // namespace sv
