#pragma once

// The user-defaults keys of the annotation editor. Every one begins with "annotation2_".

#include <QString>

namespace sv::SettingsKeys {

// The drawing tools, the text tool and the numbered markers (loaded and saved by ToolDefaults.h).
inline const QString lastLineWidth = QStringLiteral("annotation2_lastLineWidth");
inline const QString lastLineColor = QStringLiteral("annotation2_lastLineColor");
inline const QString lastFillColor = QStringLiteral("annotation2_lastFillColor");
inline const QString lastFill = QStringLiteral("annotation2_lastFill");
inline const QString lastBlur = QStringLiteral("annotation2_lastBlur");
inline const QString lastPixelation = QStringLiteral("annotation2_lastPixelation");
inline const QString lastStamp = QStringLiteral("annotation2_lastStamp");
inline const QString lastShadow = QStringLiteral("annotation2_lastShadow");
inline const QString lastHasBorder = QStringLiteral("annotation2_lastHasBorder");
inline const QString showsArrowhead = QStringLiteral("annotation2_showsArrowhead");
inline const QString showsRectangleCross = QStringLiteral("annotation2_showsRectangleCross");
inline const QString textFontFamily = QStringLiteral("annotation2_text_fontFamily");
inline const QString textFontSize = QStringLiteral("annotation2_text_fontSize");
inline const QString textFontBold = QStringLiteral("annotation2_text_fontBold");
inline const QString textFontItalic = QStringLiteral("annotation2_text_fontItalic");
inline const QString textAlignment = QStringLiteral("annotation2_text_alignment");
inline const QString enumFillColor = QStringLiteral("annotation2_enum_fillColor");

// The editor's other keys.
inline const QString lastTool = QStringLiteral("annotation2_lastTool");
inline const QString tailArrowhead = QStringLiteral("annotation2_tailArrowhead");
inline const QString tipArrowhead = QStringLiteral("annotation2_tipArrowhead");
inline const QString textFontUnderline = QStringLiteral("annotation2_textFontUnderline");
inline const QString textVerticalAlignment = QStringLiteral("annotation2_textVerticalAlignment");
inline const QString textBackgroundEnabled = QStringLiteral("annotation2_textBackgroundEnabled");
inline const QString textBackgroundColor = QStringLiteral("annotation2_textBackgroundColor");
inline const QString highlightShape = QStringLiteral("annotation2_highlightShape");
inline const QString imageOpacity = QStringLiteral("annotation2_imageOpacity");
inline const QString imageClipShape = QStringLiteral("annotation2_imageClipShape");
inline const QString lastMagnification = QStringLiteral("annotation2_lastMagnification");
inline const QString markerColor = QStringLiteral("annotation2_markerColor");
inline const QString highlightDim = QStringLiteral("annotation2_highlightDim");
inline const QString introVisible = QStringLiteral("annotation2_intro_visible");
inline const QString snappingEnabled = QStringLiteral("annotation2_snapping_enabled");
inline const QString backgroundPadding = QStringLiteral("annotation2_background_padding");
inline const QString backgroundRadius = QStringLiteral("annotation2_background_radius");
inline const QString backgroundInnerRadius = QStringLiteral("annotation2_background_inner_radius");
inline const QString backgroundLast = QStringLiteral("annotation2_background_last");
inline const QString customBackgroundColor = QStringLiteral("annotation2_custom_background_color");
inline const QString customWallpaperURL = QStringLiteral("annotation2_custom_wallpaper_url");
inline const QString autoRedactMatchOptions = QStringLiteral("annotation2_autoRedactMatchOptions");
inline const QString autoRedactCustomRules = QStringLiteral("annotation2_autoRedactCustomRules");

} // namespace sv::SettingsKeys
