#include "platform/ApplicationSecret.h"

#include "platform/FileLock.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/Paths.h"

#include <QRegularExpression>
#include <QUuid>

namespace sv {

QString makeApplicationSecret() {
    QStringList parts;
    for (int i = 0; i < 3; ++i)
        parts << QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return parts.join(QLatin1Char('-'));
}

bool isApplicationSecretForm(const QString& secret) {
    static const QRegularExpression form(QStringLiteral(
        "^([0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12})"
        "(-[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}){2}$"));
    return secret.size() == 110 && form.match(secret).hasMatch();
}

Result<QString> loadOrCreateApplicationSecret(Keyring& keyring) {
    // Two first starts at once (the application and svtool) must not each make a secret: the
    // one written last would leave what the other encrypted unreadable.
    FileLock lock(paths::configFolder() + QStringLiteral("/application-secret.lock"));
    auto stored = keyring.read(kKeyringService, kApplicationSecretAccount);
    if (!stored)
        return stored.error();
    if (stored->has_value() && !(*stored)->isEmpty()) {
        if (!isApplicationSecretForm(**stored))
            SV_LOG_WARNING(QStringLiteral("The stored application secret has an unexpected form"));
        return **stored;
    }
    const QString secret = makeApplicationSecret();
    if (Status s = keyring.write(kKeyringService, kApplicationSecretAccount, secret); !s)
        return s.error();
    SV_LOG_INFO(QStringLiteral("Created the application secret of this installation"));
    return secret;
}

} // namespace sv
