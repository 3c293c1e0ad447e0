#pragma once

// The older settings window: a tool bar of one item per pane and the pane below it. At every
// switch the window takes the new pane's size and keeps its top edge where it was (a taller pane
// grows the window downwards).

#include "platform/ui/ClosingWindow.h"

#include <QHash>
#include <QPointer>

class QAction;
class QToolBar;

namespace sv {

class VXSettingsViewController;

class OlderSettingsWindow : public ClosingWindow {
    Q_OBJECT
public:
    // `tag` ("0" to "6", empty: the first pane) is the pane the window opens on.
    explicit OlderSettingsWindow(VXSettingsViewController* model, const QString& tag = {},
                                 QWidget* parent = nullptr);

    VXSettingsViewController* model() const { return m_model; }
    QToolBar* toolBar() const { return m_toolBar; }
    QAction* item(int tag) const { return m_items.value(tag); }
    // The pane's widget now showing.
    QWidget* paneWidget() const { return m_pane; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showPane();
    void fitToPane();
    void selectItem();

    VXSettingsViewController* m_model;
    QToolBar* m_toolBar;
    QHash<int, QAction*> m_items;
    QPointer<QWidget> m_pane;
    bool m_shown = false;
};

} // namespace sv
