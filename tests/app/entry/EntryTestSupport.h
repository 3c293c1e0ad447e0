#pragma once

// Alerts answered from a script that can also type into an alert's password field, and export
// files written the way the exporters write them.

#include "TestEnvironment.h"
#include "app/entry/ExportFile.h"
#include "platform/AlertService.h"

#include <QFile>
#include <deque>
#include <gtest/gtest.h>

namespace sv::test {

struct ScriptedAnswer {
    int button = 0;
    QString field;
};

class ScriptedAlerts final : public AlertService {
public:
    QList<Alert> shown;
    std::deque<ScriptedAnswer> answers; // in order; the default button afterwards

    QStringList ids() const {
        QStringList out;
        for (const Alert& a : shown)
            out << a.identifier;
        return out;
    }

protected:
    void present(const Alert& alert) override {
        shown << alert;
        ScriptedAnswer a;
        if (!answers.empty()) {
            a = answers.front();
            answers.pop_front();
        }
        AlertResponse r;
        r.buttonIndex = a.button;
        r.buttonTitle = alert.buttons.value(a.button);
        r.fieldText = a.field;
        finishLater(r);
    }
};

inline QString writeExport(const QString& name, const Dict& payload, const QString& passphrase) {
    auto bytes = exportfile::encode(payload, passphrase);
    EXPECT_TRUE(bytes);
    return writeFile(QStringLiteral("files/") + name, bytes ? *bytes : QByteArray());
}

} // namespace sv::test
