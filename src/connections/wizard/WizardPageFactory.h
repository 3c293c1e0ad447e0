#pragma once

// Connection pages by wizard page identifier ("WizardS3", "WizardWebdav", ...): each page
// registers the maker of its model; the widgets register theirs in the ui library
// (ui/WizardPageWidgets.h). The wizard, the connection list's edit sheet and svtool make pages
// here; an unknown identifier makes nothing.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace sv {

class WizardManageConnectionViewController;

class WizardPageFactory {
public:
    using Maker = std::function<WizardManageConnectionViewController*(QObject* parent)>;

    WizardPageFactory() = delete;

    static void registerPage(const QString& identifier, Maker maker);
    // A new page, or nullptr for an identifier without one.
    static WizardManageConnectionViewController* create(const QString& identifier,
                                                        QObject* parent = nullptr);
    static bool has(const QString& identifier);
    static QStringList identifiers();
};

// The pages of this library (called on the factory's first use).
void registerConnectionPages();

} // namespace sv
