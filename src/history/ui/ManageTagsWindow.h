#pragma once

// The tag manager's window, bound to ManageTagsViewModel: every tag with its rules, the empty
// state, the tool bar's "plus" and apply item, and the icon and rule sheets.

#include "history/ui/TagSheets.h"
#include "platform/ui/ClosingWindow.h"

#include <QPointer>

class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace sv {

class ManageTagsViewModel;

class ManageTagsWindow : public ClosingWindow {
    Q_OBJECT
public:
    // Takes the model.
    explicit ManageTagsWindow(ManageTagsViewModel* model, QWidget* parent = nullptr);

    ManageTagsViewModel* model() const { return m_model; }
    QToolButton* applyButton() const { return m_apply; }
    QToolButton* addButton() const { return m_add; }
    TagRuleSheet* ruleSheet() const { return m_ruleSheet; }
    SymbolPickerSheet* iconSheet() const { return m_iconSheet; }

private:
    void rebuild();
    void followSheets();

    ManageTagsViewModel* m_model;
    QStackedWidget* m_pages;
    QWidget* m_list;
    QVBoxLayout* m_entries;
    QToolButton* m_add;
    QToolButton* m_apply;
    QPointer<TagRuleSheet> m_ruleSheet;
    QPointer<SymbolPickerSheet> m_iconSheet;
};

} // namespace sv
