// The Screen Capture page's pretty-screenshot sheet, its custom background image and its
// watermark controls and sheets.
#include "capture/PrettyScreenshot.h"
#include "platform/AtomicFile.h"
#include "platform/Dispatch.h"
#include "platform/FilePanel.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "settings/pages/ScreenshotsPageKeys.h"
#include "settings/pages/ScreenshotsTexts.h"
#include "settings/pages/SettingsScreenshotsViewController.h"
#include "store/services/WatermarkHelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>
#include <QUrl>

namespace sv {

namespace texts = screenshotstexts;
using namespace screenshotskeys;

namespace {

qint64 integerOr(const QString& key, qint64 fallback) {
    return plain().object(key).isValid() ? plain().integerForKey(key) : fallback;
}

// Writes `bytes` over `target` as one step; the old file stays when that fails.
Status replaceFileWith(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return makeError(QStringLiteral("SettingsScreenshots"), 1,
                         QStringLiteral("%1 cannot be read: %2").arg(source, in.errorString()));
    return writeFileAtomically(target, in.readAll(), 0600);
}

} // namespace

// ---- pretty sheet

void SettingsScreenshotsViewController::updatePrettyConfig() {
    const PrettySettings defaults;
    m_prettyConfig_padding = int(integerOr(kPadding, defaults.padding));
    m_prettyConfig_radius = int(integerOr(kRadius, defaults.radius));
    m_prettyConfig_shadow = int(integerOr(kPrettyShadow, defaults.shadow));
    changed();
}

void SettingsScreenshotsViewController::prettifyConfigureAction(QSizeF previewSize) {
    updatePrettyConfig();
    beginSheet(QStringLiteral("pretty"));
    updatePrettyConfigImage(previewSize);
}

void SettingsScreenshotsViewController::savePrettyConfig() {
    plain().setInteger(kRadius, m_prettyConfig_radius);
    plain().setInteger(kPrettyShadow, m_prettyConfig_shadow);
    plain().setInteger(kPadding, m_prettyConfig_padding);
    changed();
    updatePrettyConfigImage();
}

void SettingsScreenshotsViewController::prettifyConfigureActionClose() {
    endSheet();
}

void SettingsScreenshotsViewController::updatePrettyConfigImage(QSizeF previewSize) {
    if (!previewSize.isEmpty())
        m_previewSize = previewSize;
    const QSizeF size = m_previewSize;
    ++m_rendersPending;
    m_prettyConfig_progressVisible = true;
    Q_EMIT previewChanged();
    const auto render = m_services.renderPreview;
    std::weak_ptr<bool> alive = m_alive;
    // Renders are not cancelled: each one shows its result when it finishes.
    dispatch::global(dispatch::QoS::Default, [this, alive, render, size] {
        const QImage framed = render ? render(size) : QImage();
        dispatch::main([this, alive, framed] {
            if (alive.expired())
                return;
            m_prettyConfig_image = framed;
            m_prettyConfig_progressVisible = --m_rendersPending > 0;
            Q_EMIT previewChanged();
        });
    });
}

void SettingsScreenshotsViewController::selectBackgroundImage() {
    FilePanelRequest request;
    request.mode = FilePanelMode::Open;
    request.title = texts::selectBackgroundImage();
    request.startFolder = QDir::homePath();
    request.suffixes = {QStringLiteral("png"), QStringLiteral("jpg")};
    request.window = m_window;
    std::weak_ptr<bool> alive = m_alive;
    m_services.filePanel->present(request, [this, alive](const QString& chosen) {
        if (alive.expired() || chosen.isEmpty())
            return;
        SV_LOG_INFO(QStringLiteral("Background URL: %1").arg(chosen));
        if (!QFileInfo(chosen).isFile())
            return;
        const Result<QString> folder = paths::applicationFolder();
        if (!folder) {
            showAlert(QStringLiteral("prettyBackgroundNotSaved"), texts::backgroundNotSaved(),
                      folder.error().message, {texts::dismiss()});
            return;
        }
        const QString target =
            folder.value() + QStringLiteral("pretty-background.") + QFileInfo(chosen).suffix();
        if (QFileInfo::exists(target))
            SV_LOG_INFO(
                QStringLiteral("Replacing %1 because pretty background was changed").arg(target));
        // The copy replaces the old file in one step: a failure keeps it and the stored path.
        const Status copied = replaceFileWith(chosen, target);
        SV_LOG_INFO(QStringLiteral("Saving file to %1 %2")
                        .arg(target, copied ? QStringLiteral("(null)") : copied.error().message));
        if (!copied) {
            showAlert(QStringLiteral("prettyBackgroundNotSaved"), texts::backgroundNotSaved(),
                      copied.error().message, {texts::dismiss()});
            return;
        }
        plain().setString(kBackgroundCustom, target);
        m_background_alertVisible = false;
        changed();
    });
}

// ---- watermarks

void SettingsScreenshotsViewController::changeWatermark() {
    WatermarkHelper::setWatermarkType(
        watermarkTypeFromRawValue(m_popup_watermark).value_or(WatermarkType::none));
    updateWatermark();
    changed();
}

void SettingsScreenshotsViewController::updateWatermark() {
    const WatermarkType type = WatermarkHelper::watermarkType();
    m_popup_watermark = int(type);
    m_button_watermarkEnabled = type != WatermarkType::none;
    switch (type) {
    case WatermarkType::none:
        m_watermark_alertVisible = false;
        break;
    case WatermarkType::text:
        m_watermark_alertVisible = WatermarkHelper::watermarkText().value_or(QString()).isEmpty();
        break;
    case WatermarkType::image: {
        const std::optional<QUrl> url = WatermarkHelper::watermarkImage();
        m_watermark_alertVisible = !url || url->path().isEmpty();
        break;
    }
    }
}

void SettingsScreenshotsViewController::configureWatermark() {
    const WatermarkType type = WatermarkHelper::watermarkType();
    if (type == WatermarkType::none)
        return;
    const qint64 position = WatermarkHelper::watermarkTextPosition();
    m_watermark_position = position == 0 ? 0 : position == 1 ? 1 : 2;
    if (type == WatermarkType::text) {
        m_watermark_text_text = WatermarkHelper::watermarkText().value_or(QString());
        updateFontName();
        changed();
        beginSheet(QStringLiteral("watermarkText"));
    } else {
        updatePreviewImage();
        changed();
        beginSheet(QStringLiteral("watermarkImage"));
    }
}

void SettingsScreenshotsViewController::configureWatermarkTextPosition(int position) {
    m_watermark_position = position == 2 ? 2 : position == 1 ? 1 : 0;
    WatermarkHelper::setWatermarkTextPosition(m_watermark_position);
    changed();
}

namespace {

// The system font; without a GUI application (svtool, headless tests) only its stored name.
QFont systemFont() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    QFont font;
    font.setPointSizeF(WatermarkHelper::kDefaultFontSize);
    return font;
}

bool fontFamilyExists(const QString& family) {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
           QFontDatabase::families().contains(family);
}

} // namespace

