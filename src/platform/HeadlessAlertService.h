#pragma once

// Alerts without a window, so that every flow that shows one runs in tests and in svtool.
//
// Each alert is appended as one JSON line to the file named by $SV_ALERT_LOG (nothing is written
// when it is unset):
//   {"title": …, "text": …, "buttons": […], "style": "informational"|"warning"|"critical",
//    "id": …, "time": "2024-05-01T12:00:00.000Z", "answer": <button title>,
//    "suppression": <check box text, only when the alert has one>,
//    "window": <the window it belongs to, only when it has one>,
//    "choices": […], "selected": <the preselected entry>, "choice": <the entry answered>
//    (only with choices), "texts": […] (only with selectable texts),
//    "field": <a text field's placeholder>, "fieldText": <what it held at first> (only with a
//    text field; a password field gives its placeholder alone)}
//
// The answer comes from the JSON file named by $SV_ALERT_ANSWERS, in one of two forms:
//   a list  ["Keep", 1, {"button": "Delete", "suppressed": true}]
//           one entry per alert in the order they are shown, each consumed once;
//   a map   {"deleteConnection": "Delete", "File not found": {"button": 0}}
//           looked up by the alert's identifier, then by its title; entries are reused.
// An entry is a button title (exact), a button index, or an object with "button" (title or index)
// and an optional "suppressed" (the check box state, default false) and "field" (the text typed
// into the alert's password or text field, if it has one; a text field answered without it keeps
// what it was shown with) and "choice" (the entry picked from the alert's
// choices, by its text or index; the preselected one when absent or unknown). Without a usable entry (no
// file, unreadable file, list used up, unknown button) the alert's default button answers,
// unsuppressed.
// The answers are consumed per process; a file whose contents change starts again from its first
// entry. Answers arrive on a later turn of the main event loop, never inside show().

#include "platform/AlertService.h"

#include <QByteArray>
#include <QJsonValue>

namespace sv {

class HeadlessAlertService : public AlertService {
public:
    HeadlessAlertService() = default;

protected:
    void present(const Alert& alert) override;

private:
    AlertResponse answerFor(const Alert& alert);
    QJsonValue nextEntry(const Alert& alert);
    void writeLogLine(const Alert& alert, const AlertResponse& response) const;

    // The file last parsed, to notice a new one.
    QString m_answersPath;
    QByteArray m_answersBytes;
    bool m_loaded = false;
    QJsonValue m_answers;
    int m_nextAnswer = 0;
};

} // namespace sv
