#pragma once

// The texts of the older annotation window: the tool bar, the tools' hints, the panels and the
// failure alerts.

#include <QString>
#include <QStringList>

namespace sv::legacyannotationtexts {

inline QString upload() {
    return QStringLiteral("Upload");
}
inline QString crop() {
    return QStringLiteral("Crop");
}
// The tool control's segments, in segment order (0 is the pointer).
inline QStringList toolSegments() {
    return {QStringLiteral("Pointer"),   QStringLiteral("Text"), QStringLiteral("Arrow"),
            QStringLiteral("Rectangle"), QStringLiteral("Oval"), QStringLiteral("Blur"),
            QStringLiteral("Pixelate")};
}
inline QString cursorHint() {
    return QStringLiteral("Drag the picture out to use it elsewhere.");
}
inline QString cropHint() {
    return QStringLiteral("Select the area to keep, then crop.");
}
inline QString cropSelection() {
    return QStringLiteral("Crop to Selection");
}
inline QString strokeWidth() {
    return QStringLiteral("Line width:");
}
inline QString changeFont() {
    return QStringLiteral("Font…");
}
inline QString blurHint() {
    return QStringLiteral("Drag to cover an area; click an area to remove it.");
}
inline QString loading() {
    return QStringLiteral("Loading…");
}
inline QString textPromptTitle() {
    return QStringLiteral("Text");
}
inline QString textPrompt() {
    return QStringLiteral("Text to place:");
}

// The sample picture `--show annotation-legacy` opens on.
inline QString sampleName() {
    return QStringLiteral("Sample.png");
}
inline QStringList sampleLines() {
    return {QStringLiteral("4111 1111 1111 1111"),
            QStringLiteral("The quick brown fox jumps over the lazy dog")};
}

inline QString saveTitle() {
    return QStringLiteral("Save Screenshot");
}

inline QString noImageTitle() {
    return QStringLiteral("The annotated picture could not be made.");
}
inline QString noImageText() {
    return QStringLiteral("Nothing was saved or uploaded.");
}
inline QString saveFailedTitle() {
    return QStringLiteral("The screenshot could not be saved.");
}
inline QString uploadFailedTitle() {
    return QStringLiteral("The annotated screenshot could not be uploaded.");
}
inline QString uploadFailedText() {
    return QStringLiteral("The annotated picture could not be written for the upload. Nothing "
                          "was uploaded; your changes are still in the window.");
}

} // namespace sv::legacyannotationtexts
