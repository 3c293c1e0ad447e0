#pragma once

// What becomes of a finished (non-GIF) recording: converted to MP4 by ffmpeg or the in-process
// re-encoder, optionally cut to a range, then handed to exactly one of a floating capture
// window, the trim editor or a new upload. A failed conversion asks whether to upload the movie
// itself. Main thread; each call is independent and creates one upload object.

#include "capture/FloatingCaptures.h"
#include "recording/VXConvertAsset.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace sv {

class RecordingIndicators;
class VXSSHUpload;

inline const QString kUseFfmpegToConvertKey = QStringLiteral("useFfmpegToConvert");
inline const QString kShowVideoEditorKey = QStringLiteral("showVideoEditor");
inline const QString kScreenshotFloatingKey = QStringLiteral("screenshot_floating");

// Where a delivered file goes; the application gives the real windows, svtool its own.
struct RecordingDestinations {
    // floatingCaptureWithPath: path, type, add to the saved captures, file name, screen name.
    std::function<void(const QString&, FloatingCaptureType, bool, const QString&, const QString&)>
        floatingCapture;
    // openVideoEditorWithURL:withCompression:; the last flag says the file is a conversion of
    // our own, which the editor deletes when it closes without an upload.
    std::function<void(const QString&, bool, bool)> openVideoEditor;
    // Starts the upload of a file on the prepared upload object; empty: upload(path).
    std::function<void(const std::shared_ptr<VXSSHUpload>&, const QString&)> startUpload;
};

class RecordingDelivery {
public:
    enum class Outcome { Uploaded, Floating, Editor, Discarded };
    using Done = std::function<void(Outcome outcome, const QString& file)>;

    RecordingDelivery(RecordingIndicators& indicators, RecordingDestinations destinations);

    // Whose movie the source is: the recorder's own temporary one, which a conversion (or
    // Cancel after a failed one) deletes, or a file the user opened, which is never deleted.
    enum class Source { Temporary, UsersOwn };

    // uploadWithTrim:andVideoUrl:andCompression:ignoreFloating:onScreen:. No range: the whole
    // recording. Returns at once; `done` (optional) hears where the file went.
    void uploadWithTrim(std::optional<ConversionRange> range, const QString& source,
                        bool compression, bool ignoreFloating, const QString& screen,
                        Done done = {}, Source kind = Source::Temporary);

    // "Screen-Recording-<date>.mp4" through the capture template, in the application folder.
    static QString outputPath();

private:
    struct Call;
    void convertWithFfmpeg(const std::shared_ptr<Call>& call, const QString& ffmpeg);
    void convertWithEncoder(const std::shared_ptr<Call>& call);
    void conversionFailed(const std::shared_ptr<Call>& call, const QString& text);
    void deliver(const std::shared_ptr<Call>& call, const QString& file, bool fresh);
    void endIndicators();

    RecordingIndicators& m_indicators;
    RecordingDestinations m_destinations;
};

} // namespace sv
