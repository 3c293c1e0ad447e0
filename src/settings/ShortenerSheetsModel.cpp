#include "settings/ShortenerSheetsModel.h"

#include "links/ShortenerSettings.h"
#include "links/VXShortenerService.h"
#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/SecureDefaults.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "settings/ShortenerTexts.h"
#include "settings/UploadPreferenceTables.h"
#include "settings/UploadsTexts.h"

#include <QDateTime>
#include <QPointer>
#include <exception>

namespace sv {

namespace {

Alert makeAlert(const QString& title, const QString& text, const QStringList& buttons,
                AlertStyle style) {
    Alert alert;
    alert.title = title;
    alert.text = text;
    alert.buttons = buttons;
    alert.style = style;
    return alert;
}

using Type = ShortenerSheetsModel::Type;

const QString kService = QStringLiteral("Skyvessel");
const QString kAccessToken = QStringLiteral("dub2_accessToken");
const QString kRefreshToken = QStringLiteral("dub2_refreshToken");
const QString kExpiry = QStringLiteral("dub2_expiry");
const QString kAuthValue = QStringLiteral("custom2_authParameterValue");
const QString kResponseType = QStringLiteral("custom2_responseParameterType");
const QString kResponseName = QStringLiteral("custom2_responseParameterName");

// The user-guide articles and the providers' token pages.
const QString kCustomHelp = QStringLiteral("/how-to/how-to-set-up-a-custom-url-shortener.html");
const QString kTezloHelp =
    QStringLiteral("/how-to/how-to-use-a-custom-domain-for-short-links.html");

QString providerPage(int sheet) {
    switch (sheet) {
    case 4:
        return QStringLiteral("https://app.bitly.com/settings/api/");
    case 5:
        return QStringLiteral("https://app.short.io/settings/integrations/api-key");
    case 6:
        return shortener::value(shortener::kKuttApi);
    case 7:
        return QStringLiteral("https://tinyurl.com/app/dev");
    case 9:
    case 10:
        return shortener::value(shortener::kDubWeb) + QStringLiteral("/settings/tokens");
    default:
        return {};
    }
}

QString dubDomain() {
    return uploadtables::shortenerItems().value(8);
}

QString keychainItem(const QString& account) {
    const auto value = Keyring::shared().read(kService, account);
    return value && value.value() ? *value.value() : QString();
}

QString orNull(const QString& text) {
    return text.isEmpty() ? QString() : text;
}

} // namespace

const QList<ShortenerSheetsModel::Field>& ShortenerSheetsModel::fields() {
    static const QList<Field> table{
        {QStringLiteral("tezlo_long"), 1, QStringLiteral("tezlo_long"), Type::Bool, false},
        {QStringLiteral("tezlo_domain"), 1, QStringLiteral("tezlo_domain"), Type::String, false},
        {QStringLiteral("rebrandly_apikey"), 2, QStringLiteral("rebrandly_apiKey"), Type::String,
         true},
        {QStringLiteral("rebrandly_domain"), 2, QStringLiteral("rebrandly_domain"), Type::String,
         true},
        {QStringLiteral("textfield_shortenerEndpoint"), 3, QStringLiteral("shortenerEndpoint"),
         Type::String, true},
        {QStringLiteral("textfield_shortenerParameter"), 3, QStringLiteral("shortenerParameter"),
         Type::String, true},
        {QStringLiteral("combo_shortenerMethod"), 3, QStringLiteral("shortenerMethod"), Type::Int,
         true},
        {QStringLiteral("combo_shortenerHeader"), 3, QStringLiteral("shortenerHeader"), Type::Int,
         true},
        {QStringLiteral("bitly_accesstoken"), 4, QStringLiteral("bitly_accesstoken"), Type::String,
         true},
        {QStringLiteral("bitly_domain"), 4, QStringLiteral("bitly_domain"), Type::String, true},
        {QStringLiteral("shortio_accesstoken"), 5, QStringLiteral("shortio_accesstoken"),
         Type::String, true},
        {QStringLiteral("shortio_domain"), 5, QStringLiteral("shortio_domain"), Type::String, true},
        {QStringLiteral("kuttit_apikey"), 6, QStringLiteral("kuttit_apikey"), Type::String, true},
        {QStringLiteral("kuttit_domain"), 6, QStringLiteral("kuttit_domain"), Type::String, true},
        {QStringLiteral("tinyurl_apikey"), 7, QStringLiteral("tinyurl_apiKey"), Type::String, true},
        {QStringLiteral("tinyurl_domain"), 7, QStringLiteral("tinyurl_domain"), Type::String, true},
        {QStringLiteral("custom2_endpoint"), 8, QStringLiteral("custom.endpoint"), Type::String,
         false},
        {QStringLiteral("custom2_parameterType"), 8, QStringLiteral("custom.url_parameter_type"),
         Type::Int, false},
        {QStringLiteral("custom2_parameterName"), 8, QStringLiteral("custom.url_parameter_name"),
         Type::String, false},
        {QStringLiteral("custom2_authParameterType"), 8,
         QStringLiteral("custom.auth_parameter_type"), Type::Int, false},
        {QStringLiteral("custom2_authParameterName"), 8,
         QStringLiteral("custom.auth_parameter_name"), Type::String, false},
        {kAuthValue, 8, QStringLiteral("custom.auth_parameter_value"), Type::String, true},
        {kResponseType, 8, QStringLiteral("custom.response_parameter_type"), Type::Int, false},
        {kResponseName, 8, QStringLiteral("custom.response_parameter_name"), Type::String, false},
        {QStringLiteral("custom2_additional"), 8, QStringLiteral("custom.additional"), Type::String,
         false},
        {QStringLiteral("dub_apikey"), 9, QStringLiteral("dub_apikey"), Type::String, true},
        {QStringLiteral("dub_domain"), 9, QStringLiteral("dub_domain"), Type::String, true},
        {QStringLiteral("dub_slug"), 9, QStringLiteral("dub_slug"), Type::String, true},
        {QStringLiteral("dub_cloaking"), 9, QStringLiteral("dub_cloaking"), Type::Bool, true},
        {QStringLiteral("dub2_domain"), 10, QStringLiteral("dub2_domain"), Type::String, true},
        {QStringLiteral("dub2_slug"), 10, QStringLiteral("dub2_slug"), Type::String, true},
        {QStringLiteral("dub2_cloaking"), 10, QStringLiteral("dub2_cloaking"), Type::Bool, true},
    };
    return table;
}

const ShortenerSheetsModel::Field* ShortenerSheetsModel::field(const QString& name) {
    for (const Field& f : fields())
        if (f.name == name)
            return &f;
    return nullptr;
}

QList<ShortenerSheetsModel::Field> ShortenerSheetsModel::fieldsOf(int sheet) {
    QList<Field> out;
    for (const Field& f : fields())
        if (f.sheet == sheet)
            out << f;
    return out;
}

bool ShortenerSheetsModel::isTestable(int sheet) {
    return sheet >= 2 && sheet <= 10;
}

QString ShortenerSheetsModel::testAddress() {
    QString home = shortener::value(shortener::kTezloEndpoint);
    if (!home.endsWith(QLatin1Char('/')))
        home += QLatin1Char('/');
    return home;
}

ShortenerSheetsModel::ShortenerSheetsModel(SettingsPageServices services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services)) {
    for (const Field& f : fields())
        m_values.insert(f.name, f.type == Type::String ? QVariant(QString())
                                : f.type == Type::Bool ? QVariant(false)
                                                       : QVariant(0));
    refreshDubSignIn();
}

