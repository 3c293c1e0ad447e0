#include "links/CreateSafeViewModel.h"

#include "links/AccessRestrictedLink.h"
#include "platform/AlertService.h"
#include "platform/Clipboard.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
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
                                         QDateTime now, QObject* parent)
    : QObject(parent)
    , m_upload(std::move(upload))
    , m_directUrl(std::move(directUrl)) {
    if (!now.isValid())
        now = QDateTime::currentDateTime();
    const QDateTime inAWeek = now.toLocalTime().addSecs(kSevenDays);
    m_date = inAWeek.date();
    m_time = QTime(inAWeek.time().hour(), inAWeek.time().minute());
    m_minimum = now.toLocalTime().addSecs(60);
}

void CreateSafeViewModel::setUp(const QString& name, const QString& timePhrase) {
    filename = name;
    m_timestampLine = accessRestriction::uploadedLine(timePhrase);
}

void CreateSafeViewModel::setDate(const QDate& date) {
    m_date = date < m_minimum.date() ? m_minimum.date() : date;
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
    AccessRestrictedRequest request{m_directUrl, filename, password, expiry(), tracking};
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
        Clipboard::shared()->setText(answer.url);
        NotificationHelper::notifyWithTitle(
            QStringLiteral("Access-restricted URL copied to clipboard!"), filename);
        dispatch::main([] { NotificationCenter::defaultCenter().post(notes::syncDone); });
    }
    setBusy(false);
    Q_EMIT closeRequested();
}

} // namespace sv
