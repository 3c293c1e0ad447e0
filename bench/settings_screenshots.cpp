// The Screen Capture settings page: its load on the main thread (the device lists, which run on a
// global queue, left out) and the pretty-screenshot preview rendered at the sheet's size, each
// beside a plain reference timed the same way in the same run: for the load, reading the same
// keys straight from the user defaults and the encrypted store; for the preview, the sample
// drawn with rounded corners onto a plain background of the same size with QPainter. Each figure
// is the median of ROUNDS rounds. Prints in seconds:
//
//   settings_screenshots ROUNDS
//   load 0.001211
//   load-reference 0.000318
//   preview 0.012400
//   preview-reference 0.000900
// bench/settings-screenshots runs it and prints the ratios and the budgets.
#include "capture/PrettyScreenshot.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "settings/pages/SettingsScreenshotsViewController.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace sv;

namespace {

const char* const kPlainKeys[] = {
    "largeFloatingScreenshotWindow", "AutomaticallyHideFloatingScreenshotInterval",
    "pretty_background", "pretty_background_color", "pretty_background_custom",
    "screenRecordingScaleDownRetina", "useFfmpegToConvert", "useHqGifConversion",
    "internalRecordingConversionQuality", "selectedMicrophoneUniqueId", "microphoneGainLevel",
    "selectedWebcamUniqueId", "mirrorWebcamVideo", "hideSkyvesselFromScreenCapture",
    "enableDNDForRecording", "showVideoEditor", "ai_screenshot_filenames",
    "ai_screenshot_filenames_skyvessel", "debug_keepScreenshotAsIs", "screenshot_watermark",
    "screenshot_watermark_text", "screenshot_watermark_image"};
const char* const kSecureKeys[] = {"annotate_app",       "screenshot_format",
                                   "screenshot_downscale", "screenshot_shadow",
                                   "screenshot_floating", "screenshot_copyToClipboard",
                                   "screenshot_copy",    "screenshot_copy_url"};

double seconds(const std::function<void()>& work) {
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e9;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

ScreenshotsPageServices services() {
    ScreenshotsPageServices s = ScreenshotsPageServices::standard();
    s.audioInputs = [] { return CaptureDeviceList{}; };
    s.videoInputs = [] { return CaptureDeviceList{}; };
    s.dndAvailable = [] { return true; };
    return s;
}

void readKeys() {
    int sink = 0;
    for (const char* key : kPlainKeys)
        sink += UserDefaults::standard().object(QLatin1String(key)).isValid();
    for (const char* key : kSecureKeys)
        sink += SecureDefaults::standard().object(QLatin1String(key)).isValid();
    if (sink < 0)
        std::puts("");
}

QImage referencePreview(const QImage& sample, QSize size) {
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(QColor(90, 120, 200));
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = QRectF(canvas.rect()).adjusted(30, 30, -30, -30);
    QPainterPath rounded;
    rounded.addRoundedRect(inner, 8, 8);
    painter.setClipPath(rounded);
    painter.drawImage(inner, sample);
    return canvas;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    SecureDefaults::standard().setSecret(QString(32, QLatin1Char('b')));
    UserDefaults::standard().setInteger(QStringLiteral("pretty_background"), 0);
    SecureDefaults::standard().setBool(QStringLiteral("screenshot_floating"), true);
    const QSizeF size = SettingsScreenshotsViewController::kPreviewSize;
    const QImage sample = pretty::sampleScreenshot();
    const auto render = services().renderPreview;
    // Fonts, the gradient pictures and the store's first read happen once, before the rounds.
    { SettingsScreenshotsViewController warm(services()); }
    render(size);
    std::vector<double> load, loadReference, preview, previewReference;
    for (int i = 0; i < rounds; ++i) {
        load.push_back(seconds([] { SettingsScreenshotsViewController page(services()); }));
        QCoreApplication::processEvents();
        loadReference.push_back(seconds(readKeys));
        preview.push_back(seconds([&] { render(size); }));
        previewReference.push_back(seconds([&] { referencePreview(sample, size.toSize()); }));
    }
    std::printf("load %.6f\nload-reference %.6f\npreview %.6f\npreview-reference %.6f\n",
                median(load), median(loadReference), median(preview), median(previewReference));
    return 0;
}