QString ShortenerSheetsModel::sheetTitle() const {
    QString title =
        m_sheet > 0
            ? uploadtables::shortenerItems().value(int(uploadtables::shortenerValueToItem(m_sheet)))
            : QString();
    if (title.endsWith(QChar(0x2026)))
        title.chop(1);
    return title;
}

QVariant ShortenerSheetsModel::stored(const Field& f) const {
    QVariant value = f.encrypted ? m_services.stores.secure.object(f.key)
                                 : m_services.stores.plain.object(f.key);
    // The advanced sheet's credential was once kept in the plain store: it is still read from
    // there while the encrypted store holds none.
    if (f.name == kAuthValue && value.toString().isEmpty())
        value = m_services.stores.plain.object(f.key);
    switch (f.type) {
    case Type::Bool:
        return f.encrypted ? m_services.stores.secure.boolForKey(f.key)
                           : m_services.stores.plain.boolForKey(f.key);
    case Type::Int:
        return int(f.encrypted ? m_services.stores.secure.integerForKey(f.key)
                               : m_services.stores.plain.integerForKey(f.key));
    case Type::String:
        break;
    }
    return value.toString();
}

void ShortenerSheetsModel::store(const Field& f, const QVariant& value) {
    if (f.encrypted) {
        SecureDefaults& secure = m_services.stores.secure;
        const Status written = f.type == Type::Bool  ? secure.setBool(f.key, value.toBool())
                               : f.type == Type::Int ? secure.setInteger(f.key, value.toLongLong())
                                                     : secure.setString(f.key, value.toString());
        if (!written) {
            SV_LOG_ERROR(QStringLiteral("Shortener settings: %1 could not be stored: %2")
                             .arg(f.key, written.error().message));
            return;
        }
        // An older plain credential under the same key is replaced by the encrypted form.
        return;
    }
    UserDefaults& plain = m_services.stores.plain;
    if (f.type == Type::Bool)
        plain.setBool(f.key, value.toBool());
    else if (f.type == Type::Int)
        plain.setInteger(f.key, value.toLongLong());
    else
        plain.setString(f.key, value.toString());
}

