#pragma once

// The "Activity Log" window: every upload and deletion event, newest first, with a search field,
// bound to ActivityLogWindowModel.

#include "platform/ui/DocumentWindow.h"

class QTreeView;

namespace sv {

class ActivityLogWindowModel;

class ActivityLogWindow : public DocumentWindow {
    Q_OBJECT
public:
    explicit ActivityLogWindow(ActivityLogWindowModel* model, QWidget* parent = nullptr);

    QTreeView* events() const { return m_list; }

private:
    ActivityLogWindowModel* m_model;
    QTreeView* m_list;
};

} // namespace sv
