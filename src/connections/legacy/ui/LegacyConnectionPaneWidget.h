#pragma once

// The older connection pane's widget: the connection table with its create menu and buttons on
// the left, the selected connection's actions below it, and the sheet its model names
// (LegacyConnectionSheets.h). Registered with the settings page widgets under
// "VXSettings_ServerViewController".

#include "platform/ui/DocumentWindow.h"

#include <QPointer>
#include <QWidget>

class QListWidget;
class QLabel;

namespace sv {

class DialogWindow;
class VXSettings_ServerViewController;

class LegacyConnectionPaneWidget : public QWidget {
    Q_OBJECT
public:
    explicit LegacyConnectionPaneWidget(VXSettings_ServerViewController* model,
                                        QWidget* parent = nullptr);
    ~LegacyConnectionPaneWidget() override;

    // Registers the widget with SettingsPageWidgets (and the model with the page factory).
    static void registerPane();

private:
    void fillRows();
    void showSheet();

    VXSettings_ServerViewController* m_model;
    QListWidget* m_table;
    QWidget* m_mainView;
    QLabel* m_infoView;
    QPointer<DialogWindow> m_sheet;
    QString m_sheetName;
};

} // namespace sv

namespace sv {

// The pane in a document window of its own (`skyvessel --show legacy-connections[:SHEET]`):
// the window owns the model.
class LegacyConnectionWindow : public DocumentWindow {
    Q_OBJECT
public:
    explicit LegacyConnectionWindow(VXSettings_ServerViewController* model,
                                    QWidget* parent = nullptr);
    // Opens a sheet of the selected connection: "edit", "rename", "shortcut", "export",
    // "import" or "test"; any other name opens none.
    void openSheet(const QString& sheet);

private:
    VXSettings_ServerViewController* m_model;
};

} // namespace sv
