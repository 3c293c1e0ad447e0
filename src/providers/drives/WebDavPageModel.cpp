#include "providers/drives/WebDavPageModel.h"

#include "platform/AlertService.h"
#include "providers/drives/WebDavAddresses.h"
#include "store/ConnectionSecrets.h"
#include "store/VXCoreDataService.h"
#include "upload/UploadNaming.h"

#include <QDateTime>

namespace sv {

namespace {

QString text(const Dict& record, const char* key) {
    return dict::getString(record, QString::fromLatin1(key));
}

} // namespace

WebDavPageModel::WebDavPageModel(Kind kind)
    : m_kind(kind) {}

namespace {

struct PageName {
    WebDavPageModel::Kind kind;
    const char* page;
    const char* uploadMethod;
};
constexpr PageName kPages[] = {
    {WebDavPageModel::Kind::WebDav, "WizardWebdav", "webdav"},
    {WebDavPageModel::Kind::Fastmail, "WizardFastmail", "fastmail"},
    {WebDavPageModel::Kind::Nextcloud, "WizardNextcloud", "nextcloud"},
};

const PageName& namesOf(WebDavPageModel::Kind kind) {
    for (const PageName& p : kPages)
        if (p.kind == kind)
            return p;
    return kPages[0];
}

} // namespace

std::optional<WebDavPageModel::Kind> WebDavPageModel::kindForPage(const QString& pageName) {
    for (const PageName& p : kPages)
        if (pageName == QLatin1String(p.page))
            return p.kind;
    return std::nullopt;
}

QString WebDavPageModel::pageName() const {
    return QString::fromLatin1(namesOf(m_kind).page);
}

QString WebDavPageModel::uploadMethod() const {
    return QString::fromLatin1(namesOf(m_kind).uploadMethod);
}

void WebDavPageModel::initWithConnection(const Dict& record) {
    m_connection = record;
    server = text(record, "webdav_server");
    username = text(record, "webdav_username");
    if (m_kind == Kind::Nextcloud) {
        folder = text(record, "webdav_folder");
        chunked = dict::getBool(record, QStringLiteral("webdav_chunked"));
    } else {
        url = text(record, "webdav_url");
    }
    password.clear();
    auto secret = ConnectionSecrets::standard().read(record);
    if (secret && secret->has_value() && !secret->value().isEmpty())
        password = secret->value();
}

bool WebDavPageModel::validateInput() const {
    bool complete = !server.isEmpty() && !username.isEmpty();
    if (m_kind != Kind::Nextcloud)
        complete = complete && !url.isEmpty();
    if (m_kind != Kind::WebDav)
        complete = complete && !password.isEmpty();
    if (!complete)
        showWarning(QStringLiteral("wizard.missingCredentials"),
                    QStringLiteral("Required credentials are missing."), {},
                    {QStringLiteral("OK")});
    return complete;
}

void WebDavPageModel::save() {
    if (m_connection.isEmpty()) {
        m_connection =
            Dict{{QStringLiteral("name"), server},
                 {QStringLiteral("created"), QDateTime::currentDateTimeUtc()},
                 {QStringLiteral("key"), UUIDString()},
                 {QStringLiteral("uploadMethod"), uploadMethod()},
                 {QStringLiteral("sortIndex"),
                  VXCoreDataService::sharedInstance().getNextSortIndexForNewConnection()}};
    }
    m_connection.insert(QStringLiteral("webdav_server"), server);
    m_connection.insert(QStringLiteral("webdav_username"), username);
    if (m_kind == Kind::Nextcloud) {
        m_connection.insert(QStringLiteral("webdav_folder"), folder);
        m_connection.insert(QStringLiteral("webdav_chunked"), chunked);
    } else {
        m_connection.insert(QStringLiteral("webdav_url"), url);
    }
}

QString WebDavPageModel::helpUrl() const {
    return webdavaddresses::helpArticle(uploadMethod());
}

} // namespace sv
