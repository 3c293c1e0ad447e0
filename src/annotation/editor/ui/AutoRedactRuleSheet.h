#pragma once

// The custom-rule sheet on the window kit: the header, Name with its caption, the pattern in a
// monospaced editor, the sample editor with its caption, the live preview (the error in red, a
// hint, or one row per match on the accent colour), then Cancel (Escape) and Save (Return),
// Save disabled while the pattern is empty or does not compile. Window-modal over the editor.

#include "platform/ui/DialogWindow.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace sv {

class AutoRedactRuleSheetModel;

class AutoRedactRuleSheet : public DialogWindow {
    Q_OBJECT
public:
    static inline const QString kName = QStringLiteral("annotation-rule-sheet");

    explicit AutoRedactRuleSheet(AutoRedactRuleSheetModel* model, QWidget* parent = nullptr);

    AutoRedactRuleSheetModel* model() const { return m_model; }

protected:
    void done(int result) override;

private:
    void syncPreview();

    AutoRedactRuleSheetModel* m_model;
    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_pattern = nullptr;
    QPlainTextEdit* m_sample = nullptr;
    QLabel* m_error = nullptr;
    QLabel* m_hint = nullptr;
    QWidget* m_rowsBox = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QLabel* m_more = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace sv
