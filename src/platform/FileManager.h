#pragma once

// The desktop's file manager: shows a file selected in a window of its folder, through the
// freedesktop file-manager interface (org.freedesktop.FileManager1.ShowItems) on the session
// bus, which the common file managers offer.

#include <QString>
#include <functional>

namespace sv::filemanager {

inline const QString kService = QStringLiteral("org.freedesktop.FileManager1");
inline const QString kPath = QStringLiteral("/org/freedesktop/FileManager1");

// Asks the file manager to show `path` selected (any thread; the call itself runs on a global
// queue). `done`, when given, hears whether the file manager accepted it, on the main queue.
// The outcome is logged as "Selected file: <path>, <1 or 0>".
void revealFile(const QString& path, std::function<void(bool shown)> done = {});

} // namespace sv::filemanager
