#pragma once

// The texts of the Uploads page, its sheets, the shortener sheets and the file-name pattern
// editor.

#include <QString>

namespace sv::uploadstexts {

// Page.
inline QString pageTitle() {
    return QStringLiteral("Uploads");
}
inline QString filenamesHeading() {
    return QStringLiteral("File names");
}
inline QString randomizeLabel() {
    return QStringLiteral("Randomize file names:");
}
inline QString randomizeLengthButton() {
    return QStringLiteral("Length…");
}
inline QString replacementLabel() {
    return QStringLiteral("Replace spaces with:");
}
inline QString manageFilenameButton() {
    return QStringLiteral("Configure file name pattern…");
}
inline QString overrideNote() {
    return QStringLiteral("Upload preferences can also be set per connection.");
}
inline QString learnMore() {
    return QStringLiteral("Learn more.");
}
inline QString conversionsHeading() {
    return QStringLiteral("Conversions");
}
inline QString check_zip() {
    return QStringLiteral("Upload multiple files as .zip archive");
}
inline QString check_markdown() {
    return QStringLiteral("Convert Markdown files to HTML");
}
inline QString check_email() {
    return QStringLiteral("Convert Email (.eml) files to HTML");
}
inline QString check_markitdown() {
    return QStringLiteral("Convert Office documents to HTML with markitdown");
}
inline QString check_heic() {
    return QStringLiteral("Convert HEIC images to JPEG");
}
inline QString linksHeading() {
    return QStringLiteral("After upload");
}
inline QString check_connection() {
    return QStringLiteral("Ask for connection to use before every upload");
}
inline QString check_clipboard() {
    return QStringLiteral("Copy URL to clipboard before upload finishes");
}
inline QString earlyCopyLabel() {
    return QStringLiteral("Copy as:");
}
inline QString check_open() {
    return QStringLiteral("Open URL in browser after upload finishes");
}
inline QString check_doNotCopy() {
    return QStringLiteral("Do not copy URL to clipboard after upload");
}
inline QString check_hash() {
    return QStringLiteral("Append integrity hash to URL");
}
inline QString check_dnd() {
    return QStringLiteral("Enable Do Not Disturb for screen recordings");
}
inline QString deletionHeading() {
    return QStringLiteral("Automatic file deletion");
}
inline QString deletionButton() {
    return QStringLiteral("Configure…");
}
inline QString deletionOn() {
    return QStringLiteral("Automatic deletion is on");
}
inline QString encryptionHeading() {
    return QStringLiteral("Upload encryption");
}
inline QString encryptionButton() {
    return QStringLiteral("Configure…");
}
inline QString encryptionOn() {
    return QStringLiteral("Encryption is on");
}
inline QString activityLogButton() {
    return QStringLiteral("Activity Log…");
}
inline QString scheduledDeletionsButton() {
    return QStringLiteral("Scheduled Deletions…");
}
inline QString zoneHeading() {
    return QStringLiteral("Drop zone");
}
inline QString check_zone() {
    return QStringLiteral("Show the drop zone while dragging files");
}
inline QString zoneSizeLabel() {
    return QStringLiteral("Size:");
}
inline QString zonePositionLabel() {
    return QStringLiteral("Position:");
}
inline QString check_zoneAboveMenuBar() {
    return QStringLiteral("Place top positions above the top panel");
}
inline QString check_wiggle() {
    return QStringLiteral("Show the drop panel when a dragged file is wiggled");
}
inline QString zoneUnavailable() {
    return QStringLiteral("The drop zone and the wiggle panel need an X11 session: on Wayland "
                          "other applications' drags cannot be seen.");
}
inline QString shortenerHeading() {
    return QStringLiteral("URL shortener");
}
inline QString shortenerLabel() {
    return QStringLiteral("Shorten URLs with:");
}
inline QString shortenerButton() {
    return QStringLiteral("Configure…");
}
inline QString expertToggle() {
    return QStringLiteral("Show all options");
}

// Tool tips.
inline QString tip_markdown() {
    return QStringLiteral("Enable markdown to HTML conversion");
}
inline QString tip_randomize() {
    return QStringLiteral("Randomize file names preferences");
}
inline QString tip_shortener() {
    return QStringLiteral("URL shortener preferences");
}
inline QString tip_deletionType() {
    return QStringLiteral("Automatic file deletion preferences");
}
inline QString tip_deletion() {
    return QStringLiteral("Automatically delete after duration");
}
inline QString tip_clipboard() {
    return QStringLiteral("Copy URL to clipboard before upload finishes");
}
inline QString tip_open() {
    return QStringLiteral("Open URL in Browser after upload finishes");
}
inline QString tip_doNotCopy() {
    return QStringLiteral("Do not copy URL to clipboard after upload");
}
inline QString tip_dnd() {
    return QStringLiteral("Enable Do Not Disturb for Screen Recordings");
}
inline QString tip_zip() {
    return QStringLiteral("Upload multiple files as .zip archive");
}
inline QString tip_connection() {
    return QStringLiteral("Ask for connection to use before every upload");
}
inline QString tip_zone() {
    return QStringLiteral("Enable Skyvessel Zone");
}
inline QString tip_zoneSize() {
    return QStringLiteral("Select Zone Size");
}
inline QString tip_zonePosition() {
    return QStringLiteral("Select Zone Position");
}
inline QString tip_shortenerParameter() {
    return QStringLiteral("Name of the parameter that is used to submit the original (long) URL");
}
inline QString tip_shortenerEndpoint() {
    return QStringLiteral("URL to the API endpoint of your custom URL shortener");
}
inline QString tip_email() {
    return QStringLiteral("Enable Email (.eml) to HTML conversion");
}

// Sheets of the page.
inline QString randomLengthTitle() {
    return QStringLiteral("Length of random file names");
}
inline QString randomLengthLabel(qint64 length) {
    return QStringLiteral("(%1)").arg(length);
}
inline QString encryptionTitle() {
    return QStringLiteral("Upload encryption");
}
inline QString encryptionCheck() {
    return QStringLiteral("Encrypt files before upload");
}
inline QString encryptionText() {
    return QStringLiteral("Files are encrypted before they are uploaded. The key is part of the "
                          "link and never leaves this computer otherwise.");
}
inline QString deletionTitle() {
    return QStringLiteral("Automatic file deletion");
}
inline QString deletionTypeLabel() {
    return QStringLiteral("Delete from:");
}
inline QString deletionDelayLabel() {
    return QStringLiteral("Delete:");
}
inline QString done() {
    return QStringLiteral("Done");
}
inline QString save() {
    return QStringLiteral("Save");
}
inline QString cancel() {
    return QStringLiteral("Cancel");
}
inline QString test() {
    return QStringLiteral("Test");
}
inline QString testSucceeded() {
    return QStringLiteral("✓ The test link was shortened.");
}
inline QString help() {
    return QStringLiteral("Help");
}

// Alerts of the page.
inline QString markitdownMissingTitle() {
    return QStringLiteral("Skyvessel did not find \"markitdown\" on this computer");
}
inline QString markitdownMissingText() {
    return QStringLiteral("Please make sure you have installed \"markitdown\" and try again. Check "
                          "the User Guide to learn how to install it.");
}
inline QString openUserGuide() {
    return QStringLiteral("Open User Guide");
}

// The pattern editor.
inline QString editorTitle() {
    return QStringLiteral("Manage Filename");
}
inline QString editorIntro() {
    return QStringLiteral(
        "Configure the filename for uploaded files and screen shots below. You can type text and "
        "drag variables into the text field below. Filenames cannot be static and must contain at "
        "least one variable, otherwise they will be suffixed with a random text.");
}
inline QString editorFilesHeading() {
    return QStringLiteral("Files");
}
inline QString editorCaptureHeading() {
    return QStringLiteral("Screen Shots & Screen Recordings");
}
inline QString editorPreview(const QString& name) {
    return QStringLiteral("Preview: ") + name;
}
inline QString editorNote() {
    return QStringLiteral(
        "If landing pages are disabled, the filename will be used for the uploaded file, "
        "otherwise, it will be used as name for the landing page file and the original filename "
        "will be used for the uploaded file.");
}
inline QString editorHelpTip() {
    return QStringLiteral("Learn more about filename configuration");
}
inline QString groupGeneral() {
    return QStringLiteral("General");
}
inline QString groupRandom() {
    return QStringLiteral("Randomisation");
}
inline QString groupDate() {
    return QStringLiteral("Date & Time");
}
inline QString groupPresets() {
    return QStringLiteral("Predefined");
}

inline QString helpMark() {
    return QStringLiteral("?");
}

} // namespace sv::uploadstexts
