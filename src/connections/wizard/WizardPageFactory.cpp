#include "connections/wizard/WizardPageFactory.h"

#include "connections/wizard/WizardManageConnectionViewController.h"

#include <QMap>
#include <mutex>

namespace sv {

namespace {

std::recursive_mutex g_mutex;

QMap<QString, WizardPageFactory::Maker>& makers() {
    static QMap<QString, WizardPageFactory::Maker> table;
    return table;
}

void installBuiltIn() {
    static std::once_flag once;
    std::call_once(once, [] { registerConnectionPages(); });
}

} // namespace

void WizardPageFactory::registerPage(const QString& identifier, Maker maker) {
    std::lock_guard lock(g_mutex);
    makers().insert(identifier, std::move(maker));
}

WizardManageConnectionViewController* WizardPageFactory::create(const QString& identifier,
                                                                QObject* parent) {
    installBuiltIn();
    Maker maker;
    {
        std::lock_guard lock(g_mutex);
        maker = makers().value(identifier);
    }
    return maker ? maker(parent) : nullptr;
}

bool WizardPageFactory::has(const QString& identifier) {
    installBuiltIn();
    std::lock_guard lock(g_mutex);
    return makers().contains(identifier);
}

QStringList WizardPageFactory::identifiers() {
    installBuiltIn();
    std::lock_guard lock(g_mutex);
    return makers().keys();
}

} // namespace sv
