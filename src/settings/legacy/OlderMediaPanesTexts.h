#pragma once

// The texts of the older settings window's uploads, screenshots and device panes and of the
// settings window's Mirror page.

#include "links/ShortenerSettings.h"

#include <QString>
#include <QStringList>

namespace sv::oldermediatexts {

// ---- uploads pane

// `randomizeFilenames`, item index = stored value.
inline QStringList randomizeItems() {
    return {QStringLiteral("Keep original filename"), QStringLiteral("Add random suffix"),
            QStringLiteral("Completely randomize"), QStringLiteral("Add timestamp suffix"),
            QStringLiteral("Use timestamp")};
}
inline QStringList zonePositionItems() {
    return {
        QStringLiteral("left-top"),  QStringLiteral("left-center"),  QStringLiteral("left-bottom"),
        QStringLiteral("right-top"), QStringLiteral("right-center"), QStringLiteral("right-bottom"),
        QStringLiteral("top-left"),  QStringLiteral("top-center"),   QStringLiteral("top-right")};
}
inline QStringList zoneSizeItems() {
    return {QStringLiteral("small"), QStringLiteral("large")};
}
// Google's former shortener by its domain, then the built-in service by its host name.
inline QStringList shortenerItems() {
    return {QStringLiteral("Do not shorten URL"), QStringLiteral("goo.gl"),
            QStringLiteral("Use ") + shortener::value(shortener::kTezloDefaultHost) +
                QStringLiteral(" shortener"),
            QStringLiteral("Use custom shortener")};
}
inline QStringList methodItems() {
    return {QStringLiteral("POST"), QStringLiteral("GET")};
}
// The random part's length beside the slider.
inline QString randomPartLength(qint64 length) {
    return QStringLiteral("(%1)").arg(length);
}
inline QString needHelp() {
    return QStringLiteral("Need help?");
}
inline QString learnMore() {
    return QStringLiteral("Learn more.");
}
inline QString parameterTip() {
    return QStringLiteral("Name of the parameter that is used to submit the original (long) URL");
}
inline QString endpointTip() {
    return QStringLiteral("URL to the API endpoint of your custom URL shortener");
}

inline QString markdownSwitch() {
    return QStringLiteral("Enable markdown conversion to HTML");
}
inline QString randomizeSelect() {
    return QStringLiteral("Randomize file names preferences");
}
inline QString urlShortener() {
    return QStringLiteral("URL shortener preferences");
}
inline QString cpyBeforeCompleteSwitch() {
    return QStringLiteral("Copy URL to clipboard before upload finishes");
}
inline QString askForConnectionSwitch() {
    return QStringLiteral("Ask for connection to use before every upload");
}
inline QString zoneSwitch() {
    return QStringLiteral("Enable Skyvessel Zone");
}
inline QString zoneSizeSelect() {
    return QStringLiteral("Select Zone Size");
}
inline QString zonePositionSelect() {
    return QStringLiteral("Select Zone Position");
}
inline QString hashSwitch() {
    return QStringLiteral("Append the file's integrity hash to the link");
}

// The pane's own labels.
inline QString markdownLabel() {
    return QStringLiteral("Convert Markdown files to HTML");
}
inline QString copyEarlyLabel() {
    return QStringLiteral("Copy the link before the upload finishes");
}
inline QString askConnectionLabel() {
    return QStringLiteral("Ask which connection to use for every upload");
}
inline QString zoneLabel() {
    return QStringLiteral("Drop zone at the screen's edge");
}
inline QString hashLabel() {
    return QStringLiteral("Append integrity hash to links");
}
inline QString filenamesLabel() {
    return QStringLiteral("File names:");
}
inline QString shortenerLabel() {
    return QStringLiteral("URL shortener:");
}
inline QString zoneSizeLabel() {
    return QStringLiteral("Size:");
}
inline QString zonePositionLabel() {
    return QStringLiteral("Position:");
}
inline QString configure() {
    return QStringLiteral("Configure…");
}
inline QString randomPanelTitle() {
    return QStringLiteral("Random part");
}
inline QString randomLengthLabel() {
    return QStringLiteral("Length of the random part:");
}
inline QString shortenerPanelTitle() {
    return QStringLiteral("Custom URL shortener");
}
inline QString endpointLabel() {
    return QStringLiteral("Endpoint:");
}
inline QString parameterLabel() {
    return QStringLiteral("URL parameter:");
}
inline QString methodLabel() {
    return QStringLiteral("Method:");
}
inline QString shortenerGuide() {
    return QStringLiteral("How to set up a custom shortener");
}
inline QString done() {
    return QStringLiteral("Done");
}

// ---- screenshots pane

// `annotate_app`, item index = id.
inline QStringList annotateItems() {
    return {QStringLiteral("Skyvessel"),    QStringLiteral("Image Viewer"),
            QStringLiteral("Skitch"),       QStringLiteral("Napkin"),
            QStringLiteral("Annotate"),     QStringLiteral("CleanShot")};
}
inline QStringList formatItems() {
    return {QStringLiteral("PNG"), QStringLiteral("JPG")};
}
inline QString captureScreen() {
    return QStringLiteral("Capture Screen Shot shortcut");
}
inline QString captureSelection() {
    return QStringLiteral("Capture Screen Shot selection shortcut");
}
inline QString captureAnnotate() {
    return QStringLiteral("Capture Screen Shot and annotate shortcut");
}
inline QString downscaleBtn() {
    return QStringLiteral("Downscale retina screenshots");
}
inline QString formatSwitch() {
    return QStringLiteral("Change Screenshot Image Format");
}
inline QString pathMissing() {
    return QStringLiteral(
        "The path has to be specified in order to upload screenshots automatically.");
}
inline QString unableToAccess() {
    return QStringLiteral("Unable to access directory.");
}
inline QString ok() {
    return QStringLiteral("OK");
}
// Why a chosen folder cannot be watched.
inline QString notAFolder(const QString& path) {
    return QStringLiteral("“%1” is not a folder.").arg(path);
}
inline QString notReadable(const QString& path) {
    return QStringLiteral("The folder “%1” cannot be read.").arg(path);
}
inline QString notStored(const QString& why) {
    return QStringLiteral("The folder could not be stored: %1").arg(why);
}

inline QString screenLabel() {
    return QStringLiteral("Capture screen:");
}
inline QString selectionLabel() {
    return QStringLiteral("Capture selection:");
}
inline QString annotateLabel() {
    return QStringLiteral("Capture and annotate:");
}
inline QString annotateAppLabel() {
    return QStringLiteral("Annotate with:");
}
inline QString formatLabel() {
    return QStringLiteral("Image format:");
}
inline QString downscaleLabel() {
    return QStringLiteral("Downscale Retina screenshots");
}
inline QString legacyModeButton() {
    return QStringLiteral("Legacy Mode…");
}
inline QString legacyModeNote() {
    return QStringLiteral("Upload screenshots that another tool saves to a folder.");
}
inline QString legacyPanelTitle() {
    return QStringLiteral("Legacy Mode");
}
inline QString uploadScreenshotsLabel() {
    return QStringLiteral("Upload new screenshots from the folder automatically");
}
inline QString removeScreenshotLabel() {
    return QStringLiteral("Delete screenshots after they were uploaded");
}
inline QString folderLabel() {
    return QStringLiteral("Screenshot folder:");
}
inline QString noFolder() {
    return QStringLiteral("No folder chosen");
}
inline QString browse() {
    return QStringLiteral("Browse…");
}
inline QString chooseFolderTitle() {
    return QStringLiteral("Choose the screenshot folder");
}
inline QString close() {
    return QStringLiteral("Close");
}

// ---- device pane and Mirror page

inline QString androidLabel() {
    return QStringLiteral("Android device screenshot:");
}
inline QString iosLabel() {
    return QStringLiteral("iOS device screenshot:");
}
inline QString androidShortcut() {
    return QStringLiteral("Android device screenshot shortcut");
}
inline QString iosShortcut() {
    return QStringLiteral("iOS device screenshot shortcut");
}
inline QString userGuide() {
    return QStringLiteral("How to set up device screenshots");
}
inline QString mirrorTitle() {
    return QStringLiteral("Mirror");
}
inline QString mirrorNote() {
    return QStringLiteral("Take a screenshot of a connected phone with a shortcut and upload it.");
}
inline QString androidHelp() {
    return QStringLiteral("Setting up Android devices");
}
inline QString iosHelp() {
    return QStringLiteral("Setting up iOS devices");
}

} // namespace sv::oldermediatexts
