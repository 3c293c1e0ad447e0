#pragma once

// The automatic redaction's steps of `svtool annotate vm`:
//   recognizer tesseract|fake:FILE|fake-slow|fake-fail   the text recognizer of later runs
//   run-autoredact                          the card's run button (prints why when it cannot run)
//   wait-idle                               waits until the run has ended (at most 120 s)
//   autoredact                              the card: toggles, rules, the run button, the status
//   category "TITLE" on|off                 a category toggle
//   rule enable|disable|delete ID           a rule row's switch and delete button
//   sheet add | sheet edit ID               the rule sheet opens
//   sheet type name|pattern|sample "TEXT"   the sheet's field takes the text (\n: a line break)
//   sheet show                              the sheet's preview and Save
//   sheet save | sheet cancel               Save, or Cancel (Escape)

#include <QStringList>
#include <functional>
#include <memory>

namespace sv {
class AnnotationViewModel;
class AutoRedactPanelModel;
class AutoRedactRuleSheetModel;
} // namespace sv

namespace sv::tool {

class RedactionSteps {
public:
    explicit RedactionSteps(AnnotationViewModel& vm);
    ~RedactionSteps();

    bool handles(const QString& verb) const;
    // Runs the step; an error text, or empty.
    QString run(const QStringList& words, const QStringList& quoted,
                const std::function<void(const QStringList&)>& print);

private:
    AnnotationViewModel& m_vm;
    AutoRedactPanelModel* m_panel;
    std::unique_ptr<AutoRedactRuleSheetModel> m_sheet;
};

} // namespace sv::tool
