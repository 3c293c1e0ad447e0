#pragma once

// The texts of the note window and its template sheet.

#include <QString>

namespace sv::notetexts {

inline QString windowTitle() { return QStringLiteral("New Note"); }
inline QString placeholder() {
    return QStringLiteral("Enter your note… Press Ctrl+ to increase and Ctrl- to decrease font size, press Shift+Return "
                          "to upload.");
}
inline QString markdown() { return QStringLiteral("Markdown"); }
inline QString editTemplate() { return QStringLiteral("Edit Template…"); }
inline QString toolbar() { return QStringLiteral("Note"); }
inline QString templateAction() { return QStringLiteral("Template"); }
inline QString upload() { return QStringLiteral("Upload"); }
inline QString uploadToolTip() { return QStringLiteral("Upload the note (Shift+Return)"); }
inline QString templateTitle() { return QStringLiteral("Note Template"); }
inline QString close() { return QStringLiteral("Close"); }
inline QString save() { return QStringLiteral("Save"); }

} // namespace sv::notetexts
