#pragma once

// The query editor of the list-style history window, a sheet over HistoryQueryEditorModel: the
// "all"/"any" choice, one line per rule (NOT, attribute, comparison, value, remove), a button
// that adds a rule, the query's text form (editable), the reason a text does not read, and
// Cancel and Search.

#include "platform/ui/DialogWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace sv {

class HistoryQueryEditorModel;

class HistoryQueryEditorSheet : public DialogWindow {
    Q_OBJECT
public:
    explicit HistoryQueryEditorSheet(HistoryQueryEditorModel* model, QWidget* parent = nullptr);

    QLineEdit* queryField() const { return m_text; }
    QWidget* rowsBox() const { return m_rowsBox; }
    QPushButton* searchButton() const { return m_search; }

private:
    void rebuildRows();

    HistoryQueryEditorModel* m_model;
    QComboBox* m_match;
    QWidget* m_rowsBox;
    QVBoxLayout* m_rowsLayout;
    QPushButton* m_addRow;
    QLineEdit* m_text;
    QLabel* m_error;
    QPushButton* m_search;
};

} // namespace sv
