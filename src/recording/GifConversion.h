#pragma once

// GIF recordings: the ffmpeg check that guards the GIF option (and the faster MP4 conversion),
// with its installation alerts, and the conversion of a finished movie to a GIF beside it (a
// palette pass first in the high-quality mode), then a floating preview or an upload. A failed
// conversion offers to deliver the movie instead. Main thread.

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace sv {

class RecordingIndicators;
class VXSSHUpload;

inline const QString kUseHqGifConversionKey = QStringLiteral("useHqGifConversion");
inline const QString kUserGuideBaseUrlKey = QStringLiteral("userGuideBaseUrl");

// The user-guide page on GIF recordings and installing ffmpeg (alertShowHelp:); false when it
// could not be opened.
bool showGifHelp();

// validateFfmpegStatic: and its two alerts, for the recording controller.
class FfmpegGate {
public:
    struct Hooks {
        std::function<void(bool busy)> setBusy;    // buttons disabled and progress shown
        std::function<void()> cancelSelection;     // cancelSelection
        std::function<void()> enterSelection;      // setDisplayAndCropRect:
        std::function<void()> convertToGifOff;     // the GIF check box off
        std::function<void()> cancelRecording;     // cancelRecording:
        std::function<void()> saveGifPresetOff;    // saveButtonPresets: with GIF off
        std::function<void()> installStaticFfmpeg; // empty: the installer's own
    };
    explicit FfmpegGate(Hooks hooks);

    // The check; true when ffmpeg is ready (and the selection began when `selectAfterwards`).
    bool validateFfmpegStatic(bool selectAfterwards);
    // The program found by the last check; empty when none.
    QString ffmpegPath() const { return m_ffmpegPath; }

    void ffmpegQuarantined();
    void ffmpegNotInstalled();

private:
    static void call(const std::function<void()>& f) {
        if (f)
            f();
    }
    Hooks m_hooks;
    QString m_ffmpegPath;
};

class GifConversion {
public:
    enum class Outcome { Gif, Movie, Discarded };
    struct Hooks {
        // floatingCaptureWithPath: path, type (1 video, 2 other), file name, screen name.
        std::function<void(const QString&, int, const QString&, const QString&)> floatingCapture;
        // Starts the upload on the prepared object; empty: upload(path).
        std::function<void(const std::shared_ptr<VXSSHUpload>&, const QString&)> startUpload;
        // The control window's buttons back, its labels hidden, the window closed.
        std::function<void()> conversionEnded;
        // Where the file went (the GIF, the movie, or nothing).
        std::function<void(Outcome, const QString&)> done;
    };
    GifConversion(RecordingIndicators& indicators, Hooks hooks);

    // From the stop completion: in high-quality mode the palette pass on a worker first, then
    // the conversion. The object must live until `done`.
    void start(std::shared_ptr<VXSSHUpload> upload, const QString& movie, const QString& ffmpeg,
               const QString& screen);
    // The mode for this conversion instead of `useHqGifConversion`.
    void setHighQuality(std::optional<bool> highQuality) { m_highQuality = highQuality; }
    bool highQuality() const;
    // convertToGifAndUpload:outputURL:.
    void convertToGifAndUpload(std::shared_ptr<VXSSHUpload> upload, const QString& movie);

private:
    void paletteFailed(std::shared_ptr<VXSSHUpload> upload, const QString& movie);
    void conversionFailed(std::shared_ptr<VXSSHUpload> upload, const QString& movie);
    void askForMovie(std::shared_ptr<VXSSHUpload> upload, const QString& movie, const QString& text,
                     const QString& identifier);
    void movieFallback(std::shared_ptr<VXSSHUpload> upload, const QString& movie);
    void deliver(std::shared_ptr<VXSSHUpload> upload, const QString& file, int type);
    void removePalette(const QString& movie);
    void finish(Outcome outcome, const QString& file);

    RecordingIndicators& m_indicators;
    Hooks m_hooks;
    QString m_ffmpeg;
    QString m_screen;
    std::optional<bool> m_highQuality;
};

} // namespace sv
