#pragma once

// The "Activity Log" window: every upload and deletion event, newest first, with a search field.

#include <QWidget>
#include <memory>

class QTreeWidget;

namespace sv {

class ActivityLogViewModel;

class ActivityLogWindow : public QWidget {
    Q_OBJECT
public:
    explicit ActivityLogWindow(QWidget* parent = nullptr);
    ~ActivityLogWindow() override;

private:
    void fill();

    std::unique_ptr<ActivityLogViewModel> m_model;
    QTreeWidget* m_list;
};

} // namespace sv
