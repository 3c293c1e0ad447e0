#include "deletion/LocalDeleteMember.h"

#include "deletion/DeleteFrame.h"
#include "deletion/DeleteScope.h"
#include "upload/LocalFolderBranch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sv {

namespace {

DeleteResult deleteLocally(const DeleteJob& job) {
    const QString path = job.step.target;
    // The plan checked the path as written; here the links on its way are resolved too, so that
    // a linked folder inside the connection's folder leads nowhere else.
    const QString root =
        deletescope::folderOf(localbranch::kType, job.connection).value_or(QString());
    if (!deletescope::isInsideLocalFolder(path, root))
        return DeleteResult::failed(deletescope::outsideFolderText(path));
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return DeleteResult::failed(QStringLiteral("%1 does not exist").arg(path));
    const bool removed =
        info.isDir() && !info.isSymLink() ? QDir().rmdir(path) : QFile::remove(path);
    if (!removed)
        return DeleteResult::failed(QStringLiteral("%1 could not be removed").arg(path));
    const QDir folder = info.dir();
    const QString page = folder.filePath(QStringLiteral("index.html"));
    if (folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) ==
        QStringList{QStringLiteral("index.html")}) {
        QFile::remove(page);
        QDir().rmdir(folder.path());
    }
    return DeleteResult::succeeded();
}

} // namespace

void registerLocalDeleteMember() {
    DeleteMember member;
    member.work = deleteLocally;
    member.provider = [](const DeleteJob&) { return QStringLiteral("this computer"); };
    DeleteMembers::registerMember(
        localbranch::kType, DeletePlanner::operationFor(localbranch::kType), std::move(member));
}

} // namespace sv