QVariant ShortenerSheetsModel::value(const QString& name) const {
    return m_values.value(name);
}

bool ShortenerSheetsModel::setValue(const QString& name, const QVariant& value) {
    const Field* f = field(name);
    if (!f)
        return false;
    QVariant v;
    if (f->type == Type::Bool) {
        const QString text = value.toString().toLower();
        v = value.typeId() == QMetaType::QString
                ? QVariant(text == QLatin1String("true") || text == QLatin1String("1") ||
                           text == QLatin1String("on"))
                : QVariant(value.toBool());
    } else if (f->type == Type::Int) {
        const QStringList list = items(name);
        const qsizetype at = list.indexOf(value.toString());
        bool ok = false;
        const int number = value.toInt(&ok);
        if (at >= 0)
            v = int(at);
        else if (ok && (list.isEmpty() || (number >= 0 && number < list.size())))
            v = number;
        else
            return false;
    } else {
        v = value.toString();
    }
    m_values.insert(name, v);
    Q_EMIT fieldChanged(name);
    if (name == QLatin1String("combo_shortenerMethod"))
        Q_EMIT fieldChanged(QStringLiteral("combo_shortenerHeader"));
    if (name == kResponseType) {
        if (v.toInt() != 0) {
            m_values.insert(kResponseName, QString());
        }
        Q_EMIT fieldChanged(kResponseName);
    }
    return true;
}

bool ShortenerSheetsModel::isEnabled(const QString& name) const {
    const Field* f = field(name);
    if (!f)
        return false;
    if (name == QLatin1String("combo_shortenerHeader"))
        return m_values.value(QStringLiteral("combo_shortenerMethod")).toInt() != 1;
    if (name == kResponseName)
        return m_values.value(kResponseType).toInt() == 0;
    if (f->sheet == 8)
        return !m_custom2Busy;
    return true;
}

QString ShortenerSheetsModel::title(const QString& name) const {
    return shortenertexts::fieldTitle(name);
}

QString ShortenerSheetsModel::toolTip(const QString& name) const {
    if (name == QLatin1String("textfield_shortenerEndpoint"))
        return uploadstexts::tip_shortenerEndpoint();
    if (name == QLatin1String("textfield_shortenerParameter"))
        return uploadstexts::tip_shortenerParameter();
    return {};
}

