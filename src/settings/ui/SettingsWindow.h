#pragma once

// The settings window: the sidebar of rows on the left (42 points each, the Debug row only with
// debugMenu), a one-device-pixel divider, and the page of the selected row on the right, made
// afresh at every selection from SettingsPageWidgets ("VC_Empty" for a page not built yet).

#include "platform/ui/DocumentWindow.h"

#include <QString>
#include <functional>

class QListWidget;

namespace sv {

class SettingsSplitViewController;

class SettingsPageWidgets {
public:
    using Maker = std::function<QWidget*(QObject* model, QWidget* parent)>;
    SettingsPageWidgets() = delete;
    static void registerWidget(const QString& identifier, Maker maker);
    static QWidget* create(const QString& identifier, QObject* model, QWidget* parent);
};

// Registers the widgets of the pages in this library; create() calls it once.
void registerSettingsPageWidgets();

// The page shown for one that is not built yet ("VC_Empty").
QWidget* emptySettingsPage(QWidget* parent);

class SettingsWindow : public DocumentWindow {
    Q_OBJECT
public:
    explicit SettingsWindow(SettingsSplitViewController* model, const QString& initialPage = {},
                            QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void fillMenu();
    void showPage();
    void placeAtTop();

    SettingsSplitViewController* m_model;
    QListWidget* m_menu;
    QWidget* m_pageArea;
    QWidget* m_page = nullptr;
    QString m_initialPage;
    bool m_started = false;
};

} // namespace sv
