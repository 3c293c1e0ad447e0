#pragma once

// The "Create Access-Restricted URL" window without its widgets: the choices for one history
// record (password, expiry day and time, tracking), the request to the access-restriction
// service off the main thread, and what follows: the links stored in the record, the new link
// on the clipboard and a notification, or the alert that says why not.

#include "store/Upload.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTime>
#include <memory>

namespace sv {

class CreateSafeViewModel : public QObject {
    Q_OBJECT
public:
    // `now` fixes the clock for tests; the current time when unset.
    CreateSafeViewModel(std::shared_ptr<Upload> upload, QString directUrl,
                        QDateTime now = QDateTime(), QObject* parent = nullptr);

    static QString title() { return QStringLiteral("Create Access-Restricted URL"); }
    // The name shown (and sent) and the "Uploaded …" line.
    void setUp(const QString& filename, const QString& timePhrase);

    QString filename;
    QString password;
    bool tracking = false;
    QString timestampLine() const { return m_timestampLine; }
    QString directUrl() const { return m_directUrl; }

    // The expiry: the day of one picker and the hour and minute of the other, local time.
    QDate date() const { return m_date; }
    // Days before minimumDate() are moved up to it.
    void setDate(const QDate& date);
    QTime time() const { return m_time; }
    void setTime(const QTime& time) { m_time = QTime(time.hour(), time.minute()); }
    QDate minimumDate() const { return m_minimum.date(); }
    QDateTime expiry() const;

    bool busy() const { return m_busy; }
    // Sends the request; the answer arrives on the main queue.
    void create();
    static QString helpUrl();

Q_SIGNALS:
    void busyChanged(bool busy);
    // Any answer the service gave: the window closes.
    void closeRequested();

private:
    void finish(const struct AccessRestrictedAnswer& answer);
    void setBusy(bool busy);

    std::shared_ptr<Upload> m_upload;
    QString m_directUrl;
    QString m_timestampLine;
    QDate m_date;
    QTime m_time;
    QDateTime m_minimum;
    bool m_busy = false;
};

} // namespace sv