bool ShortenerSheetsModel::isCredential(const QString& name) {
    return name.endsWith(QLatin1String("apikey")) || name.endsWith(QLatin1String("accesstoken")) ||
           name == kAuthValue;
}

QStringList ShortenerSheetsModel::items(const QString& name) const {
    if (name == QLatin1String("combo_shortenerMethod"))
        return shortenertexts::methodItems();
    if (name == QLatin1String("combo_shortenerHeader"))
        return shortenertexts::bodyItems();
    if (name == QLatin1String("custom2_parameterType") ||
        name == QLatin1String("custom2_authParameterType"))
        return shortenertexts::placeItems();
    if (name == kResponseType)
        return shortenertexts::responseItems();
    return {};
}

void ShortenerSheetsModel::open(int sheet) {
    m_sheet = sheet;
    m_succeeded = false;
    for (const Field& f : fieldsOf(sheet)) {
        const QVariant s = stored(f);
        if (f.type == Type::String) {
            // The built-in service's domain always shows the stored text; the others keep what
            // they showed when nothing is stored.
            if (sheet == 1 || !s.toString().isEmpty())
                m_values.insert(f.name, s);
        } else if (f.type == Type::Int) {
            m_values.insert(f.name, std::max(0, s.toInt()));
        } else {
            m_values.insert(f.name, s);
        }
    }
    if (sheet == 8) {
        if (m_values.value(kResponseType).toInt() != 0)
            m_values.insert(kResponseName, QString());
        m_custom2Busy = false;
    }
    if (sheet == 10)
        refreshDubSignIn();
    Q_EMIT sheetChanged();
    Q_EMIT testStateChanged();
    for (const Field& f : fieldsOf(sheet))
        Q_EMIT fieldChanged(f.name);
}

QStringList ShortenerSheetsModel::custom2Problems() const {
    QStringList problems;
    if (m_values.value(QStringLiteral("custom2_endpoint")).toString().isEmpty())
        problems << shortenertexts::endpointEmpty();
    if (m_values.value(QStringLiteral("custom2_parameterName")).toString().isEmpty())
        problems << shortenertexts::parameterEmpty();
    if (m_values.value(kResponseType).toInt() == 0 &&
        m_values.value(kResponseName).toString().isEmpty())
        problems << shortenertexts::responseNameEmpty();
    return problems;
}

bool ShortenerSheetsModel::save() {
    if (m_sheet == 0)
        return false;
    if (m_sheet == 8) {
        const QStringList problems = custom2Problems();
        if (!problems.isEmpty()) {
            QString text;
            for (const QString& line : problems)
                text += QStringLiteral("• ") + line + QLatin1Char('\n');
            Alert alert = makeAlert(shortenertexts::cannotSaveTitle(), text,
                                    {shortenertexts::close()}, AlertStyle::Warning);
            alert.identifier = QStringLiteral("shortenerCannotSave");
            alert.window = sheetWindowName(8);
            m_services.alerts->show(alert);
            return false;
        }
    }
    for (const Field& f : fieldsOf(m_sheet))
        store(f, m_values.value(f.name));
    m_services.stores.plain.synchronize();
    m_sheet = 0;
    Q_EMIT sheetChanged();
    Q_EMIT endSheetRequested();
    return true;
}

void ShortenerSheetsModel::cancel() {
    m_sheet = 0;
    m_custom2Busy = false;
    Q_EMIT sheetChanged();
    Q_EMIT endSheetRequested();
}

void ShortenerSheetsModel::alertFailure(const QString& message, const QString& text, int sheet) {
    Alert alert = makeAlert(message, text, {shortenertexts::close()}, AlertStyle::Warning);
    alert.identifier = QStringLiteral("shortenerTest");
    alert.window = sheetWindowName(sheet);
    m_services.alerts->show(alert);
}

void ShortenerSheetsModel::finishTest(bool ok, const QString& text, int sheet) {
    m_testing = std::max(0, m_testing - 1);
    m_succeeded = ok;
    if (sheet == 8) {
        m_custom2Busy = false;
        for (const Field& f : fieldsOf(8))
            Q_EMIT fieldChanged(f.name);
    }
    Q_EMIT testStateChanged();
    Q_EMIT testFinished(ok ? text : QString());
}

