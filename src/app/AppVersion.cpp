#include "app/AppVersion.h"

namespace sv::appversion {

QString shortVersion() {
    return QStringLiteral(SV_SHORT_VERSION);
}

QString buildNumber() {
    return QStringLiteral(SV_BUILD_NUMBER);
}

QString copyright() {
    return QStringLiteral("Copyright © 2026 The Skyvessel developers. All rights reserved.");
}

} // namespace sv::appversion
