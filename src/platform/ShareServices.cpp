#include "platform/ShareServices.h"

#include "platform/ProcessRunner.h"

#include <QProcess>
#include <mutex>

namespace sv {

namespace {

const QString kEmail = QStringLiteral("email");
const QString kMailer = QStringLiteral("xdg-email");

std::mutex g_mutex;
std::shared_ptr<ShareServices> g_shared;

} // namespace

QList<ShareService> ShareServices::servicesFor(const QUrl& link) const {
    if (!link.isValid() || link.isEmpty())
        return {};
    if (ProcessRunner::findExecutable(kMailer).isEmpty())
        return {};
    return {ShareService{kEmail, QStringLiteral("Email Link…")}};
}

Status ShareServices::share(const QString& identifier, const QUrl& link) const {
    if (identifier != kEmail)
        return Error{QStringLiteral("share"),
                     1,
                     QStringLiteral("There is no way to share \"%1\" here.").arg(identifier),
                     {}};
    const QString program = ProcessRunner::findExecutable(kMailer);
    if (program.isEmpty())
        return Error{QStringLiteral("share"),
                     2,
                     QStringLiteral("No mail program is installed (xdg-email)."),
                     {}};
    // The link is the value of --body, one argument of its own.
    if (!QProcess::startDetached(program,
                                 {QStringLiteral("--body"), QString::fromUtf8(link.toEncoded())}))
        return Error{QStringLiteral("share"),
                     3,
                     QStringLiteral("The mail program could not be started."),
                     {}};
    return {};
}

std::shared_ptr<ShareServices> ShareServices::shared() {
    std::lock_guard lock(g_mutex);
    if (!g_shared)
        g_shared = std::make_shared<ShareServices>();
    return g_shared;
}

void ShareServices::setShared(std::shared_ptr<ShareServices> services) {
    std::lock_guard lock(g_mutex);
    g_shared = std::move(services);
}

} // namespace sv
