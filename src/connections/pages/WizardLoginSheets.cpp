#include "connections/pages/WizardLoginSheets.h"

#include "connections/pages/SignInTexts.h"
#include "platform/BrowserService.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "store/services/PendingSignIns.h"

#include <QPointer>
#include <QUrlQuery>

namespace sv {

namespace {

using Items = QList<QPair<QString, QString>>;

Items itemsOf(const QString& query) {
    return QUrlQuery(query).queryItems(QUrl::FullyDecoded);
}

CapturedRedirect walk(const Items& items) {
    CapturedRedirect out;
    for (const auto& [name, value] : items) {
        if (name == QLatin1String("code"))
            out.code = value;
        else if (name == QLatin1String("error_description"))
            out.message = value;
    }
    return out;
}

// Raw (still encoded) items of a query split at "&" and "=".
Items splitByHand(const QString& query) {
    Items items;
    for (const QString& part : query.split(QLatin1Char('&'))) {
        const QStringList pair = part.split(QLatin1Char('='));
        if (pair.size() == 2)
            items.append({pair[0], pair[1]});
    }
    return items;
}

} // namespace

WizardLoginSheet::WizardLoginSheet(QString provider, QString redirectSetting, QObject* parent)
    : QObject(parent)
    , m_provider(std::move(provider))
    , m_redirectSetting(std::move(redirectSetting)) {}

WizardLoginSheet::~WizardLoginSheet() {
    if (waiting())
        PendingSignIns::shared().cancel(m_provider);
}

QString WizardLoginSheet::message() const {
    return signintexts::continueInBrowser();
}

QString WizardLoginSheet::redirectUrl() const {
    return UserDefaults::standard().stringForKey(m_redirectSetting);
}

QString WizardLoginSheet::cancelTitle() const {
    return QStringLiteral("Cancel");
}

bool WizardLoginSheet::loadUrl(const QString& address) {
    QPointer<WizardLoginSheet> sheet(this);
    m_state = PendingSignIns::shared().begin(m_provider, {}, [sheet](const Dict& values) {
        const QUrl url(dict::getString(values, QStringLiteral("url")));
        if (sheet)
            sheet->deliver(url);
    });
    Q_EMIT waitingChanged();
    QUrl url(address);
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("state"));
    query.addQueryItem(QStringLiteral("state"), m_state);
    url.setQuery(query);
    if (Status opened = browser::openUrl(url.toString(QUrl::FullyEncoded)); !opened) {
        SV_LOG_ERROR(opened.error().message);
        PendingSignIns::shared().cancel(m_provider);
        m_state.clear();
        Q_EMIT waitingChanged();
        return false;
    }
    return true;
}

void WizardLoginSheet::dismissAction() {
    if (waiting()) {
        PendingSignIns::shared().cancel(m_provider);
        m_state.clear();
        Q_EMIT waitingChanged();
    }
    if (m_delegate)
        m_delegate->dismiss();
}

void WizardLoginSheet::deliver(const QUrl& url) {
    m_state.clear();
    Q_EMIT waitingChanged();
    const CapturedRedirect captured = capture(url);
    if (!m_delegate)
        return;
    if (!captured.code.isEmpty())
        m_delegate->successWithToken(captured.code);
    else
        m_delegate->failureWithMessage(captured.message);
}

bool WizardLoginSheet::redirect(const QString& provider, const QUrl& url) {
    // The state may come in the fragment or the query.
    QString state =
        QUrlQuery(url.fragment()).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    if (state.isEmpty())
        state = QUrlQuery(url).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    auto signIn = PendingSignIns::shared().take(provider, state);
    if (!signIn) {
        SV_LOG_WARNING(
            QStringLiteral("A %1 sign-in redirect without a matching sign-in was ignored")
                .arg(provider));
        return false;
    }
    if (signIn->completion)
        signIn->completion({{QStringLiteral("url"), url.toString(QUrl::FullyEncoded)}});
    return true;
}

WizardBoxLoginViewController::WizardBoxLoginViewController(QObject* parent)
    : WizardLoginSheet(QStringLiteral("box"), QStringLiteral("boxRedirectUrl"), parent) {}

CapturedRedirect WizardBoxLoginViewController::captureBox(const QUrl& url) {
    return walk(url.hasFragment() ? itemsOf(url.fragment(QUrl::FullyEncoded))
                                  : itemsOf(url.query(QUrl::FullyEncoded)));
}

WizardOneDriveLoginViewController::WizardOneDriveLoginViewController(QObject* parent)
    : WizardLoginSheet(QStringLiteral("onedrive"), QStringLiteral("onedriveRedirectUrl"), parent) {}

CapturedRedirect WizardOneDriveLoginViewController::captureOneDrive(const QUrl& url) {
    // The items stay encoded here and are decoded once below.
    const auto raw = [](const QString& query) {
        return QUrlQuery(query).queryItems(QUrl::FullyEncoded);
    };
    Items items;
    if (!url.hasFragment()) {
        items = raw(url.query(QUrl::FullyEncoded));
    } else {
        items = raw(url.fragment(QUrl::FullyEncoded));
        if (items.isEmpty())
            items = splitByHand(url.query(QUrl::FullyEncoded));
    }
    CapturedRedirect out = walk(items);
    out.code = QUrl::fromPercentEncoding(out.code.toUtf8());
    if (out.message) {
        QString text = *out.message;
        text.replace(QLatin1Char('+'), QLatin1Char(' '));
        out.message = QUrl::fromPercentEncoding(text.toUtf8());
    }
    return out;
}

} // namespace sv