void SettingsScreenshotsViewController::configureWatermarkFont() {
    const QFont system = systemFont();
    Q_EMIT fontPanelRequested(system.family(), system.pointSizeF());
}

void SettingsScreenshotsViewController::changeFont(const QString& family, double pointSize) {
    WatermarkHelper::setWatermarkFontName(family);
    WatermarkHelper::setWatermarkFontSize(pointSize);
    updateFontName();
    changed();
}

void SettingsScreenshotsViewController::updateFontName() {
    const QString name = WatermarkHelper::watermarkFontName();
    const double size = WatermarkHelper::watermarkFontSize();
    const bool known = fontFamilyExists(name);
    m_watermark_text_fontFamily = known ? name : systemFont().family();
    m_watermark_text_font = texts::fontDisplay(m_watermark_text_fontFamily, size);
}

void SettingsScreenshotsViewController::updatePreviewImage() {
    const std::optional<QUrl> url = WatermarkHelper::watermarkImage();
    const QString path = url ? url->toLocalFile() : QString();
    m_watermark_image_preview =
        !path.isEmpty() && QFileInfo::exists(path) ? QImage(path) : QImage();
}

void SettingsScreenshotsViewController::selectWatermarkImage() {
    FilePanelRequest request;
    request.mode = FilePanelMode::Open;
    request.title = texts::selectWatermarkImage();
    request.message = texts::selectWatermarkImageMessage();
    request.startFolder = QDir::homePath();
    request.suffixes = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")};
    request.window = m_window;
    std::weak_ptr<bool> alive = m_alive;
    m_services.filePanel->present(request, [this, alive](const QString& chosen) {
        if (alive.expired() || chosen.isEmpty())
            return;
        SV_LOG_INFO(QStringLiteral("Watermark Image URL: %1").arg(chosen));
        QImageReader reader(chosen);
        const QSize size = reader.size();
        if (!reader.canRead() || !size.isValid()) {
            showAlert(QStringLiteral("watermarkNotAnImage"), texts::notAnImage(), {},
                      {texts::dismiss()});
            return;
        }
        if (size.width() < kMinimumWatermarkSide || size.height() < kMinimumWatermarkSide) {
            showAlert(QStringLiteral("watermarkTooSmall"), texts::imageTooSmall(), {},
                      {texts::dismiss()});
            return;
        }
        const Result<QString> folder = paths::applicationFolder();
        const QString target = folder ? folder.value() + QStringLiteral("watermark") : QString();
        // The new image replaces the old one in one step: a failed copy keeps the old one.
        const Status copied = folder ? replaceFileWith(chosen, target) : Status(folder.error());
        if (!copied) {
            SV_LOG_ERROR(
                QStringLiteral("Failed to copy watermark image: %1").arg(copied.error().message));
            showAlert(QStringLiteral("watermarkNotSaved"), texts::imageNotSaved(),
                      copied.error().message, {texts::dismiss()});
            return;
        }
        WatermarkHelper::setWatermarkImage(QUrl::fromLocalFile(target));
        updatePreviewImage();
        updateWatermark();
        changed();
    });
}

void SettingsScreenshotsViewController::saveWatermark() {
    if (WatermarkHelper::watermarkType() == WatermarkType::text)
        WatermarkHelper::setWatermarkText(m_watermark_text_text);
    endSheet();
    updateWatermark();
    changed();
}

} // namespace sv
