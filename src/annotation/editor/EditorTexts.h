#pragma once

// The texts of the annotation editor's window: its title, the tool bar's help texts and labels.

#include "annotation/model/Enumerations.h"

#include <QSize>
#include <QString>

namespace sv::editortexts {

inline QString windowTitle(const QString& filename) {
    return QStringLiteral("Annotate ") + filename;
}
inline const char* const upload = "Upload";
// The picture of an editor opened by name for a look.
inline QString sampleFilename() {
    return QStringLiteral("Sample.png");
}
inline const char* const uploadHelp = "Ctrl+U";
inline const char* const cropDisabledByBackdrop = "Remove the background before cropping.";

// The key that selects a tool, in the form the help texts show ("Ctrl+4"); empty for the tools
// no key selects. The shortcuts and the help texts both read it, so a help text names the key
// that works.
inline QString toolShortcut(Tool tool) {
    switch (tool) {
    case Tool::blur:
        return QStringLiteral("Ctrl+1");
    case Tool::pixelate:
        return QStringLiteral("Ctrl+2");
    case Tool::text:
        return QStringLiteral("Ctrl+3");
    case Tool::enumeration:
        return QStringLiteral("Ctrl+4");
    case Tool::stamp:
        return QStringLiteral("Ctrl+5");
    case Tool::rectangle:
        return QStringLiteral("Ctrl+6");
    case Tool::circle:
        return QStringLiteral("Ctrl+7");
    case Tool::arrow:
        return QStringLiteral("Ctrl+8");
    case Tool::pen:
        return QStringLiteral("Ctrl+9");
    default:
        return {};
    }
}

// The words of each tool button's hover help, before its key.
inline QString toolHelpWords(Tool tool) {
    switch (tool) {
    case Tool::pointer:
        return QStringLiteral("Select an object");
    case Tool::crop:
        return QStringLiteral("Crop the image");
    case Tool::blur:
        return QStringLiteral("Apply a blur");
    case Tool::pixelate:
        return QStringLiteral("Pixelate the image");
    case Tool::text:
        return QStringLiteral("Add text");
    case Tool::enumeration:
        return QStringLiteral("Add numbered marker");
    case Tool::stamp:
        return QStringLiteral("Add a stamp");
    case Tool::rectangle:
        return QStringLiteral("Draw a rectangle");
    case Tool::circle:
        return QStringLiteral("Draw a circle");
    case Tool::arrow:
        return QStringLiteral("Draw an arrow");
    case Tool::pen:
        return QStringLiteral("Draw with a pen");
    case Tool::marker:
        return QStringLiteral("Highlight with a marker");
    case Tool::highlight:
        return QStringLiteral("Spotlight an area");
    case Tool::magnify:
        return QStringLiteral("Magnify the image");
    case Tool::image:
        return QStringLiteral("Place an image");
    case Tool::background:
        return QStringLiteral("Add a background");
    }
    return {};
}

// The hover help of a tool button: its words and the key that selects it.
inline QString toolHelpText(Tool tool) {
    if (tool == Tool::pointer)
        return toolHelpWords(tool) + QStringLiteral(", esc");
    const QString key = toolShortcut(tool);
    return key.isEmpty() ? toolHelpWords(tool) : toolHelpWords(tool) + QStringLiteral(", ") + key;
}

// The zoom bar.
inline const char* const zoomMenuTitle = "Zoom";
inline const char* const fitHelp = "Fit to canvas";
inline const char* const actualSizeHelp = "100%, Ctrl+0";
inline const char* const zoomInHelp = "Zoon In, Ctrl++";
inline const char* const zoomOutHelp = "Zoom Out, Ctrl+-";
inline const char* const snappingOnHelp =
    "Snapping on \u2014 click to disable. Hold Ctrl while dragging to bypass temporarily.";
inline const char* const snappingOffHelp = "Snapping off \u2014 click to enable.";
// The zoom menu's item of a zoom of its own: the whole per cent, cut towards zero.
inline QString customZoomItem(qint64 percent) {
    return QString::number(percent) + QStringLiteral("%");
}

// The canvas's menu and the picture it inserts.
inline const char* const insertImage = "Insert Image\u2026";
inline const char* const pasteImage = "Paste Image";
inline const char* const chooseImageMessage = "Choose an image to add as an annotation";
inline const char* const chooseImageTitle = "Insert Image";
inline const char* const imageTooLargeTitle = "Unable to add the image";
inline QString imageTooLargeText(QSize size, int limit) {
    return QStringLiteral("The image is %1 \u00d7 %2 pixels. Images wider or taller than %3 "
                          "pixels cannot be added to an annotation.")
        .arg(size.width())
        .arg(size.height())
        .arg(limit);
}
inline const char* const imageTooLargeIdentifier = "annotation-image-too-large";

} // namespace sv::editortexts

// The symbols of the zoom bar's buttons.
namespace sv::editorsymbols {
inline const char* const fit = "square.arrowtriangle.4.outward";
inline const char* const actualSize = "arrow.up.left.and.down.right.magnifyingglass";
inline const char* const zoomIn = "plus.magnifyingglass";
inline const char* const zoomOut = "minus.magnifyingglass";
inline const char* const snappingOn = "squareshape.split.2x2";
inline const char* const snappingOff = "squareshape.split.2x2.dotted.inside";
} // namespace sv::editorsymbols
