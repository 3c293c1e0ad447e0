#pragma once

// The alerts of the settings and landing-page synchronisation, through the shared alert service:
// a message with its one "Close" button, and a question whose refusal ("Cancel") is the default,
// so that a question nobody answered changes nothing.

#include "platform/AlertService.h"

#include <QString>
#include <functional>

namespace sv::syncalerts {

void tell(const QString& identifier, const QString& title, const QString& text, AlertStyle style,
          std::function<void()> then);
void ask(const QString& identifier, const QString& title, const QString& text,
         const QString& confirm, std::function<void(bool confirmed)> then);

} // namespace sv::syncalerts
