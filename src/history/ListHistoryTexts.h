#pragma once

// The texts and image names of the list-style history window, its rows, filter outline, query
// editor and alerts.

#include <QString>

namespace sv::listhistorytexts {

inline QString windowTitle() {
    return QStringLiteral("History");
}
inline QString loading() {
    return QStringLiteral("Loading...");
}
inline QString uploadCount(qsizetype n) {
    return (n == 1 ? QStringLiteral("%1 upload") : QStringLiteral("%1 uploads")).arg(n);
}
inline QString searchPrompt() {
    return QStringLiteral("Search");
}
inline QString missingValue() {
    return QStringLiteral("-");
}

// The outline.
inline QString fileTypeSection() {
    return QStringLiteral("File Type");
}
inline QString connectionSection() {
    return QStringLiteral("Connection");
}

// Images: the tool bar's query button, a row without its connection, a file type without image.
inline QString filterImage() {
    return QStringLiteral("ic-filter-new");
}
inline QString filterActiveImage() {
    return QStringLiteral("ic-filter-active-new");
}
inline QString failedUploadImage() {
    return QStringLiteral("failedUpload");
}
inline QString blankImage() {
    return QStringLiteral("_blank");
}
inline QString folderImage() {
    return QStringLiteral("zip");
}

// The tool bar.
inline QString queryHelp() {
    return QStringLiteral("Search with rules");
}
inline QString resetQueryHelp() {
    return QStringLiteral("Remove the rules");
}
inline QString exportTitle() {
    return QStringLiteral("Export");
}
inline QString exportHelp() {
    return QStringLiteral("Export the listed uploads as JSON");
}
inline QString clearTitle() {
    return QStringLiteral("Clear History");
}
inline QString clearHelp() {
    return QStringLiteral("Delete every upload from the history");
}
inline QString deleteHelp() {
    return QStringLiteral("Delete from server");
}
inline QString menuHelp() {
    return QStringLiteral("More actions");
}

// The query editor.
inline QString editorTitle() {
    return QStringLiteral("Search with Rules");
}
inline QString matchAll() {
    return QStringLiteral("Match all of the rules");
}
inline QString matchAny() {
    return QStringLiteral("Match any of the rules");
}
inline QString notTitle() {
    return QStringLiteral("NOT");
}
inline QString addRule() {
    return QStringLiteral("Add Rule");
}
inline QString removeRule() {
    return QStringLiteral("Remove Rule");
}
inline QString queryLabel() {
    return QStringLiteral("Query:");
}
inline QString searchButton() {
    return QStringLiteral("Search");
}
inline QString cancelButton() {
    return QStringLiteral("Cancel");
}
inline QString valuePrompt() {
    return QStringLiteral("Value");
}
inline QString attributeTitle(const QString& keyPath) {
    if (keyPath == QLatin1String("originalFilename"))
        return QStringLiteral("File name");
    if (keyPath == QLatin1String("date"))
        return QStringLiteral("Date");
    if (keyPath == QLatin1String("isScreenshot"))
        return QStringLiteral("Is screenshot");
    if (keyPath == QLatin1String("isDirectory"))
        return QStringLiteral("Is folder");
    if (keyPath == QLatin1String("directUrl"))
        return QStringLiteral("Direct link");
    return keyPath;
}
inline QString operatorTitle(const QString& op) {
    if (op == QLatin1String("CONTAINS"))
        return QStringLiteral("contains");
    if (op == QLatin1String("BEGINSWITH"))
        return QStringLiteral("begins with");
    if (op == QLatin1String("ENDSWITH"))
        return QStringLiteral("ends with");
    if (op == QLatin1String("=="))
        return QStringLiteral("is");
    if (op == QLatin1String("!="))
        return QStringLiteral("is not");
    if (op == QLatin1String("<"))
        return QStringLiteral("is before");
    if (op == QLatin1String("<="))
        return QStringLiteral("is on or before");
    if (op == QLatin1String(">"))
        return QStringLiteral("is after");
    if (op == QLatin1String(">="))
        return QStringLiteral("is on or after");
    return op;
}

// Clearing the history.
inline QString uploadingTitle() {
    return QStringLiteral("A file upload is in progress");
}
inline QString uploadingText() {
    return QStringLiteral("Please wait until all files have been successfully uploaded before you "
                          "clear the history.");
}
inline QString ok() {
    return QStringLiteral("OK");
}
inline QString clearQuestion() {
    return QStringLiteral("Are you sure you want to clear your upload history?");
}
inline QString cancel() {
    return QStringLiteral("Cancel");
}
inline QString clearConfirm() {
    return QStringLiteral("Yes, Clear History");
}
inline QString clearedTitle() {
    return QStringLiteral("The upload history has been successfully cleared.");
}
inline QString close() {
    return QStringLiteral("Close");
}

} // namespace sv::listhistorytexts
