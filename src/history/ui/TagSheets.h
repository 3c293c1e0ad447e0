#pragma once

// The tag manager's two sheets: the rule editor (TagRuleSheetModel) and the symbol picker
// (SymbolPickerModel).

#include "platform/ui/DialogWindow.h"

#include <QList>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace sv {

class SymbolPickerModel;
class TagRuleSheetModel;

class TagRuleSheet : public DialogWindow {
    Q_OBJECT
public:
    explicit TagRuleSheet(TagRuleSheetModel* model, QWidget* parent = nullptr);

    QLineEdit* filenameField() const { return m_filename; }
    QLineEdit* extensionField() const { return m_extension; }
    QComboBox* screenshotChoice() const { return m_choices.value(0); }
    QComboBox* imageChoice() const { return m_choices.value(1); }
    QComboBox* landingPageChoice() const { return m_choices.value(2); }
    QPushButton* addButton() const { return m_add; }

private:
    TagRuleSheetModel* m_model;
    QLineEdit* m_filename;
    QLineEdit* m_extension;
    QList<QComboBox*> m_choices;
    QPushButton* m_add;
};

// A grid of symbols; a click chooses one at once.
class SymbolPickerSheet : public DialogWindow {
    Q_OBJECT
public:
    explicit SymbolPickerSheet(SymbolPickerModel* model, QWidget* parent = nullptr);

    QToolButton* symbolButton(const QString& symbol) const;

private:
    SymbolPickerModel* m_model;
    QList<QToolButton*> m_buttons;
};

} // namespace sv
