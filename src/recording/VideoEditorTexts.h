#pragma once

// What the trim editor shows and says.

#include <QString>

namespace sv::videoEditorTexts {

inline const QString windowTitle = QStringLiteral("Screen Recording");
inline const QString menuTitle = QStringLiteral("Screen Recording");
inline const QString trimItem = QStringLiteral("Trim…");
inline const QString saveItem = QStringLiteral("Save…");
inline const QString uploadItem = QStringLiteral("Upload");
inline const QString trim = QStringLiteral("Trim");
inline const QString upload = QStringLiteral("Upload");
inline const QString play = QStringLiteral("Play");
inline const QString pause = QStringLiteral("Pause");
inline const QString actions = QStringLiteral("Actions");
inline const QString trimOk = QStringLiteral("OK");
inline const QString trimCancel = QStringLiteral("Cancel");
inline const QString saving = QStringLiteral("Saving…");
inline const QString savePanelTitle = QStringLiteral("Save Screen Recording");
inline const QString timeFormat = QStringLiteral("%1:%2.%3");
// The trim bar's times: the start, the end and the length of the range.
inline const QString trimTimes = QStringLiteral("Start %1   End %2   Length %3");

inline const QString missingTitle = QStringLiteral("Failed To Open Video");
inline const QString missingText =
    QStringLiteral("The screen recording video file does not exist. This should not happen…");
inline const QString saveRefusedTitle = QStringLiteral("The recording cannot replace itself");
inline const QString saveRefusedText =
    QStringLiteral("Please choose another name or folder for the copy of the screen recording.");
inline const QString saveFailedTitle = QStringLiteral("The screen recording could not be saved");
inline const QString saveFailedText = QStringLiteral("%1");
inline const QString ok = QStringLiteral("OK");

} // namespace sv::videoEditorTexts
