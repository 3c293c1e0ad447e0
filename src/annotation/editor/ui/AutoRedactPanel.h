#pragma once

// The auto-redact card in the inspector's effect section: the header, the description, the six
// category toggles, the custom rules with their switch, edit and delete buttons, the Add button,
// the run button with its progress while busy, and the status line of the last run. Everything
// comes from an AutoRedactPanelModel; object names ("autoRedactRun", "autoRedactCategory0" …)
// serve the ui tests.

#include <QWidget>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace sv {

class AutoRedactPanelModel;

class AutoRedactPanel : public QWidget {
    Q_OBJECT
public:
    explicit AutoRedactPanel(AutoRedactPanelModel* model, QWidget* parent = nullptr);

private:
    void sync();
    void rebuildRules();

    AutoRedactPanelModel* m_model;
    QLabel* m_description = nullptr;
    QList<QCheckBox*> m_categories;
    QVBoxLayout* m_rules = nullptr;
    QLabel* m_empty = nullptr;
    QPushButton* m_run = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
};

} // namespace sv
