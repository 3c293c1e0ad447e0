#pragma once

// The texts and symbols of the tag manager, its rule sheet and its icon sheet.

#include <QString>
#include <QStringList>

namespace sv::managetagstexts {

inline QString windowTitle() {
    return QStringLiteral("Manage Tags History");
}
inline QString navigationTitle() {
    return QStringLiteral("Manage Tags");
}
inline QString emptyText() {
    return QStringLiteral("No tags have been found.");
}
inline QString tagsUnreadable() {
    return QStringLiteral("Could not read the tags.");
}
inline QString addTag() {
    return QStringLiteral("Add Tag");
}
inline QString addRuleEllipsis() {
    return QStringLiteral("Add Rule…");
}
inline QString renameEllipsis() {
    return QStringLiteral("Rename…");
}
inline QString deleteTitle() {
    return QStringLiteral("Delete");
}
inline QString caption() {
    return QStringLiteral("Automatically assign when any of these rules apply:");
}
inline QString noRules() {
    return QStringLiteral("-");
}
inline QString extensionPrefix() {
    return QStringLiteral("Extension: ");
}
inline QString filenamePrefix() {
    return QStringLiteral("Filename: ");
}
inline QString screenShot() {
    return QStringLiteral("Screen shot");
}
inline QString image() {
    return QStringLiteral("Image");
}
inline QString landingPage() {
    return QStringLiteral("Landing page");
}
inline QString apply() {
    return QStringLiteral("Apply");
}
inline QString applying() {
    return QStringLiteral("Applying…");
}
inline QString cancel() {
    return QStringLiteral("Cancel");
}
inline QString tagNamePlaceholder() {
    return QStringLiteral("Tag Name");
}
inline QString renameTag() {
    return QStringLiteral("Rename Tag");
}
inline QString applyAlertTitle() {
    return QStringLiteral("Apply to existing uploads");
}
inline QString applyAlertText() {
    return QStringLiteral("You will apply these rules to all existing uploads.");
}
// Tool-tips of the tool bar's add button and of a tag's icon button.
inline QString addTagToolTip() {
    return QStringLiteral("Add Tag");
}
inline QString iconToolTip() {
    return QStringLiteral("Choose Icon");
}

// The rule sheet.
inline QString ruleSheetTitle() {
    return QStringLiteral("Add Rule");
}
inline QString ruleExplanation() {
    return QStringLiteral(
        "The label will be automatically assigned when all of the following conditions are met.");
}
inline QString filenameContains() {
    return QStringLiteral("Filename contains:");
}
inline QString fileHasExtension() {
    return QStringLiteral("File has extension:");
}
inline QString extensionPlaceholder() {
    return QStringLiteral("pdf");
}
inline QString fileIsScreenShot() {
    return QStringLiteral("File is screen shot:");
}
inline QString fileIsImage() {
    return QStringLiteral("File is image:");
}
inline QString fileHasLandingPage() {
    return QStringLiteral("File has landing page:");
}
inline QString addRule() {
    return QStringLiteral("Add Rule");
}
// The pop-ups' items, in their order: none, true, false.
inline QStringList choices() {
    return {QStringLiteral("Ignore"), QStringLiteral("Yes"), QStringLiteral("No")};
}

// The icon sheet.
inline QString iconSheetTitle() {
    return QStringLiteral("Choose Icon");
}
inline QString done() {
    return QStringLiteral("Done");
}

// Symbols.
inline QString tagSymbol() {
    return QStringLiteral("tag");
}
inline QString plusSymbol() {
    return QStringLiteral("plus");
}
inline QString docSymbol() {
    return QStringLiteral("doc");
}
inline QString checkmarkSymbol() {
    return QStringLiteral("checkmark");
}
inline QString xmarkSymbol() {
    return QStringLiteral("xmark");
}
inline QString applySymbol() {
    return QStringLiteral("checkmark.circle");
}
// What the symbol picker offers as a tag's icon.
inline QStringList tagSymbols() {
    return {QStringLiteral("tag"),
            QStringLiteral("folder"),
            QStringLiteral("doc"),
            QStringLiteral("photo"),
            QStringLiteral("star.fill"),
            QStringLiteral("heart.fill"),
            QStringLiteral("flag.fill"),
            QStringLiteral("pin"),
            QStringLiteral("mappin"),
            QStringLiteral("camera"),
            QStringLiteral("envelope"),
            QStringLiteral("lock.fill"),
            QStringLiteral("trash"),
            QStringLiteral("checkmark.circle"),
            QStringLiteral("exclamationmark.circle"),
            QStringLiteral("face.smiling")};
}

} // namespace sv::managetagstexts
