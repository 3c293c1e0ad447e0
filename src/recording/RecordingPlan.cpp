#include "recording/RecordingPlan.h"

#include "platform/Log.h"

#include <cmath>

namespace sv {

Error invalidCaptureDimensionsError() {
    return makeError(kScreenRecorderErrorDomain, -1,
                     QStringLiteral("Invalid capture dimensions. The selected window or display "
                                    "may be unavailable."));
}

Error captureEngineInitError() {
    return makeError(kScreenRecorderErrorDomain, -2,
                     QStringLiteral("Failed to initialize capture engine. Please report this "
                                    "error - including log files - to the support. Thank you!"));
}

QRectF cropFractionForArea(const QRectF& area, const QSizeF& screen) {
    if (screen.width() <= 0 || screen.height() <= 0)
        return {0, 0, 1, 1};
    return {area.x() / screen.width(),
            (screen.height() - (area.y() + area.height())) / screen.height(),
            area.width() / screen.width(), area.height() / screen.height()};
}

qint64 evenSize(double pixels) {
    const qint64 whole = static_cast<qint64>(std::floor(pixels));
    const qint64 even = whole - (whole % 2);
    return even < 2 ? (whole > 0 ? 2 : 0) : even;
}

static QRect clipped(const QRect& rect, const QRect& bounds) {
    if (bounds.isEmpty())
        return rect;
    return rect.intersected(bounds);
}

Result<RecordingPlan> planRecording(const RecordingRequest& request) {
    RecordingPlan plan;
    plan.framesPerSecond = request.highFps ? 60 : 24;
    SV_LOG_INFO(request.highFps ? QStringLiteral("Screen Capture: 60FPS")
                                : QStringLiteral("Screen Capture: 24FPS"));
    const double scale = request.scaleFactor > 0 ? request.scaleFactor : 1.0;
    bool isWindow = request.selectedWindow != 0;
    SV_LOG_INFO(isWindow ? QStringLiteral("Screen Capture: kScreenRecorderWindow")
                         : QStringLiteral("Screen Capture: kScreenRecorderDisplay"));
    if (isWindow) {
        SV_LOG_INFO(
            QStringLiteral("Screen Capture: Selected Window %1").arg(request.selectedWindow));
        if (!request.window || request.window->id != request.selectedWindow) {
            SV_LOG_INFO(
                QStringLiteral("Fallback to kScreenRecorderDisplay since window not found"));
            isWindow = false;
        }
    }
    if (isWindow) {
        const RecordingWindow& window = *request.window;
        plan.captureType = kScreenRecorderWindow;
        // Window frames are pixels already; points × scale gives them back.
        plan.streamWidth = window.frame.width();
        plan.streamHeight = window.frame.height();
        SV_LOG_INFO(
            QStringLiteral("Screen Capture: Selected Window Frame Size: %1 x %2 (scale: %3)")
                .arg(window.frame.width() / scale)
                .arg(window.frame.height() / scale)
                .arg(scale));
        if (request.windowContentsAvailable) {
            plan.grabWindow = window.id;
            plan.grabRect = QRect(QPoint(0, 0), window.frame.size());
        } else {
            // Only the part on the screen can be grabbed.
            plan.grabRect = clipped(window.frame, request.rootBounds);
            plan.streamWidth = plan.grabRect.width();
            plan.streamHeight = plan.grabRect.height();
        }
    } else {
        const RecordingDisplay& display = request.display;
        const double displayScale = display.scale > 0 ? display.scale : scale;
        const QSizeF points(display.frame.width() / displayScale,
                            display.frame.height() / displayScale);
        plan.streamWidth = static_cast<qint64>(points.width() * displayScale);
        plan.streamHeight = static_cast<qint64>(points.height() * displayScale);
        if (request.cropRect.isNull()) {
            plan.outputWidth = plan.streamWidth;
            plan.outputHeight = plan.streamHeight;
            plan.grabRect = display.frame;
            SV_LOG_INFO(QStringLiteral("Screen Capture: Recording full display: %1 x %2 (pps: %3)")
                            .arg(plan.outputWidth)
                            .arg(plan.outputHeight)
                            .arg(displayScale));
        } else {
            const QSizeF screen(request.cropScreenSize.width() > 0 ? request.cropScreenSize.width()
                                                                   : points.width(),
                                request.cropScreenSize.height() > 0
                                    ? request.cropScreenSize.height()
                                    : points.height());
            plan.cropFraction = cropFractionForArea(request.cropRect, screen);
            plan.outputWidth = static_cast<qint64>(request.cropRect.width() * displayScale);
            plan.outputHeight = static_cast<qint64>(request.cropRect.height() * displayScale);
            const QRectF& f = plan.cropFraction;
            const QRect area(display.frame.x() + qRound(f.x() * display.frame.width()),
                             display.frame.y() + qRound(f.y() * display.frame.height()),
                             qRound(f.width() * display.frame.width()),
                             qRound(f.height() * display.frame.height()));
            plan.grabRect = clipped(area, display.frame);
            SV_LOG_INFO(
                QStringLiteral("Screen Capture: Recording crop (%1, %2, %3, %4) -> output %5x%6")
                    .arg(f.x())
                    .arg(f.y())
                    .arg(f.width())
                    .arg(f.height())
                    .arg(plan.outputWidth)
                    .arg(plan.outputHeight));
        }
        if (request.scaleDownRetina && displayScale > 1 && request.cropRect.isNull()) {
            SV_LOG_INFO(QStringLiteral("Screen Capture: Determined Screen is retina"));
            plan.streamWidth = display.frame.width() / 2;
            plan.streamHeight = display.frame.height() / 2;
            plan.outputWidth = plan.streamWidth;
            plan.outputHeight = plan.streamHeight;
            SV_LOG_INFO(QStringLiteral("Screen Capture: Scaled Video Size: %1 x %2")
                            .arg(plan.streamWidth)
                            .arg(plan.streamHeight));
        }
    }
    if (plan.streamWidth > kMaximumStreamSide) {
        SV_LOG_INFO(QStringLiteral("Screen Capture: Invalid Width: %1").arg(plan.streamWidth));
        plan.streamWidth = 0;
    }
    if (plan.streamHeight > kMaximumStreamSide) {
        SV_LOG_INFO(QStringLiteral("Screen Capture: Invalid Height: %1").arg(plan.streamHeight));
        plan.streamHeight = 0;
    }
    if (plan.streamWidth <= 0 || plan.streamHeight <= 0 || plan.grabRect.isEmpty()) {
        SV_LOG_ERROR(QStringLiteral("Invalid capture dimensions: width=%1, height=%2")
                         .arg(plan.streamWidth)
                         .arg(plan.streamHeight));
        return invalidCaptureDimensionsError();
    }
    const qint64 width = plan.outputWidth > 0 ? plan.outputWidth : plan.streamWidth;
    const qint64 height = plan.outputHeight > 0 ? plan.outputHeight : plan.streamHeight;
    plan.outputWidth = evenSize(static_cast<double>(width));
    plan.outputHeight = evenSize(static_cast<double>(height));
    // At scale 1 the odd pixel is left out of the grab rather than the picture being resampled.
    if (plan.grabRect.width() == plan.outputWidth + 1)
        plan.grabRect.setWidth(static_cast<int>(plan.outputWidth));
    if (plan.grabRect.height() == plan.outputHeight + 1)
        plan.grabRect.setHeight(static_cast<int>(plan.outputHeight));
    return plan;
}

} // namespace sv
