// svtool postprocess: a capture file through the post-processing of the upload or the annotate
// capture, with a given screen scale and the stored settings (`screenshot_downscale`,
// `debug_keepScreenshotAsIs`, the watermark).
#include "Command.h"
#include "capture/CapturePostProcessing.h"

#include <QFileInfo>
#include <cmath>

namespace sv::tool {
namespace {

int postprocess(const Args& args) {
    const QString usage =
        QStringLiteral("usage: postprocess --flavour upload|annotate --scale S FILE");
    if (args.positional.size() != 1)
        return fail(usage);
    const QString flavour = args.value(QStringLiteral("flavour"));
    bool ok = true;
    const double scale =
        args.has(QStringLiteral("scale")) ? args.value(QStringLiteral("scale")).toDouble(&ok) : 1.0;
    if (!ok || !std::isfinite(scale) || scale <= 0 || scale > 16)
        return fail(QStringLiteral("--scale takes a screen scale such as 1 or 2"));
    const QString path = args.positional[0];
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("%1 is not a file").arg(path));
    if (!openSecureStore())
        return 1;
    const CaptureProcessing processing = CaptureProcessing::fromSettings(scale);
    if (flavour == QLatin1String("upload")) {
        if (!postprocessing::processUploadCapture(path, processing))
            return fail(
                QStringLiteral("the capture could not be rewritten; it would not be routed"));
        return 0;
    }
    if (flavour == QLatin1String("annotate")) {
        if (postprocessing::processAnnotateCapture(path, processing).isNull())
            return fail(QStringLiteral("%1 cannot be read as an image").arg(path));
        return 0;
    }
    return fail(usage);
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("postprocess"),
                QStringLiteral("postprocess --flavour upload|annotate --scale S FILE"), {},
                postprocess, true);

} // namespace sv::tool