void ShortenerSheetsModel::test() {
    const int sheet = m_sheet;
    if (!isTestable(sheet))
        return;
    const QVariantMap v = m_values;
    const auto text = [&v](const char* name) { return v.value(QLatin1String(name)).toString(); };
    if (sheet == 10 && keychainItem(kAccessToken).isEmpty()) {
        dispatch::main([self = QPointer<ShortenerSheetsModel>(this)] {
            if (self)
                self->alertFailure(shortenertexts::signInFirstTitle(),
                                   shortenertexts::signInFirstText(dubDomain()), 10);
        });
        return;
    }
    m_succeeded = false;
    ++m_testing;
    Q_EMIT testStateChanged();
    QPointer<ShortenerSheetsModel> self(this);
    const QString address = testAddress();

    if (sheet == 8) {
        m_custom2Busy = true;
        for (const Field& f : fieldsOf(8))
            Q_EMIT fieldChanged(f.name);
        dispatch::global(dispatch::QoS::Low, [self, v, address] {
            const auto s = [&v](const char* name) {
                return v.value(QLatin1String(name)).toString();
            };
            const auto n = [&v](const char* name) {
                return v.value(QLatin1String(name)).toLongLong();
            };
            const QString link = address + QStringLiteral("?ts=") +
                                 QString::number(QDateTime::currentSecsSinceEpoch());
            QString shortLink;
            QString error;
            VXShortenerService service;
            service.shortenWithCustom2(
                link,
                [&](const QString& result, const QString& message) {
                    shortLink = result;
                    error = message;
                },
                s("custom2_endpoint"), n("custom2_parameterType"), s("custom2_parameterName"),
                n("custom2_authParameterType"), s("custom2_authParameterName"),
                s("custom2_authParameterValue"), n("custom2_responseParameterType"),
                s("custom2_responseParameterName"), s("custom2_additional"), QString());
            dispatch::main([self, shortLink, error] {
                if (!self)
                    return;
                if (!error.isEmpty()) {
                    Alert alert = makeAlert(shortenertexts::errorTitle(), error,
                                            {shortenertexts::close()}, AlertStyle::Critical);
                    alert.identifier = QStringLiteral("shortenerTest");
                    alert.window = sheetWindowName(8);
                    self->m_services.alerts->show(alert);
                }
                self->finishTest(error.isEmpty() && !shortLink.isEmpty(), shortLink, 8);
            });
        });
        return;
    }

    const QString key = [&] {
        switch (sheet) {
        case 2:
            return text("rebrandly_apikey");
        case 4:
            return text("bitly_accesstoken");
        case 5:
            return text("shortio_accesstoken");
        case 6:
            return text("kuttit_apikey");
        case 7:
            return text("tinyurl_apikey");
        case 9:
            return text("dub_apikey");
        default:
            return QString();
        }
    }();
    dispatch::global(dispatch::QoS::Low, [self, v, sheet, key, address] {
        const auto s = [&v](const char* name) { return v.value(QLatin1String(name)).toString(); };
        QString result;
        bool raised = false;
        try {
            VXShortenerService service;
            switch (sheet) {
            case 2:
                result = service.getRebrandlyShortenedUrl(address, key, s("rebrandly_domain"));
                break;
            case 3:
                result = service.getCustomShortenedUrl(
                    address, s("textfield_shortenerEndpoint"), s("textfield_shortenerParameter"),
                    v.value(QStringLiteral("combo_shortenerMethod")).toLongLong(),
                    v.value(QStringLiteral("combo_shortenerHeader")).toLongLong());
                break;
            case 4:
                result = service.getBitlyShortenedUrl(address, key, orNull(s("bitly_domain")));
                break;
            case 5:
                result = service.getShortioShortenedUrl(address, key, orNull(s("shortio_domain")));
                break;
            case 6:
                result = service.getKuttitShortenedUrl(address, key, orNull(s("kuttit_domain")));
                break;
            case 7:
                result = service.getTinyurlShortenedUrl(address, key, orNull(s("tinyurl_domain")));
                break;
            case 9:
                result = service.getDubShortenedUrl(
                    address, key, orNull(s("dub_domain")), orNull(s("dub_slug")),
                    v.value(QStringLiteral("dub_cloaking")).toBool());
                break;
            case 10:
                result = service.getDub2ShortenedUrl(
                    address, orNull(s("dub2_domain")), orNull(s("dub2_slug")),
                    v.value(QStringLiteral("dub2_cloaking")).toBool());
                break;
            default:
                break;
            }
        } catch (const std::exception& e) {
            raised = true;
            SV_LOG_ERROR(
                QStringLiteral("Shortener test failed: %1").arg(QString::fromUtf8(e.what())));
        } catch (...) {
            raised = true;
            SV_LOG_ERROR(QStringLiteral("Shortener test failed"));
        }
        const bool ok = !raised && !result.isEmpty() && result != address;
        dispatch::main([self, ok, raised, result, sheet] {
            if (!self)
                return;
            if (!ok && !raised)
                self->alertFailure(shortenertexts::shortenErrorTitle(),
                                   shortenertexts::unknownResponse(sheet), sheet);
            self->finishTest(ok, result, sheet);
        });
    });
}

