#pragma once

// The editor sheet of a custom landing-page design, bound to LandingPageEditorModel: the HTML in
// a highlighted text editor on the left, the live preview on the right, Reset (on the Landing
// Page page), Cancel and Save.

#include "platform/ui/DialogWindow.h"

class QPlainTextEdit;

namespace sv {

class LandingPageEditorModel;
class LandingWebPreview;

class LandingPageEditorSheet : public DialogWindow {
    Q_OBJECT
public:
    LandingPageEditorSheet(LandingPageEditorModel* model, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return m_editor; }
    LandingWebPreview* preview() const { return m_preview; }

private:
    LandingPageEditorModel* m_model;
    QPlainTextEdit* m_editor;
    LandingWebPreview* m_preview;
};

} // namespace sv
