#pragma once

// The texts of the inspector's backdrop section, crop panel and layers panel.

#include "annotation/model/Enumerations.h"

#include <QString>

namespace sv::paneltexts {

// Backdrop.
inline const char* const gradient = "Gradient";
inline const char* const wallpaper = "Wallpaper";
inline const char* const color = "Color";
inline const char* const padding = "Padding";
inline const char* const cornerRadius = "Corner Radius";
inline const char* const innerRadius = "Inner Radius";
inline const char* const addWallpaperHelp = "Add a custom wallpaper";
inline const char* const addColorHelp = "Add a custom color";
inline const char* const removeCustomWallpaper = "Remove Custom Wallpaper";
inline const char* const chooseWallpaperTitle = "Choose a wallpaper";
inline const char* const cannotStoreWallpaperIdentifier = "annotation.wallpaper.store";
inline QString cannotStoreWallpaper(const QString& reason) {
    return QStringLiteral("Cannot store the wallpaper: ") + reason;
}
// The picture types the wallpaper panel offers.
inline QStringList wallpaperSuffixes() {
    return {QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
            QStringLiteral("heic"), QStringLiteral("gif"),  QStringLiteral("bmp"),
            QStringLiteral("tif"),  QStringLiteral("tiff"), QStringLiteral("webp")};
}

// Crop.
inline const char* const ratio = "Ratio";
inline const char* const width = "Width";
inline const char* const height = "Height";
inline const char* const pixels = "px";
inline const char* const cropImage = "Crop Image";
inline const char* const reset = "Reset";

// Layers.
inline const char* const layers = "Layers";
inline const char* const deleteAllHelp = "Delete all annotations";
inline const char* const layersCaption = "Top draws in front. Click a row to select.";
inline const char* const hideLayer = "Hide layer";
inline const char* const showLayer = "Show layer";
inline const char* const bringForward = "Bring forward";
inline const char* const sendBackward = "Send backward";
inline const char* const deleteLayer = "Delete layer";
inline const char* const textTitle = "Text";
inline const char* const enumerationTitle = "Enumeration ";
inline const char* const ellipsis = "\u2026";

} // namespace sv::paneltexts
