#pragma once

// Alerts recorded instead of shown, answered with the given button indexes in order.

#include "platform/AlertService.h"

#include <QStringList>
#include <deque>

namespace sv::test {

class RecordingAlerts final : public AlertService {
public:
    QStringList ids;
    QStringList titles;
    QStringList texts;
    QList<QStringList> buttons;
    std::deque<int> answers; // button indexes to give, in order; default button afterwards
    QList<Alert> alerts;     // every alert whole (choices, selectable texts)
    std::deque<int> choiceAnswers; // entries picked from alerts with choices; the preselected one afterwards

protected:
    void present(const Alert& alert) override {
        ids << alert.identifier;
        titles << alert.title;
        texts << alert.text;
        buttons << alert.buttons;
        alerts << alert;
        AlertResponse r;
        if (!alert.choices.isEmpty()) {
            r.choiceIndex = choiceAnswers.empty() ? alert.selectedChoice : choiceAnswers.front();
            if (!choiceAnswers.empty())
                choiceAnswers.pop_front();
        }
        r.buttonIndex = answers.empty() ? 0 : answers.front();
        if (!answers.empty())
            answers.pop_front();
        r.buttonTitle = alert.buttons.value(r.buttonIndex);
        finishLater(r);
    }
};

} // namespace sv::test
