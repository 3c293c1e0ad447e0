#include "platform/FilePanel.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <mutex>

namespace sv {
namespace {

std::mutex g_mutex;
std::shared_ptr<FilePanel> g_panel;

QString modeName(FilePanelMode mode) {
    switch (mode) {
    case FilePanelMode::Open:
        return QStringLiteral("open");
    case FilePanelMode::Save:
        return QStringLiteral("save");
    case FilePanelMode::ChooseFolder:
        return QStringLiteral("folder");
    }
    return {};
}

void appendToFileLog(const FilePanelRequest& request, const QString& answer) {
    const QString path = qEnvironmentVariable("SV_FILE_LOG");
    if (path.isEmpty())
        return;
    QJsonObject line{
        {QStringLiteral("mode"), modeName(request.mode)},
        {QStringLiteral("title"), request.title},
        {QStringLiteral("startFolder"), request.startFolder},
        {QStringLiteral("suffixes"), QJsonArray::fromStringList(request.suffixes)},
        {QStringLiteral("answer"), answer.isEmpty() ? QJsonValue() : QJsonValue(answer)},
        {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
    };
    if (!request.suggestedName.isEmpty())
        line.insert(QStringLiteral("suggestedName"), request.suggestedName);
    if (request.showHidden)
        line.insert(QStringLiteral("showHidden"), true);
    if (!request.window.isEmpty())
        line.insert(QStringLiteral("window"), request.window);
    if (!request.message.isEmpty())
        line.insert(QStringLiteral("message"), request.message);
    // One unbuffered append per line, so that lines of several processes never interleave.
    QFile file(path);
    const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered) ||
        file.write(bytes) != bytes.size())
        SV_LOG_WARNING(QStringLiteral("Cannot append to the file panel log %1: %2")
                           .arg(path, file.errorString()));
}

} // namespace

void FilePanel::openFile(const QString& title, const QString& startFolder,
                         const QStringList& suffixes, Completion completion) {
    FilePanelRequest request;
    request.mode = FilePanelMode::Open;
    request.title = title;
    request.startFolder = startFolder;
    request.suffixes = suffixes;
    present(request, std::move(completion));
}

void FilePanel::saveFile(const QString& title, const QString& startFolder,
                         const QString& suggestedName, const QStringList& suffixes,
                         Completion completion) {
    FilePanelRequest request;
    request.mode = FilePanelMode::Save;
    request.title = title;
    request.startFolder = startFolder;
    request.suggestedName = suggestedName;
    request.suffixes = suffixes;
    present(request, std::move(completion));
}

void FilePanel::chooseFolder(const QString& title, const QString& startFolder,
                             Completion completion) {
    FilePanelRequest request;
    request.mode = FilePanelMode::ChooseFolder;
    request.title = title;
    request.startFolder = startFolder;
    present(request, std::move(completion));
}

std::shared_ptr<FilePanel> FilePanel::shared() {
    std::lock_guard lock(g_mutex);
    if (!g_panel)
        g_panel = std::make_shared<HeadlessFilePanel>();
    return g_panel;
}

void FilePanel::setShared(std::shared_ptr<FilePanel> panel) {
    std::lock_guard lock(g_mutex);
    g_panel = std::move(panel);
}

bool FilePanel::answersFromFile() {
    return !qEnvironmentVariableIsEmpty("SV_FILE_ANSWERS");
}

QString FilePanel::withAllowedSuffix(const QString& path, const QStringList& suffixes) {
    if (path.isEmpty() || suffixes.isEmpty())
        return path;
    for (const QString& suffix : suffixes)
        if (path.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive))
            return path;
    return path + QLatin1Char('.') + suffixes.first();
}

QString HeadlessFilePanel::nextAnswer(bool* found) {
    *found = false;
    const QString path = qEnvironmentVariable("SV_FILE_ANSWERS");
    if (path.isEmpty())
        return {};
    if (path != m_answersPath) {
        m_answersPath = path;
        m_nextLine = 0;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SV_LOG_WARNING(QStringLiteral("Cannot read the file answers %1").arg(path));
        return {};
    }
    QList<QByteArray> lines;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            lines.append(line);
    if (m_nextLine >= lines.size())
        return {};
    const QByteArray line = lines.at(m_nextLine++);
    *found = true;
    // A bare JSON value is not a document: wrap it in a list to parse it.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson("[" + line + "]", &error);
    if (!doc.isArray() || doc.array().isEmpty()) {
        SV_LOG_WARNING(QStringLiteral("Line %1 of the file answers %2 is not JSON (%3); cancelled")
                           .arg(m_nextLine)
                           .arg(path, error.errorString()));
        return {};
    }
    const QJsonValue value = doc.array().first();
    if (!value.isString() || value.toString() == QLatin1String("cancel"))
        return {};
    return value.toString();
}

void HeadlessFilePanel::present(const FilePanelRequest& request, Completion completion) {
    bool found = false;
    QString answer = nextAnswer(&found);
    if (request.mode == FilePanelMode::Save)
        answer = withAllowedSuffix(answer, request.suffixes);
    if (!found)
        SV_LOG_INFO(QStringLiteral("No file can be chosen here (%1); nothing was chosen")
                        .arg(request.title));
    appendToFileLog(request, answer);
    dispatch::main([completion = std::move(completion), answer] {
        if (completion)
            completion(answer);
    });
}

void FixedFilePanel::present(const FilePanelRequest& request, Completion completion) {
    const QString answer =
        request.mode == FilePanelMode::Save ? withAllowedSuffix(m_path, request.suffixes) : m_path;
    appendToFileLog(request, answer);
    if (completion)
        completion(answer);
}

} // namespace sv
