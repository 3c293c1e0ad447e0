#pragma once

// The older settings window's "Landing page" pane, bound to VXSettings_LandingPageViewController:
// the switch, the two-cell design choice in a grey box that fades with the switch, the editor of
// custom design 0 and the buttons to the design file and the maker's pages.

#include "settings/ui/LandingPageEditorSheet.h"

#include <QPointer>
#include <QWidget>

namespace sv {

class VXSettings_LandingPageViewController;

class OlderLandingPagePane : public QWidget {
    Q_OBJECT
public:
    explicit OlderLandingPagePane(VXSettings_LandingPageViewController* model,
                                  QWidget* parent = nullptr);

    LandingPageEditorSheet* sheet() const { return m_sheet; }

private:
    void openSheet();

    VXSettings_LandingPageViewController* m_model;
    QPointer<LandingPageEditorSheet> m_sheet;
};

void registerOlderLandingPagePaneWidget();

} // namespace sv
