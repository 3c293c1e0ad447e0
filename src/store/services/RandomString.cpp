#include "store/services/RandomString.h"

#include "platform/Crypto.h"
#include "platform/Log.h"

namespace sv {

static constexpr char kAlphabet[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
static constexpr quint32 kAlphabetSize = sizeof kAlphabet - 1;
static_assert(kAlphabetSize == 62);

QString randomAlphanumericString(qsizetype length) {
    QString out;
    if (length <= 0)
        return out;
    out.reserve(length);
    for (qsizetype i = 0; i < length; ++i) {
        // randomUniform rejects the draws that would favour the first characters.
        const std::optional<quint32> index = crypto::randomUniform(kAlphabetSize);
        if (!index) {
            // Only a broken random source gets here; a predictable fallback would be worse.
            SV_LOG_ERROR(QStringLiteral("The secure random source failed"));
            return QString();
        }
        out.append(QLatin1Char(kAlphabet[*index]));
    }
    return out;
}

} // namespace sv
