#include "platform/ui/WidgetFilePanel.h"

#include "platform/AlertService.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QWidget>

namespace sv {
namespace {

// The open window of that name, so the panel stays above it.
QWidget* windowNamed(const QString& name) {
    if (name.isEmpty())
        return QApplication::activeWindow();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->objectName() == name)
            return window;
    return QApplication::activeWindow();
}

QString nameFilter(const QStringList& suffixes) {
    QStringList patterns;
    for (const QString& suffix : suffixes)
        patterns << QStringLiteral("*.") + suffix;
    return patterns.join(QLatin1Char(' '));
}

} // namespace

bool WidgetFilePanel::install() {
    if (AlertService::isHeadlessEnvironment() || answersFromFile())
        return false;
    setShared(std::make_shared<WidgetFilePanel>());
    return true;
}

void WidgetFilePanel::present(const FilePanelRequest& request, Completion completion) {
    const QString folder = request.startFolder.isEmpty() ? QDir::homePath() : request.startFolder;
    auto* dialog = new QFileDialog(windowNamed(request.window), request.title, folder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::NonModal);
    switch (request.mode) {
    case FilePanelMode::Open:
        dialog->setFileMode(QFileDialog::ExistingFile);
        break;
    case FilePanelMode::Save:
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        if (!request.suffixes.isEmpty())
            dialog->setDefaultSuffix(request.suffixes.first());
        if (!request.suggestedName.isEmpty())
            dialog->selectFile(request.suggestedName);
        break;
    case FilePanelMode::ChooseFolder:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (request.mode != FilePanelMode::ChooseFolder && !request.suffixes.isEmpty())
        dialog->setNameFilter(nameFilter(request.suffixes));
    if (request.showHidden)
        dialog->setFilter(dialog->filter() | QDir::Hidden);
    if (!request.message.isEmpty())
        dialog->setLabelText(QFileDialog::LookIn, request.message);
    auto done = std::make_shared<Completion>(std::move(completion));
    const FilePanelMode mode = request.mode;
    const QStringList suffixes = request.suffixes;
    QObject::connect(
        dialog, &QFileDialog::finished, dialog, [dialog, done, mode, suffixes](int result) {
            const QStringList chosen = dialog->selectedFiles();
            QString path =
                result == QDialog::Accepted && !chosen.isEmpty() ? chosen.first() : QString();
            if (mode == FilePanelMode::Save)
                path = withAllowedSuffix(path, suffixes);
            if (*done)
                (*done)(path);
            *done = nullptr;
        });
    dialog->show();
}

} // namespace sv
