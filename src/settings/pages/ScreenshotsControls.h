#pragma once

// The names of the Screen Capture page's controls: the properties of its model that its widget
// binds, and the suffixes of their companions (NAMEEnabled, NAMEVisible, NAMEItems, NAMEToolTip).

#include <QString>

namespace sv::screenshotscontrols {

inline const QString enabledSuffix = QStringLiteral("Enabled");
inline const QString itemsSuffix = QStringLiteral("Items");
inline const QString toolTipSuffix = QStringLiteral("ToolTip");
inline const QString visibleSuffix = QStringLiteral("Visible");
inline const QString background_alert = QStringLiteral("background_alert");
inline const QString background_color = QStringLiteral("background_color");
inline const QString button_background = QStringLiteral("button_background");
inline const QString button_configure_ai = QStringLiteral("button_configure_ai");
inline const QString button_copy = QStringLiteral("button_copy");
inline const QString button_copy_width = QStringLiteral("button_copy_width");
inline const QString button_ffmpeg = QStringLiteral("button_ffmpeg");
inline const QString button_floating = QStringLiteral("button_floating");
inline const QString button_hideSkyvessel = QStringLiteral("button_hideSkyvessel");
inline const QString button_hqScreenshot = QStringLiteral("button_hqScreenshot");
inline const QString button_hqgif = QStringLiteral("button_hqgif");
inline const QString button_mirrored = QStringLiteral("button_mirrored");
inline const QString button_openai = QStringLiteral("button_openai");
inline const QString button_openai_description = QStringLiteral("button_openai_description");
inline const QString button_prettify_configure = QStringLiteral("button_prettify_configure");
inline const QString button_retina = QStringLiteral("button_retina");
inline const QString button_retina2 = QStringLiteral("button_retina2");
inline const QString button_screenshotCopyToClipboard =
    QStringLiteral("button_screenshotCopyToClipboard");
inline const QString button_shadow = QStringLiteral("button_shadow");
inline const QString button_videoeditor = QStringLiteral("button_videoeditor");
inline const QString button_watermark = QStringLiteral("button_watermark");
inline const QString check_dnd = QStringLiteral("check_dnd");
inline const QString image_copy = QStringLiteral("image_copy");
inline const QString openai_apikey = QStringLiteral("openai_apikey");
inline const QString openai_detail = QStringLiteral("openai_detail");
inline const QString openai_loading = QStringLiteral("openai_loading");
inline const QString openai_saveButton = QStringLiteral("openai_saveButton");
inline const QString popup_ai = QStringLiteral("popup_ai");
inline const QString popup_annotate = QStringLiteral("popup_annotate");
inline const QString popup_background = QStringLiteral("popup_background");
inline const QString popup_floatingSize = QStringLiteral("popup_floatingSize");
inline const QString popup_format = QStringLiteral("popup_format");
inline const QString popup_hideFloating = QStringLiteral("popup_hideFloating");
inline const QString popup_watermark = QStringLiteral("popup_watermark");
inline const QString prettyConfig_image = QStringLiteral("prettyConfig_image");
inline const QString prettyConfig_padding = QStringLiteral("prettyConfig_padding");
inline const QString prettyConfig_progressVisible = QStringLiteral("prettyConfig_progressVisible");
inline const QString prettyConfig_radius = QStringLiteral("prettyConfig_radius");
inline const QString prettyConfig_shadow = QStringLiteral("prettyConfig_shadow");
inline const QString screenshot_copy = QStringLiteral("screenshot_copy");
inline const QString toggle_expert = QStringLiteral("toggle_expert");
inline const QString watermark_alert = QStringLiteral("watermark_alert");
inline const QString watermark_image_positionPrefix = QStringLiteral("watermark_image_position_");
inline const QString watermark_image_preview = QStringLiteral("watermark_image_preview");
inline const QString watermark_position = QStringLiteral("watermark_position");
inline const QString watermark_text_font = QStringLiteral("watermark_text_font");
inline const QString watermark_text_fontFamily = QStringLiteral("watermark_text_fontFamily");
inline const QString watermark_text_positionPrefix = QStringLiteral("watermark_text_position_");
inline const QString watermark_text_text = QStringLiteral("watermark_text_text");
inline const QString microphoneSelect = QStringLiteral("microphoneSelect");
inline const QString microphoneGainSelect = QStringLiteral("microphoneGainSelect");
inline const QString webcamSelect = QStringLiteral("webcamSelect");
inline const QString qualitySelect = QStringLiteral("qualitySelect");
inline const QString scrollViewHeight = QStringLiteral("scrollViewHeight");
inline const QString scrollViewElastic = QStringLiteral("scrollViewElastic");
inline const QString gainToolTip = QStringLiteral("gainToolTip");
inline const QString sheet = QStringLiteral("sheet");

} // namespace sv::screenshotscontrols