void ShortenerSheetsModel::refreshDubSignIn() {
    if (!keychainItem(kAccessToken).isEmpty())
        m_dubTitle = shortenertexts::signOut();
    else
        m_dubTitle = shortenertexts::signInTo(dubDomain());
    m_dubEnabled = true;
    Q_EMIT dubSignInChanged();
}

void ShortenerSheetsModel::dubSignIn() {
    if (!keychainItem(kAccessToken).isEmpty()) {
        m_services.stores.secure.remove(kExpiry);
        Keyring::shared().remove(kService, kAccessToken);
        Keyring::shared().remove(kService, kRefreshToken);
        m_dubEnabled = true;
        m_dubTitle = shortenertexts::signInTo(dubDomain());
        Q_EMIT dubSignInChanged();
        return;
    }
    if (m_services.urls)
        m_services.urls->open(VXShortenerService::dubOauthUrl());
}

void ShortenerSheetsModel::dubRegisterOauth(const QVariantMap& info) {
    const QString access = info.value(QStringLiteral("access_token")).toString();
    const QString refresh = info.value(QStringLiteral("refresh_token")).toString();
    if (access.isEmpty()) {
        SV_LOG_WARNING(QStringLiteral("Dub: a sign-in without an access token was ignored"));
        return;
    }
    m_services.stores.secure.setObject(kExpiry, info.value(QStringLiteral("expiry")));
    Keyring& keyring = Keyring::shared();
    keyring.remove(kService, kAccessToken);
    keyring.remove(kService, kRefreshToken);
    Status written = keyring.write(kService, kAccessToken, access);
    if (written && !refresh.isEmpty())
        written = keyring.write(kService, kRefreshToken, refresh);
    if (!written) {
        SV_LOG_ERROR(
            QStringLiteral("Dub: the tokens could not be kept: %1").arg(written.error().message));
        keyring.remove(kService, kAccessToken);
        alertFailure(shortenertexts::signInFailedTitle(dubDomain()), written.error().message, 10);
        refreshDubSignIn();
        return;
    }
    m_dubEnabled = false;
    m_dubTitle = shortenertexts::signedInTo(dubDomain());
    Q_EMIT dubSignInChanged();
}

void ShortenerSheetsModel::openProviderPage() {
    const QString page = providerPage(m_sheet);
    if (!page.isEmpty() && m_services.urls)
        m_services.urls->open(page);
}

void ShortenerSheetsModel::openHelp() {
    if (m_services.urls)
        m_services.urls->open(knowledgeBaseUrl(m_sheet == 1 ? kTezloHelp : kCustomHelp));
}

} // namespace sv
