#pragma once

// The texts of the floating capture windows and the stand-in annotation editor: each button's
// symbol and the tool tip that names it, and the save dialog's title and filter.

#include <QString>

namespace sv::capturewindowtexts {

struct Button {
    QString symbol;
    QString toolTip;
};
inline Button copy() { return {QStringLiteral("⧉"), QStringLiteral("Copy to Clipboard")}; }
inline Button save() { return {QStringLiteral("⤓"), QStringLiteral("Save to Disk")}; }
inline Button rename() { return {QStringLiteral("✎"), QStringLiteral("Rename")}; }
inline Button discard() { return {QStringLiteral("✕"), QStringLiteral("Discard")}; }
inline Button upload() { return {QStringLiteral("⇪"), QStringLiteral("Upload")}; }
inline Button annotate() { return {QStringLiteral("✍"), QStringLiteral("Annotate")}; }
inline QString saveTitle() { return QStringLiteral("Save to Disk"); }
inline QString nameFilter(const QString& extension) { return QStringLiteral("*.%1").arg(extension); }

// The stand-in annotation editor.
inline QString editorTitle(const QString& filename) { return QStringLiteral("Annotate ") + filename; }
inline QString editorUpload() { return QStringLiteral("Upload"); }

} // namespace sv::capturewindowtexts
