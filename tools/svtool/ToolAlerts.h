#pragma once

// Alerts of svtool's verbs: one line on stderr besides what every headless run does with them
// (a line in $SV_ALERT_LOG, the answer from $SV_ALERT_ANSWERS, else the default button).

#include "platform/HeadlessAlertService.h"

#include <cstdio>

namespace sv::tool {

class ToolAlertService final : public HeadlessAlertService {
protected:
    void present(const Alert& alert) override {
        std::fprintf(stderr, "svtool: %s %s\n", alert.title.toUtf8().constData(),
                     alert.text.simplified().toUtf8().constData());
        HeadlessAlertService::present(alert);
    }
};

} // namespace sv::tool
