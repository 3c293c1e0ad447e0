#include "settings/legacy/CliToolInstaller.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>

namespace sv {

namespace fs = std::filesystem;

namespace {

fs::path pathOf(const QString& path) {
    return fs::path(path.toStdString());
}

QString describe(const std::error_code& error) {
    return QString::fromStdString(error.message());
}

} // namespace

CliToolInstaller::CliToolInstaller(QString folder, QString source)
    : m_folder(std::move(folder))
    , m_source(std::move(source)) {}

CliToolInstaller CliToolInstaller::fromSettings(const UserDefaults& defaults) {
    QString folder = defaults.stringForKey(kFolderKey);
    if (folder.isEmpty())
        folder = kDefaultFolder;
    return {folder, programPath()};
}

QString CliToolInstaller::programPath() {
    const QFileInfo program(paths::applicationProgram());
    const QString beside = program.absoluteDir().filePath(kToolName);
    QString found;
    if (program.isAbsolute() && QFileInfo(beside).isFile())
        found = beside;
    else
        found = QStandardPaths::findExecutable(kToolName);
    if (found.isEmpty())
        return beside;
    const QString real = QFileInfo(found).canonicalFilePath();
    return real.isEmpty() ? found : real;
}

QString CliToolInstaller::toolPath() const {
    return QDir(m_folder).filePath(kToolName);
}

bool CliToolInstaller::isInstalled() const {
    std::error_code error;
    return fs::symlink_status(pathOf(toolPath()), error).type() != fs::file_type::not_found &&
           !error;
}

CliToolInstaller::Outcome CliToolInstaller::install() const {
    std::error_code error;
    const fs::path folder = pathOf(m_folder);
    if (!fs::is_directory(folder, error)) {
        error.clear();
        fs::create_directories(folder, error);
        std::error_code probe;
        if (!error && !fs::is_directory(folder, probe))
            error = probe ? probe : std::make_error_code(std::errc::not_a_directory);
        if (error)
            return {Step::CreateFolder, describe(error)};
    }
    const fs::path target = pathOf(toolPath());
    // A plain copy; an existing file is an error and is left as it was.
    error.clear();
    fs::copy_file(pathOf(m_source), target, fs::copy_options::none, error);
    if (error)
        return {Step::Copy, describe(error)};
    fs::permissions(target,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::replace, error);
    if (error)
        return {Step::Copy, describe(error)};
    return {};
}

CliToolInstaller::Outcome CliToolInstaller::uninstall() const {
    std::error_code error;
    if (!fs::remove(pathOf(toolPath()), error) && !error)
        error = std::make_error_code(std::errc::no_such_file_or_directory);
    if (error)
        return {Step::Remove, describe(error)};
    return {};
}

} // namespace sv
