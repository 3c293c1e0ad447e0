#pragma once

// The small frameless progress window: a spinner and one line of text, always on top, placed
// at the top right of its screen's available area.

#include <QWidget>

class QLabel;

namespace sv {

class ProgressWindowModel;

class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWindow(ProgressWindowModel& model, QWidget* parent = nullptr);
    QString labelText() const;

private:
    void appear();
    ProgressWindowModel& m_model;
    QLabel* m_label = nullptr;
};

} // namespace sv
