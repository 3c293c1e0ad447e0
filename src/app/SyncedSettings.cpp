#include "app/SyncedSettings.h"

#include "platform/UserDefaults.h"

namespace sv::syncedsettings {

const QStringList& syncedSettingsKeys() {
    static const QStringList keys = {
        QStringLiteral("screenRecordingDefaults"), QStringLiteral("shortenerCustom"),
        QStringLiteral("pretty_background_color"), QStringLiteral("composeNoteShortcut"),
        QStringLiteral("shortener_5"), QStringLiteral("legacyScreenshot_enabled"),
        QStringLiteral("zoneSize"), QStringLiteral("selectedUnit"), QStringLiteral("tinyurl_domain"),
        QStringLiteral("showVideoEditor"), QStringLiteral("shortenerEndpoint"),
        QStringLiteral("enableDNDForRecording"), QStringLiteral("custom.url_parameter_name"),
        QStringLiteral("zonePosition"), QStringLiteral("randomizeFilenamesLength"),
        QStringLiteral("screenshot_floating"), QStringLiteral("showDockIcon"),
        QStringLiteral("microphoneGainLevel"), QStringLiteral("custom.url_parameter_type"),
        QStringLiteral("plaintextNotes"), QStringLiteral("pasteboardUploadShortcut"),
        QStringLiteral("mirrorWebcamVideo"), QStringLiteral("captureScreenShortcut"),
        QStringLiteral("markdown"), QStringLiteral("filenames"), QStringLiteral("kuttit_apikey"),
        QStringLiteral("dub_apikey"), QStringLiteral("LandingPageType"),
        QStringLiteral("prettifyImage_radius"), QStringLiteral("custom.endpoint"),
        QStringLiteral("screenshot_shadow"), QStringLiteral("prettifyImage_padding"),
        QStringLiteral("landingPage"), QStringLiteral("pretty_background"),
        QStringLiteral("custom.auth_parameter_name"), QStringLiteral("shortenerParameter"),
        QStringLiteral("prettifyImage_shadow"), QStringLiteral("screenshot_downscale"),
        QStringLiteral("shortenerHeader"), QStringLiteral("monochrome"), QStringLiteral("disableHelp"),
        QStringLiteral("appendFilehash"), QStringLiteral("rebrandly_domain"),
        QStringLiteral("custom.auth_parameter_type"), QStringLiteral("captureSelectionShortcut"),
        QStringLiteral("captureCountdownShortcut"), QStringLiteral("zoneAboveMenubar"),
        QStringLiteral("screenshot_format"), QStringLiteral("captureiOSShortcut"),
        QStringLiteral("shortener"), QStringLiteral("screenshot_copy_url"),
        QStringLiteral("custom.response_parameter_type"), QStringLiteral("tezlo_long"),
        QStringLiteral("copyBeforeComplete"), QStringLiteral("alwaysAskForConnection"),
        QStringLiteral("zone"), QStringLiteral("capturePrettyShortcut"), QStringLiteral("annotate_app"),
        QStringLiteral("shortenerTezlo"), QStringLiteral("landingPageDefaultDesign"),
        QStringLiteral("bitly_accesstoken"), QStringLiteral("omitLandingPage"),
        QStringLiteral("largeTypeShortenedUrlsOnScreen"), QStringLiteral("screenshot_copy"),
        QStringLiteral("captureAnnotateShortcut"), QStringLiteral("notifications"),
        QStringLiteral("screenRecordingShortcut"), QStringLiteral("rebrandly_apiKey"),
        QStringLiteral("tinyurl_apiKey"), QStringLiteral("shortenerMethod"),
        QStringLiteral("kuttit_domain"), QStringLiteral("dub_domain"), QStringLiteral("dub_slug"),
        QStringLiteral("dub_cloaking"), QStringLiteral("custom.auth_parameter_value"),
        QStringLiteral("bitly_domain"), QStringLiteral("legacyScreenshot_remove"),
        QStringLiteral("randomizeFilenames"), QStringLiteral("composeNoteShortcut"),
        QStringLiteral("importFromDeviceShortcut"), QStringLiteral("captureWindowShortcut"),
        QStringLiteral("captureAndroidShortcut"), QStringLiteral("useFfmpegToConvert"),
        QStringLiteral("custom.response_parameter_name"), QStringLiteral("shortio_accesstoken"),
        QStringLiteral("shortio_domain"), QStringLiteral("opt_in_app_improvements"),
        QStringLiteral("readQrcodeFromClipboardShortcut"), QStringLiteral("showHistoryWindowShortcut"),
        QStringLiteral("custom.additional"), QStringLiteral("codeHighlightPreview"),
        QStringLiteral("screenshot_watermark_text"), QStringLiteral("screenshot_watermark"),
        QStringLiteral("filenameCaptureConfig"), QStringLiteral("filenameConfig"),
        QStringLiteral("screenRecordingScaleDownRetina"), QStringLiteral("debug_keepScreenshotAsIs"),
    };
    return keys;
}

const QStringList& encryptedSyncedSettingsKeys() {
    static const QStringList keys = {
        // Shortener credentials and domains.
        QStringLiteral("bitly_accesstoken"), QStringLiteral("bitly_domain"),
        QStringLiteral("rebrandly_apiKey"), QStringLiteral("rebrandly_domain"),
        QStringLiteral("shortio_accesstoken"), QStringLiteral("shortio_domain"),
        QStringLiteral("kuttit_apikey"), QStringLiteral("kuttit_domain"),
        QStringLiteral("tinyurl_apiKey"), QStringLiteral("tinyurl_domain"),
        QStringLiteral("dub_apikey"), QStringLiteral("dub_domain"), QStringLiteral("dub_slug"),
        QStringLiteral("dub_cloaking"), QStringLiteral("custom.auth_parameter_value"),
        // The simple custom shortener and the older shortener switches.
        QStringLiteral("shortenerEndpoint"), QStringLiteral("shortenerParameter"),
        QStringLiteral("shortenerMethod"), QStringLiteral("shortenerHeader"),
        QStringLiteral("shortener"), QStringLiteral("shortenerCustom"),
        QStringLiteral("shortenerTezlo"),
        // Uploads.
        QStringLiteral("alwaysAskForConnection"), QStringLiteral("copyBeforeComplete"),
        QStringLiteral("markdown"), QStringLiteral("omitLandingPage"),
        QStringLiteral("landingPage"), QStringLiteral("landingPageDefaultDesign"),
        QStringLiteral("randomizeFilenames"), QStringLiteral("randomizeFilenamesLength"),
        QStringLiteral("notifications"),
        // Screenshots.
        QStringLiteral("annotate_app"), QStringLiteral("screenshot_format"),
        QStringLiteral("screenshot_shadow"), QStringLiteral("screenshot_floating"),
        QStringLiteral("screenshot_downscale"), QStringLiteral("screenshot_copy"),
        QStringLiteral("screenshot_copy_url"), QStringLiteral("legacyScreenshot_enabled"),
        QStringLiteral("legacyScreenshot_remove"),
        // The older general page.
        QStringLiteral("filenames"), QStringLiteral("monochrome"),
    };
    return keys;
}

bool isEncrypted(const QString& key) {
    return encryptedSyncedSettingsKeys().contains(key);
}

const QStringList& secretSyncedSettingsKeys() {
    static const QStringList keys = {
        QStringLiteral("bitly_accesstoken"), QStringLiteral("rebrandly_apiKey"),
        QStringLiteral("tinyurl_apiKey"),    QStringLiteral("shortio_accesstoken"),
        QStringLiteral("kuttit_apikey"),     QStringLiteral("dub_apikey"),
        QStringLiteral("custom.auth_parameter_value"),
    };
    return keys;
}

bool holdsSecret(const QString& key) {
    return secretSyncedSettingsKeys().contains(key);
}

Dict syncedSettings() {
    const Dict all = UserDefaults::standard().dictionaryRepresentation();
    Dict out;
    for (const QString& key : syncedSettingsKeys()) {
        const auto it = all.constFind(key);
        if (it != all.cend())
            out.insert(key, it.value());
    }
    return out;
}

} // namespace sv::syncedsettings
