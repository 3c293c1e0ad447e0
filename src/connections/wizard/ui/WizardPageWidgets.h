#pragma once

// The widgets of the connection pages by wizard page identifier, registered by each page's ui
// next to its model's maker (WizardPageFactory); the wizard window and the connection list's
// edit sheet make them here. An unknown identifier makes nothing.

#include <QString>
#include <functional>

class QWidget;

namespace sv {

class WizardManageConnectionViewController;

class WizardPageWidgets {
public:
    using Maker =
        std::function<QWidget*(WizardManageConnectionViewController* model, QWidget* parent)>;
    WizardPageWidgets() = delete;
    static void registerWidget(const QString& identifier, Maker maker);
    static QWidget* create(const QString& identifier, WizardManageConnectionViewController* model,
                           QWidget* parent);
};

// The widgets of this library's pages (called on the first use).
void registerConnectionPageWidgets();

} // namespace sv
