#pragma once

// The "Create Access-Restricted URL" window without its widgets: the choices for one history
// record (password, expiry day and time, tracking), the request to the access-restriction
// service off the main thread, and what follows: the links stored in the record, the new link
// on the clipboard and a notification, or the alert that says why not.

#include "platform/WindowModel.h"
#include "store/Upload.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <memory>

namespace sv {

class Clipboard;
class UrlOpener;

class CreateSafeViewModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString filename READ filename WRITE setFilename NOTIFY filenameChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(bool tracking READ tracking WRITE setTracking NOTIFY trackingChanged)
    Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY dateChanged)
    Q_PROPERTY(QTime time READ time WRITE setTime NOTIFY timeChanged)
    Q_PROPERTY(QString timestampLine READ timestampLine NOTIFY timestampLineChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    // `now` fixes the clock for tests; the current time when unset. The clipboard and the opener
    // of the help page are the shared ones unless given.
    CreateSafeViewModel(std::shared_ptr<Upload> upload, QString directUrl, QDateTime now = QDateTime(),
                        QObject* parent = nullptr, std::shared_ptr<Clipboard> clipboard = nullptr,
                        std::shared_ptr<UrlOpener> urls = nullptr);

    static QString title();
    // The name shown (and sent) and the "Uploaded …" line.
    void setUp(const QString& filename, const QString& timePhrase);

    QString filename() const { return m_filename; }
    void setFilename(const QString& filename);
    QString password() const { return m_password; }
    void setPassword(const QString& password);
    bool tracking() const { return m_tracking; }
    void setTracking(bool on);
    QString timestampLine() const { return m_timestampLine; }
    QString directUrl() const { return m_directUrl; }

    // The expiry: the day of one picker and the hour and minute of the other, local time.
    QDate date() const { return m_date; }
    // Days before minimumDate() are moved up to it.
    void setDate(const QDate& date);
    QTime time() const { return m_time; }
    void setTime(const QTime& time);
    QDate minimumDate() const { return m_minimum.date(); }
    QDateTime expiry() const;

    // Labels, placeholder, button titles and the time format of the form.
    QString passwordLabel() const;
    QString passwordPlaceholder() const;
    QString expiresLabel() const;
    QString trackingTitle() const;
    QString helpTitle() const;
    QString helpToolTip() const;
    QString createTitle() const;
    QString timeFormat() const;

    bool busy() const { return m_busy; }
    // Sends the request; the answer arrives on the main queue.
    Q_INVOKABLE void create();
    // How access-restricted links work, in the browser.
    Q_INVOKABLE void openHelp();
    static QString helpUrl();

Q_SIGNALS:
    void busyChanged(bool busy);
    void filenameChanged();
    void passwordChanged();
    void trackingChanged();
    void dateChanged();
    void timeChanged();
    void timestampLineChanged();

private:
    void finish(const struct AccessRestrictedAnswer& answer);
    void setBusy(bool busy);

    std::shared_ptr<Upload> m_upload;
    std::shared_ptr<Clipboard> m_clipboard;
    std::shared_ptr<UrlOpener> m_urls;
    QString m_directUrl;
    QString m_filename;
    QString m_password;
    bool m_tracking = false;
    QString m_timestampLine;
    QDate m_date;
    QTime m_time;
    QDateTime m_minimum;
    bool m_busy = false;
};

} // namespace sv
