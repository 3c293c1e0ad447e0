#include "links/CreateSafeViewModel.h"

#include "links/AccessRestrictedLink.h"
#include "links/CreateSafeTexts.h"
#include "platform/AlertService.h"
#include "platform/Clipboard.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UrlOpener.h"
#include "store/HistoryStore.h"
#include "store/VXCoreDataService.h"
#include "store/services/NotificationHelper.h"

#include <QPointer>

namespace sv {

namespace {

const QString kFailureTitle =
    QStringLiteral("An error occurred while creating the access-restricted URL");
constexpr qint64 kSevenDays = 604800;

void showFailure(const QString& text) {
    AlertService::shared()->show({kFailureTitle,
                                  text,
                                  {QStringLiteral("Close")},
                                  AlertStyle::Warning,
                                  {},
                                  QStringLiteral("accessRestrictedUrlFailed")});
}

} // namespace

CreateSafeViewModel::CreateSafeViewModel(std::shared_ptr<Upload> upload, QString directUrl,
                                         QDateTime now, QObject* parent,
                                         std::shared_ptr<Clipboard> clipboard,
                                         std::shared_ptr<UrlOpener> urls)
    : WindowModel(createsafetexts::title(), QSize(520, 290), parent)
    , m_upload(std::move(upload))
    , m_clipboard(clipboard ? std::move(clipboard) : Clipboard::shared())
    , m_urls(urls ? std::move(urls) : UrlOpener::shared())
    , m_directUrl(std::move(directUrl)) {
    if (!now.isValid())
        now = QDateTime::currentDateTime();
    const QDateTime inAWeek = now.toLocalTime().addSecs(kSevenDays);
    m_date = inAWeek.date();
    m_time = QTime(inAWeek.time().hour(), inAWeek.time().minute());
    m_minimum = now.toLocalTime().addSecs(60);
}

QString CreateSafeViewModel::title() {
    return createsafetexts::title();
}

void CreateSafeViewModel::setUp(const QString& name, const QString& timePhrase) {
    setFilename(name);
    m_timestampLine = accessRestriction::uploadedLine(timePhrase);
    Q_EMIT timestampLineChanged();
}

void CreateSafeViewModel::setFilename(const QString& filename) {
    if (filename == m_filename)
        return;
    m_filename = filename;
    Q_EMIT filenameChanged();
}

void CreateSafeViewModel::setPassword(const QString& password) {
    if (password == m_password)
        return;
    m_password = password;
    Q_EMIT passwordChanged();
}

void CreateSafeViewModel::setTracking(bool on) {
    if (on == m_tracking)
        return;
    m_tracking = on;
    Q_EMIT trackingChanged();
}

void CreateSafeViewModel::setDate(const QDate& date) {
    const QDate day = date < m_minimum.date() ? m_minimum.date() : date;
    if (day == m_date)
        return;
    m_date = day;
    Q_EMIT dateChanged();
}

void CreateSafeViewModel::setTime(const QTime& time) {
    const QTime minute(time.hour(), time.minute());
    if (minute == m_time)
        return;
    m_time = minute;
    Q_EMIT timeChanged();
}

QString CreateSafeViewModel::passwordLabel() const {
    return createsafetexts::passwordLabel();
}

QString CreateSafeViewModel::passwordPlaceholder() const {
    return createsafetexts::passwordPlaceholder();
}

QString CreateSafeViewModel::expiresLabel() const {
    return createsafetexts::expiresLabel();
}

QString CreateSafeViewModel::trackingTitle() const {
    return createsafetexts::tracking();
}

QString CreateSafeViewModel::helpTitle() const {
    return createsafetexts::help();
}

QString CreateSafeViewModel::helpToolTip() const {
    return createsafetexts::helpToolTip();
}

QString CreateSafeViewModel::createTitle() const {
    return createsafetexts::create();
}

QString CreateSafeViewModel::timeFormat() const {
    return createsafetexts::timeFormat();
}

void CreateSafeViewModel::openHelp() {
    m_urls->openLink(helpUrl());
}

QDateTime CreateSafeViewModel::expiry() const {
    return QDateTime(m_date, m_time);
}

QString CreateSafeViewModel::helpUrl() {
    return accessRestriction::helpUrl();
}

void CreateSafeViewModel::setBusy(bool busy) {
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged(busy);
}

void CreateSafeViewModel::create() {
    if (m_busy)
        return;
    setBusy(true);
    AccessRestrictedRequest request{m_directUrl, m_filename, m_password, expiry(), m_tracking};
    QPointer<CreateSafeViewModel> self(this);
    dispatch::global(dispatch::QoS::Default, [self, request] {
        const Result<AccessRestrictedAnswer> answer = accessRestriction::send(request);
        dispatch::main([self, answer] {
            if (!answer) {
                SV_LOG_INFO(QStringLiteral("Skyvessel Safe: %1").arg(answer.error().toString()));
                showFailure(answer.error().message);
                if (self)
                    self->setBusy(false);
                return;
            }
            if (self)
                self->finish(answer.value());
        });
    });
}

void CreateSafeViewModel::finish(const AccessRestrictedAnswer& answer) {
    SV_LOG_INFO(QStringLiteral("Skyvessel Safe: %1").arg(QString::fromUtf8(answer.body)));
    if (!answer.error.isEmpty() || answer.url.isEmpty()) {
        showFailure(answer.error.isEmpty()
                        ? QStringLiteral("The service answered without an access-restricted URL.")
                        : answer.error);
    } else {
        std::shared_ptr<Upload> upload = m_upload;
        dispatch::main([upload, answer] {
            if (upload) {
                upload->trackingUrl = answer.trackingUrl;
                upload->restrictedUrl = answer.url;
            }
            if (Status saved = VXCoreDataService::historyStore().save(); !saved)
                SV_LOG_ERROR(
                    QStringLiteral("Failed to save database: %1").arg(saved.error().toString()));
        });
        m_clipboard->setText(answer.url);
        NotificationHelper::notifyWithTitle(
            QStringLiteral("Access-restricted URL copied to clipboard!"), m_filename);
        dispatch::main([] { NotificationCenter::defaultCenter().post(notes::syncDone); });
    }
    setBusy(false);
    Q_EMIT closeRequested();
}

} // namespace sv
