#pragma once

// The "Landing Page" page of the settings window, bound to SettingsLandingPageViewController:
// the switches, the two tabs of designs, the template preview beside the window, the editor
// sheet and the sync menu. While the page is shown, Escape closes an open preview (and goes no
// further).

#include "settings/ui/LandingPageEditorSheet.h"
#include "settings/ui/LandingPreviewPopover.h"

#include <QPointer>
#include <QWidget>

class QButtonGroup;
class QMenu;

namespace sv {

class SettingsLandingPageViewController;

class SettingsLandingPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsLandingPage(SettingsLandingPageViewController* model,
                                 QWidget* parent = nullptr);
    ~SettingsLandingPage() override;

    LandingPreviewPopover* popover() const { return m_popover; }
    LandingPageEditorSheet* sheet() const { return m_sheet; }
    QMenu* syncMenu() const { return m_syncMenu; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* builtInTab();
    QWidget* customTab();
    void applyRadios();
    void applyPopover();
    void openSheet();
    void popSyncMenu(int index);

    SettingsLandingPageViewController* m_model;
    QButtonGroup* m_radios;
    QList<QWidget*> m_designControls;
    QPointer<LandingPreviewPopover> m_popover;
    QPointer<LandingPageEditorSheet> m_sheet;
    QMenu* m_syncMenu = nullptr;
    QList<QWidget*> m_syncButtons;
    bool m_filtering = false;
};

} // namespace sv
