#pragma once

// The clean-up of the application folder's disk cache: upload previews and the copies of failed
// uploads. A file goes when its extension (compared exactly) is one of the cached kinds; a
// sub-folder is looked into one level deep and goes when nothing but cached files was in it.
// The application's own files stay whatever their extension: the custom landing-page designs
// and their previews, the pretty-screenshot background and the watermark image chosen by the
// user, ffmpeg, the history store and the files of a recording being written. Symbolic links
// are never followed (a link itself is left alone). Runs on the calling thread.

#include "platform/Error.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace sv {

class DiskCacheCleaner {
public:
    struct Report {
        QStringList removed; // full paths, files and folders
    };

    // "mov", "mp4", "png", "jpg", "m4a", "gif", "html".
    static const QStringList& cachedExtensions();

    // `folder` is the application folder (with or without a trailing "/"). `keep` names further
    // files to leave alone (absolute paths).
    explicit DiskCacheCleaner(QString folder, QStringList keep = {});

    // The files the running application must keep: the chosen background and watermark, and
    // while a recording runs, every recording file.
    static QStringList filesInUse(bool recordingRuns);

    // An Error (and nothing removed) when the folder cannot be listed.
    Result<Report> clean() const;

    // Whether the clean-up may remove this entry of the folder (a plain file, not a link).
    bool isRemovable(const QString& path) const;

private:
    QString m_folder;
    QStringList m_keep;
};

} // namespace sv
