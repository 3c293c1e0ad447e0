#include "app/SyncAlerts.h"

#include "app/SyncTexts.h"

namespace sv::syncalerts {

void tell(const QString& identifier, const QString& title, const QString& text, AlertStyle style,
          std::function<void()> then) {
    Alert alert;
    alert.identifier = identifier;
    alert.title = title;
    alert.text = text;
    alert.buttons = {synctexts::close()};
    alert.style = style;
    AlertService::shared()->show(alert, [then = std::move(then)](const AlertResponse&) {
        if (then)
            then();
    });
}

void ask(const QString& identifier, const QString& title, const QString& text,
         const QString& confirm, std::function<void(bool confirmed)> then) {
    Alert alert;
    alert.identifier = identifier;
    alert.title = title;
    alert.text = text;
    alert.buttons = {confirm, synctexts::cancel()};
    alert.defaultButton = 1;
    alert.style = AlertStyle::Warning;
    AlertService::shared()->show(alert, [then = std::move(then)](const AlertResponse& response) {
        if (then)
            then(response.buttonIndex == 0);
    });
}

} // namespace sv::syncalerts
