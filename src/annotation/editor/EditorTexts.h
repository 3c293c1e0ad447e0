#pragma once

// The texts of the annotation editor's window: its title, the tool bar's help texts and labels.

#include "annotation/model/Enumerations.h"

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

// The hover help of each tool button; the keys are those the texts have always named.
inline QString toolHelpText(Tool tool) {
    switch (tool) {
    case Tool::pointer:
        return QStringLiteral("Select an object, esc");
    case Tool::crop:
        return QStringLiteral("Crop the image");
    case Tool::blur:
        return QStringLiteral("Apply a blur, Ctrl+1");
    case Tool::pixelate:
        return QStringLiteral("Pixelate the image, Ctrl+2");
    case Tool::text:
        return QStringLiteral("Add text, Ctrl+3");
    case Tool::enumeration:
        return QStringLiteral("Add numbered marker");
    case Tool::stamp:
        return QStringLiteral("Add a stamp, Ctrl+4");
    case Tool::rectangle:
        return QStringLiteral("Draw a rectangle, Ctrl+5");
    case Tool::circle:
        return QStringLiteral("Draw a circle, Ctrl+6");
    case Tool::arrow:
        return QStringLiteral("Draw an arrow, Ctrl+7");
    case Tool::pen:
        return QStringLiteral("Draw with a pen, Ctrl+8");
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

} // namespace sv::editortexts
