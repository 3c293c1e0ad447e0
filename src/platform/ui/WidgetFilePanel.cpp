#include "platform/ui/WidgetFilePanel.h"

#include "platform/AlertService.h"
#include "platform/Log.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace sv {
namespace {

// The window the panel stays above: the one holding the request's model, else the open window
// of its name, else the active window unless that one goes away when it closes (a sheet, whose
// closing would take the panel with it); none leaves the panel a window of its own.
QWidget* parentFor(const FilePanelRequest& request) {
    for (QObject* o = request.owner.data(); o; o = o->parent())
        if (auto* widget = qobject_cast<QWidget*>(o)) {
            if (widget->window()->isVisible())
                return widget->window();
            break;
        }
    if (!request.window.isEmpty())
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->objectName() == request.window)
                return window;
    QWidget* active = QApplication::activeWindow();
    return active && !active->testAttribute(Qt::WA_DeleteOnClose) ? active : nullptr;
}

// The folder the panel's name field names, when it names an existing one (relative to the folder
// shown, "~" for the home folder); empty otherwise. What was typed there is what the user chose,
// whatever the panel was showing when Return closed it.
QString typedFolder(const QFileDialog* dialog) {
    const auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QString typed = field ? field->text().trimmed() : QString();
    // Several names in quotes are a selection of the list, never one typed folder.
    if (typed.isEmpty() || typed.contains(QLatin1Char('"')))
        return {};
    if (typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/")))
        typed = QDir::homePath() + typed.mid(1);
    const QFileInfo folder(dialog->directory().absoluteFilePath(typed));
    return folder.isDir() ? QDir::cleanPath(folder.absoluteFilePath()) : QString();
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
    auto* dialog = new QFileDialog(parentFor(request), request.title, folder);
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
            if (mode == FilePanelMode::ChooseFolder && result == QDialog::Accepted)
                if (const QString typed = typedFolder(dialog); !typed.isEmpty())
                    path = typed;
            if (mode == FilePanelMode::Save)
                path = withAllowedSuffix(path, suffixes);
            if (*done)
                (*done)(path);
            *done = nullptr;
        });
    // Destroyed unanswered (its window was deleted): the caller hears of it after this event.
    std::function<void()> unavailable = request.unavailable;
    QObject::connect(dialog, &QObject::destroyed, qApp, [done, unavailable] {
        if (!*done)
            return;
        SV_LOG_WARNING(QStringLiteral("A file panel went away unanswered"));
        const Completion completion = std::exchange(*done, nullptr);
        QTimer::singleShot(0, qApp, [completion, unavailable] {
            if (unavailable)
                unavailable();
            else
                completion(QString());
        });
    });
    dialog->show();
}

} // namespace sv
