#pragma once

// The texts of the automatic redaction: the inspector's auto-redact card, the custom-rule sheet
// and the editor's introduction.

#include "annotation/model/Enumerations.h"

#include <QString>
#include <QStringList>

namespace sv::autoredacttexts {

// The card.
inline const char* const header = "Auto-redact";
inline const char* const builtIn = "Built-in";
inline const char* const customRules = "Custom rules";
inline const char* const add = "Add";
inline const char* const addHelp = "Add a custom regular expression";
inline const char* const noRules = "None yet — add a regex to match your own sensitive text.";
inline const char* const untitledRule = "Untitled rule";
inline const char* const editRule = "Edit rule";
inline const char* const deleteRule = "Delete rule";
inline const char* const cannotRun =
    "Enable a built-in category or at least one valid custom rule.";
inline const char* const nothingNew = "No new sensitive text found";
inline const char* const imageChanged = "The image changed during detection; run it again";
inline QString recognitionFailed(const QString& reason) {
    return QStringLiteral("Text recognition failed: ") + reason;
}
inline QString ruleTimedOut(const QString& title) {
    return QStringLiteral("Rule \"%1\" took too long and was skipped").arg(title);
}

// The toggles in their order on screen.
inline QStringList categoryTitles() {
    return {QStringLiteral("Credit card numbers"),
            QStringLiteral("Phone numbers"),
            QStringLiteral("Email addresses"),
            QStringLiteral("URLs"),
            QStringLiteral("UUIDs"),
            QStringLiteral("IPv4 addresses")};
}

// The effect's word in the texts and on the button.
inline QString toolWord(Tool tool) {
    return tool == Tool::blur ? QStringLiteral("blur") : QStringLiteral("pixelation");
}
inline QString buttonWord(Tool tool) {
    return tool == Tool::blur ? QStringLiteral("blur") : QStringLiteral("pixelate");
}
inline QString description(Tool tool) {
    return QStringLiteral("Finds checked types and custom patterns below; redacts using the ") +
           toolWord(tool) + QStringLiteral(" strength above.");
}
inline QString runTitle(Tool tool) {
    return QStringLiteral("Auto-") + buttonWord(tool);
}
inline QString runHelp(Tool tool) {
    return QStringLiteral("Run OCR for built-in categories and enabled custom rules, then add ") +
           toolWord(tool) + QStringLiteral(" using the strength above.");
}

// The rule sheet.
inline const char* const newRule = "New custom rule";
inline const char* const editCustomRule = "Edit custom rule";
inline const char* const name = "Name";
inline const char* const nameCaption = "Shown in the sidebar list.";
inline const char* const regularExpression = "Regular expression";
inline const char* const sampleText = "Sample text";
inline const char* const sampleCaption = "Try a line from your screenshots to confirm the pattern.";
inline const char* const preview = "Preview";
inline const char* const enterPattern = "Enter a regular expression.";
inline const char* const addSample = "Add sample text to see matches.";
inline const char* const noMatches = "No matches in sample text.";
inline const char* const tooSlow = "Pattern too slow on this sample";
inline QString moreMatches(int n) {
    return QStringLiteral("+%1 more").arg(n);
}
inline const char* const cancel = "Cancel";
inline const char* const save = "Save";
inline const char* const defaultRuleTitle = "Custom rule";

// The introduction.
inline const char* const introTitle = "New Annotation Editor";
inline const char* const introSubtitle =
    "This version of Skyvessel comes with an improved\nscreen shot annotation editor.";
inline const char* const introFooter =
    "Select a tool and draw on the canvas to get started. To edit an existing annotation, click "
    "it first, then change its properties, move it around or resize it with the handles.";
inline const char* const getStarted = "Get Started";
struct IntroItem {
    QString symbol;
    QString title;
    QString description;
};
inline QList<IntroItem> introItems() {
    return {
        {QStringLiteral("rectangle.on.rectangle"),
         QStringLiteral("Draw Shapes, Arrows and Free Form"),
         QStringLiteral("Rectangular and oval shapes, arrows and free form shapes can now be drawn "
                        "with configurable outline color, fill color and stroke width.")},
        {QStringLiteral("checkerboard.rectangle"), QStringLiteral("Pixelate and Blur"),
         QStringLiteral("Redact certain areas of your screen shot with adjustable pixelation or "
                        "blur.")},
        {QStringLiteral("textformat.size"), QStringLiteral("Add and Format Text"),
         QStringLiteral("Add multiple paragraphs of text and reformat its size and color to your "
                        "liking.")},
        {QStringLiteral("photo.artframe"), QStringLiteral("Add Backgrounds"),
         QStringLiteral("Select from a variety of background colors, gradients and images to make "
                        "your screen shots stand out.")},
        {QStringLiteral("squareshape.controlhandles.on.squareshape.controlhandles"),
         QStringLiteral("Resize and Move"),
         QStringLiteral("All annotations can be resized and moved freely on the canvas.")},
    };
}

} // namespace sv::autoredacttexts

namespace sv::autoredactsymbols {

inline const QString header = QStringLiteral("eye.slash.fill");
inline const QString add = QStringLiteral("plus.circle.fill");
inline const QString run = QStringLiteral("wand.and.stars");
inline const QString edit = QStringLiteral("pencil");
inline const QString remove = QStringLiteral("trash");

} // namespace sv::autoredactsymbols
