#include "connections/wizard/ui/WizardPageWidgets.h"

#include <QMap>
#include <mutex>

namespace sv {

namespace {

QMap<QString, WizardPageWidgets::Maker>& makers() {
    static QMap<QString, WizardPageWidgets::Maker> table;
    return table;
}

} // namespace

void WizardPageWidgets::registerWidget(const QString& identifier, Maker maker) {
    makers().insert(identifier, std::move(maker));
}

QWidget* WizardPageWidgets::create(const QString& identifier,
                                   WizardManageConnectionViewController* model, QWidget* parent) {
    static std::once_flag once;
    std::call_once(once, [] { registerConnectionPageWidgets(); });
    const Maker maker = makers().value(identifier);
    return maker && model ? maker(model, parent) : nullptr;
}

} // namespace sv
