#include "platform/ApplicationSecret.h"

#include "platform/FileLock.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/Paths.h"

#include <QUuid>

namespace sv {

QString makeApplicationSecret() {
    QStringList parts;
    for (int i = 0; i < 3; ++i)
        parts << QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return parts.join(QLatin1Char('-'));
}

bool isApplicationSecretForm(const QString& secret) {
    // Three UUIDs of hexadecimal digits in groups of 8-4-4-4-12, joined by hyphens: a hyphen at
    // these places, a hexadecimal digit everywhere else. Checked by hand: this runs on the way
    // to the first start's keyring answer, where compiling a pattern would cost more.
    constexpr qsizetype kUuid = 36;
    if (secret.size() != 3 * kUuid + 2)
        return false;
    for (qsizetype i = 0; i < secret.size(); ++i) {
        const qsizetype inUuid = i % (kUuid + 1);
        const bool hyphen = inUuid == kUuid || inUuid == 8 || inUuid == 13 || inUuid == 18 || inUuid == 23;
        const char16_t c = secret.at(i).unicode();
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (hyphen ? c != u'-' : !hex)
            return false;
    }
    return true;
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
