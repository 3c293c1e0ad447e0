#pragma once

// The user survey window: an anonymous summary of how the application is set up (connection
// types, the number of uploads, which settings are on, which shortcuts are set), which the user
// can review as a text file and send. A send that arrives thanks the user, stores
// `userSurveySent2021` and closes the window; one that fails says it could not be sent and why,
// and leaves the survey unsent with its window open.

#include "app/ShellServices.h"
#include "platform/AlertService.h"
#include "platform/Dict.h"
#include "platform/Error.h"
#include "platform/WindowModel.h"

#include <QJsonObject>
#include <QString>

namespace sv {

class SurveyViewModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString line READ line CONSTANT)
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
public:
    // A shortcut counts as set when its stored data is longer than this.
    static constexpr int kShortcutSetBytes = 150;

    explicit SurveyViewModel(ShellServices services = ShellServices::standard(),
                             QObject* parent = nullptr);

    QString heading() const;
    QString line() const;
    QString reviewTitle() const;
    QString sendTitle() const;
    QString cancelTitle() const;
    bool sending() const { return m_sending; }

    // The record as it is now, from the settings, the connections and the history.
    static QJsonObject surveyData();
    // The parts of the record that depend on the connection list and the settings given.
    static QJsonObject connectionsPart(const List& connections);
    static int shortcutSet(const QVariant& stored);
    // Writes the record, pretty-printed, to a new file of the private temporary folder (0600);
    // its path.
    static Result<QString> writeData();

    // Writes the record and opens it.
    Q_INVOKABLE void reviewData();
    // Sends the record to the survey endpoint, then thanks the user and closes (or says it
    // could not be sent).
    Q_INVOKABLE void sendData();

Q_SIGNALS:
    void sendingChanged();

private:
    void finish();
    void failed(const QString& reason);
    // The alert that ends a send, then the window's sending state off (and the window closed).
    void endSending(const Alert& alert, bool closeAfter);

    ShellServices m_services;
    bool m_sending = false;
};

} // namespace sv
