#pragma once

// The texts of the Screen Capture page, its pretty-screenshot, watermark and OpenAI key sheets,
// and their alerts.

#include <QString>
#include <QStringList>

namespace sv::screenshotstexts {

// ---- popups
inline QString annotateBuiltIn() {
    return QStringLiteral("Skyvessel 6");
}
inline QString annotateDefaultApplication() {
    return QStringLiteral("Default application");
}
inline QString annotateLegacyBuiltIn() {
    return QStringLiteral("Skyvessel (legacy)");
}
inline QString annotateNotSetUp() {
    return QStringLiteral("Not set up");
}
inline QStringList formats() {
    return {QStringLiteral("PNG"), QStringLiteral("JPG")};
}
inline QStringList backgrounds() {
    return {QStringLiteral("Gradient"), QStringLiteral("Wallpaper"), QStringLiteral("Custom Image"),
            QStringLiteral("Solid Color")};
}
inline QStringList watermarks() {
    return {QStringLiteral("None"), QStringLiteral("Text"), QStringLiteral("Image")};
}
inline QStringList hideFloating() {
    return {QStringLiteral("Never"),     QStringLiteral("After 5s"), QStringLiteral("After 10s"),
            QStringLiteral("After 30s"), QStringLiteral("After 1m"), QStringLiteral("After 5m")};
}
inline QStringList floatingSizes() {
    return {QStringLiteral("small"), QStringLiteral("large")};
}
inline QStringList aiProviders() {
    return {QStringLiteral("Disabled"), QStringLiteral("Skyvessel 6"), QStringLiteral("OpenAI")};
}
inline QStringList aiDetails() {
    return {QStringLiteral("Low"), QStringLiteral("High")};
}
inline QStringList gains() {
    return {QStringLiteral("50 %"), QStringLiteral("75 %"), QStringLiteral("100 % (unchanged)"),
            QStringLiteral("125 %"), QStringLiteral("150 %")};
}
// The conversion's meaning of each index.
inline QStringList qualities() {
    return {QStringLiteral("Highest quality"), QStringLiteral("Full HD (fits 1920 × 1080)"),
            QStringLiteral("HD (fits 1280 × 720)"),
            QStringLiteral("Original streams (no re-encoding)")};
}

// ---- labels of the page
inline QString screenshotsSection() {
    return QStringLiteral("Screenshots");
}
inline QString recordingsSection() {
    return QStringLiteral("Screen Recordings");
}
inline QString annotateLabel() {
    return QStringLiteral("Annotate with:");
}
inline QString formatLabel() {
    return QStringLiteral("File format:");
}
inline QString retina() {
    return QStringLiteral("Downscale screenshots from retina screens");
}
inline QString hqScreenshot() {
    return QStringLiteral("Keep screenshots exactly as captured");
}
inline QString shadow() {
    return QStringLiteral("Capture windows without shadow");
}
inline QString floating() {
    return QStringLiteral("Show captures in a floating window");
}
inline QString copyToClipboard() {
    return QStringLiteral("Copy floating captures to the clipboard");
}
inline QString floatingSizeLabel() {
    return QStringLiteral("Floating window size:");
}
inline QString hideFloatingLabel() {
    return QStringLiteral("Hide floating captures:");
}
inline QString copyFolder() {
    return QStringLiteral("Keep a copy of uploads in a folder");
}
inline QString backgroundLabel() {
    return QStringLiteral("Pretty screenshot background:");
}
inline QString chooseImage() {
    return QStringLiteral("Choose…");
}
inline QString configure() {
    return QStringLiteral("Configure…");
}
inline QString watermarkLabel() {
    return QStringLiteral("Watermark:");
}
inline QString aiLabel() {
    return QStringLiteral("AI file names:");
}
inline QString openAINames() {
    return QStringLiteral("OpenAI file names are on");
}
inline QString retina2() {
    return QStringLiteral("Downscale screen recordings from retina screens");
}
inline QString ffmpeg() {
    return QStringLiteral("Convert recordings with FFmpeg");
}
inline QString hqGif() {
    return QStringLiteral("High-quality GIF conversion");
}
inline QString qualityLabel() {
    return QStringLiteral("Export quality:");
}
inline QString microphoneLabel() {
    return QStringLiteral("Microphone:");
}
inline QString gainLabel() {
    return QStringLiteral("Microphone gain:");
}
inline QString webcamLabel() {
    return QStringLiteral("Webcam:");
}
inline QString mirrored() {
    return QStringLiteral("Mirror webcam image");
}
inline QString hideSkyvessel() {
    return QStringLiteral("Hide Skyvessel's windows from recordings");
}
inline QString dnd() {
    return QStringLiteral("Do Not Disturb while recording");
}
inline QString videoEditor() {
    return QStringLiteral("Open the trim editor after a recording");
}
inline QString expert() {
    return QStringLiteral("Show all settings");
}
inline QString help() {
    return QStringLiteral("Help");
}
inline QString helpMark() {
    return QStringLiteral("?");
}
inline QString noDevice() {
    return QStringLiteral("No device found");
}
inline QString ellipsis() {
    return QStringLiteral("…");
}

// ---- tool tips and accessible names
inline QString gainToolTip() {
    return QStringLiteral("Microphone Volume Gain");
}
inline QString prettifyToolTip() {
    return QStringLiteral("Configure Pretty Screenshot");
}
inline QString mirroredLabel() {
    return QStringLiteral("Mirror video image if supported");
}
inline QString retinaLabel() {
    return QStringLiteral("Downscale screenshots from retina screens");
}
inline QString retina2ToolTip() {
    return QStringLiteral("Downscale screen recordings from retina screens");
}
inline QString formatAccessible() {
    return QStringLiteral("Change screenshot format between PNG and JPG");
}
inline QString backgroundAccessible() {
    return QStringLiteral("Change background for pretty screenshots");
}
inline QString annotateAccessible() {
    return QStringLiteral("Select app to annotate screenshot");
}
inline QString hideFloatingToolTip() {
    return QStringLiteral("Automatically hide floating captures after a timeout");
}
inline QString ffmpegAccessible() {
    return QStringLiteral("Use FFmpeg for screen recording conversion");
}
inline QString hideSkyvesselAccessible() {
    return QStringLiteral("Hide Skyvessel's windows from screen recordings");
}
inline QString hideSkyvesselX11() {
    return QStringLiteral(
        "The X11 screen grab cannot leave Skyvessel's windows out of a recording.");
}
inline QString dndAccessible() {
    return QStringLiteral("Enable Do Not Disturb for screen recordings");
}
inline QString dndUnavailable() {
    return QStringLiteral("This desktop offers no Do Not Disturb switch that Skyvessel can use.");
}
inline QString videoEditorToolTip() {
    return QStringLiteral("Show video editor for screen recordings");
}
inline QString backgroundAlert() {
    return QStringLiteral("No image selected yet.");
}
inline QString qualityToolTip() {
    return QStringLiteral("Quality of screen recording video export when not using FFmpeg");
}
inline QString openAIToolTip() {
    return QStringLiteral("Use AI generated screen shot filenames");
}
inline QString watermarkToolTip() {
    return QStringLiteral("Select screenshot watermark");
}
inline QString watermarkConfigureToolTip() {
    return QStringLiteral("Configure screenshot watermark");
}
inline QString watermarkAlert() {
    return QStringLiteral("No watermark configured yet");
}
inline QString hqScreenshotToolTip() {
    return QStringLiteral("Always capture highest quality screen shot");
}
inline QString copyToClipboardToolTip() {
    return QStringLiteral("Copy screen shot to clipboard after capturing");
}
inline QString copyFolderAlert() {
    return QStringLiteral(
        "The folder to save screenshots in is not specified or not accessible to Skyvessel.");
}

// ---- the folder for copies
inline QString folderUnreachable() {
    return QStringLiteral(
        "Skyvessel is unable to access directory. The log file might contain more information "
        "for support.");
}

// ---- ffmpeg
inline QString ffmpegQuarantined() {
    return QStringLiteral("FFmpeg is installed, but still quarantined.");
}
inline QString ffmpegQuarantinedText(const QString& path) {
    return QStringLiteral(
               "In order to upload screen recordings as GIF file or to use faster video "
               "conversion, please remove the quarantine attribute from the FFmpeg binary (%1). "
               "Check out the User Guide to learn how to do so.")
        .arg(path);
}
inline QString ffmpegMissing() {
    return QStringLiteral("FFmpeg is not installed. Do you want to install it now?");
}
inline QString ffmpegMissingText() {
    return QStringLiteral(
        "Skyvessel can download and install FFmpeg automatically. Alternatively, you can "
        "manually install FFmpeg on your computer.");
}
inline QString installAutomatically() {
    return QStringLiteral("Install automatically…");
}
inline QString installManually() {
    return QStringLiteral("Install manually…");
}
inline QString ffmpegManual() {
    return QStringLiteral(
        "To manually install FFmpeg with your distribution's packages, just type\n\nsudo apt "
        "install ffmpeg\n\n in your Terminal.");
}
inline QString ffmpegManualText() {
    return QStringLiteral(
        "If you are unfamiliar with the package manager, either use the automatic installation "
        "of FFmpeg or check out the User Guide.");
}
inline QString learnMore() {
    return QStringLiteral("Learn more...");
}
inline QString close() {
    return QStringLiteral("Close");
}
inline QString cancel() {
    return QStringLiteral("Cancel");
}
inline QString ok() {
    return QStringLiteral("OK");
}
inline QString dismiss() {
    return QStringLiteral("Dismiss");
}

// ---- pretty sheet
inline QString prettyTitle() {
    return QStringLiteral("Pretty Screenshot");
}
inline QString padding() {
    return QStringLiteral("Padding");
}
inline QString radius() {
    return QStringLiteral("Corner radius");
}
inline QString shadowSize() {
    return QStringLiteral("Shadow");
}
inline QString selectBackgroundImage() {
    return QStringLiteral("Select Background Image");
}

// ---- watermark sheets
inline QString watermarkTextTitle() {
    return QStringLiteral("Text Watermark");
}
inline QString watermarkImageTitle() {
    return QStringLiteral("Image Watermark");
}
inline QString watermarkTextLabel() {
    return QStringLiteral("Text:");
}
inline QString watermarkFontLabel() {
    return QStringLiteral("Font:");
}
inline QString chooseFont() {
    return QStringLiteral("Choose Font…");
}
inline QString positionLabel() {
    return QStringLiteral("Position:");
}
inline QString positionLeft() {
    return QStringLiteral("Left");
}
inline QString positionCenter() {
    return QStringLiteral("Center");
}
inline QString positionRight() {
    return QStringLiteral("Right");
}
inline QString chooseWatermarkImage() {
    return QStringLiteral("Choose Image…");
}
inline QString save() {
    return QStringLiteral("Save");
}
inline QString fontDisplay(const QString& name, double size) {
    return QStringLiteral("%1 (%2)").arg(name, QString::number(size, 'f', 0));
}
inline QString selectWatermarkImage() {
    return QStringLiteral("Select Watermark Image (.png or .jpg)");
}
inline QString selectWatermarkImageMessage() {
    return QStringLiteral("Select the image file you want to use as watermark. It should be at "
                          "least 128x128px in size.");
}
inline QString notAnImage() {
    return QStringLiteral("The selected file is not an image.");
}
inline QString imageTooSmall() {
    return QStringLiteral(
        "The selected image is too small. It should be at least 32x32 pixels in size.");
}
inline QString imageNotSaved() {
    return QStringLiteral("The watermark image could not be saved.");
}
inline QString backgroundNotSaved() {
    return QStringLiteral("The background image could not be saved.");
}

// ---- AI
inline QString openAITitle() {
    return QStringLiteral("OpenAI File Names");
}
inline QString apiKeyLabel() {
    return QStringLiteral("API key:");
}
inline QString detailLabel() {
    return QStringLiteral("Image detail:");
}
inline QString description() {
    return QStringLiteral("Also describe the screenshot (needs copies kept in a folder)");
}
inline QString disclaimer() {
    return QStringLiteral("Disclaimer");
}
inline QString disclaimerText() {
    return QStringLiteral(
        "Skyvessel's AI filename naming service is optional and must be enabled by the user. "
        "When enabled, screenshots and metadata are sent directly to OpenAI to generate "
        "filenames; OpenAI\u2019s terms and privacy policy apply to any data they process. "
        "Skyvessel does not store, log, or persist uploaded content beyond the lifetime of the "
        "request, so users remain responsible for ensuring they have the necessary permissions "
        "to transmit any personal or confidential data.\n\n"
        "A limited amount of free usage is provided, and the number of free requests may change "
        "at any time. By enabling this feature you acknowledge that you have read and understood "
        "this disclaimer.");
}
inline QString dontShowAgain() {
    return QStringLiteral("Do not show this message again");
}
inline QString iUnderstand() {
    return QStringLiteral("I Understand");
}
inline QString openAIFailed() {
    return QStringLiteral("Request to OpenAI failed");
}
inline QString seeLogFile() {
    return QStringLiteral("See log file for details.");
}

} // namespace sv::screenshotstexts
