#include "deletion/connectiontest/ConnectionTestRun.h"

#include "platform/Clipboard.h"
#include "platform/Dispatch.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"
#include "store/ConnectionKeys.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace sv {

namespace {

std::mutex g_namerMutex;

ConnectionTestRun::IconNamer& namer() {
    static ConnectionTestRun::IconNamer n;
    return n;
}

const QString kProgressText = QStringLiteral("progressText");
const QString kFailure = QStringLiteral("failure");
const QString kSuccess = QStringLiteral("success");
const QString kOriginalError = QStringLiteral("originalError");
const QString kTestId = QStringLiteral("testId");
const QString kUrl = QStringLiteral("url");

} // namespace

std::shared_ptr<ConnectionTestRun> ConnectionTestRun::create(Dict record, SecretOverlay overlay) {
    std::shared_ptr<ConnectionTestRun> run(
        new ConnectionTestRun(std::move(record), std::move(overlay)));
    std::weak_ptr<ConnectionTestRun> weak = run;
    run->m_abortObserver =
        std::make_unique<ScopedObserver>(notes::abortUpload, [weak](const Notification&) {
            if (auto self = weak.lock())
                self->m_aborted = true;
        });
    return run;
}

ConnectionTestRun::ConnectionTestRun(Dict record, SecretOverlay overlay)
    : m_testId(QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_record(std::move(record))
    , m_overlay(std::move(overlay)) {}

ConnectionTestRun::~ConnectionTestRun() {
    for (const QString& folder : std::as_const(m_folders))
        QDir(folder).removeRecursively();
}

QString ConnectionTestRun::connectionKey() const {
    return dict::getString(m_record, connkeys::key);
}

QString ConnectionTestRun::uploadMethod() const {
    return dict::getString(m_record, connkeys::uploadMethod);
}

QString ConnectionTestRun::field(const char* name) const {
    return dict::getString(m_record, QString::fromLatin1(name));
}

bool ConnectionTestRun::flag(const char* name) const {
    return dict::getBool(m_record, QString::fromLatin1(name));
}

QString ConnectionTestRun::secret(const QString& word) const {
    const QString account = QStringLiteral("connection-%1-%2").arg(connectionKey(), word);
    if (const auto typed = m_overlay.constFind(account); typed != m_overlay.cend())
        return typed.value();
    const auto stored = Keyring::shared().read(kKeyringService, account);
    if (!stored) {
        SV_LOG_WARNING(
            QStringLiteral("Could not read a connection secret: %1").arg(stored.error().message));
        return {};
    }
    return stored->value_or(QString());
}

QString ConnectionTestRun::testFile(const QString& extension) {
    QFile resource(QStringLiteral(":/connection-test/test-connection.") + extension);
    if (!resource.open(QIODevice::ReadOnly)) {
        SV_LOG_ERROR(QStringLiteral("Failed to locate test file."));
        return {};
    }
    const QByteArray bytes = resource.readAll();
    // A folder of its own, so the copy keeps the resource's name (clients that name the object
    // after the local file use it).
    const Result<QString> folder = paths::uniqueTemporaryPath();
    const Status made = folder ? paths::makeFolder(*folder) : Status(folder.error());
    if (!made) {
        SV_LOG_ERROR(QStringLiteral("Unable to copy the test file: %1").arg(made.error().message));
        return {};
    }
    {
        std::lock_guard lock(m_mutex);
        m_folders << *folder;
    }
    QFile copy(*folder + QStringLiteral("/test-connection.") + extension);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size()) {
        SV_LOG_ERROR(QStringLiteral("Unable to copy the test file: %1").arg(copy.errorString()));
        return {};
    }
    copy.close();
    return copy.fileName();
}

void ConnectionTestRun::post(Dict userInfo) const {
    userInfo.insert(kTestId, m_testId);
    NotificationCenter::defaultCenter().post(notes::testProgressNotification, userInfo);
}

void ConnectionTestRun::progress(const QString& text) const {
    post({{kProgressText, text}, {kFailure, false}});
}

void ConnectionTestRun::fail(const QString& text, const std::optional<QString>& originalError,
                             ReportIcon icon) {
    if (m_ended.exchange(true)) {
        SV_LOG_WARNING(
            QStringLiteral("A second final report of a connection test was dropped: %1").arg(text));
        return;
    }
    postIcon(QStringLiteral("error"), icon);
    Dict info{{kFailure, true}, {kProgressText, text}};
    if (originalError)
        info.insert(kOriginalError, *originalError);
    post(info);
}

void ConnectionTestRun::succeed(const QString& url, ReportIcon icon) {
    if (m_ended.exchange(true)) {
        SV_LOG_WARNING(QStringLiteral("A second final report of a connection test was dropped"));
        return;
    }
    postIcon(QStringLiteral("success"), icon);
    post({{kSuccess, true}, {kProgressText, successText()}, {kUrl, url}});
    dispatch::main([url] { Clipboard::shared()->setText(url); });
}

void ConnectionTestRun::succeedWithoutLink(const QString& text, ReportIcon icon) {
    if (m_ended.exchange(true)) {
        SV_LOG_WARNING(QStringLiteral("A second final report of a connection test was dropped"));
        return;
    }
    postIcon(QStringLiteral("success"), icon);
    post({{kSuccess, true}, {kProgressText, text}});
}

void ConnectionTestRun::cleanup() {
    if (m_cleanedUp.exchange(true))
        return;
    dispatch::main([aborted = isAborted()] {
        auto& center = NotificationCenter::defaultCenter();
        center.post(notes::reloadPopover);
        if (aborted)
            center.post(notes::updateMenuBarIcon);
    });
}

void ConnectionTestRun::resetIcon() {
    dispatch::main([] { NotificationCenter::defaultCenter().post(notes::updateMenuBarIcon); });
}

void ConnectionTestRun::postIcon(const QString& state, ReportIcon icon) {
    if (icon == ReportIcon::None)
        return;
    // The themed name follows the panel's appearance, which is read on the main thread.
    dispatch::main([state, themed = icon == ReportIcon::Themed] {
        QString name = QStringLiteral("menu-") + state;
        if (themed) {
            std::lock_guard lock(g_namerMutex);
            if (namer())
                name = namer()(state);
        }
        NotificationCenter::defaultCenter().post(notes::setStatusMenubarIcon,
                                                 {{QStringLiteral("iconName"), name}});
    });
}

void ConnectionTestRun::setIconNamer(IconNamer n) {
    std::lock_guard lock(g_namerMutex);
    namer() = std::move(n);
}

QString ConnectionTestRun::successText() {
    return QStringLiteral("Skyvessel was successfully able to upload the test file. An URL has "
                          "been copied to your clipboard. Please make sure you can access the "
                          "file by opening the URL.");
}

} // namespace sv
