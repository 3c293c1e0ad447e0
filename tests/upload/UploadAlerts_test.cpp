// The texts of the upload preparation's alerts speak of this system, never of another one's
// programs or places.

#include "upload/UploadAlerts.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace sv;

TEST(UploadAlerts, NoTextNamesAnotherSystem) {
    const Alert alerts[] = {
        uploadalerts::noConnection(),
        uploadalerts::missingCredentials(),
        uploadalerts::noInternet(),
        uploadalerts::missingFile(false),
        uploadalerts::missingFile(true),
        uploadalerts::archiveFailed(),
        uploadalerts::markitdownNotFound(QStringLiteral("pdf")),
        uploadalerts::markitdownFailed(QStringLiteral("pdf")),
        uploadalerts::decryptionScriptUnreadable(),
        uploadalerts::templateWithoutDownloadButton(),
        uploadalerts::encryptionFailed(),
        uploadalerts::conversionWriteFailed(QStringLiteral("disk full")),
        uploadalerts::noBranch(QStringLiteral("gopher")),
    };
    const QRegularExpression foreign(
        QStringLiteral("\\b(Mac|macOS|OS X|Finder|Dock|Keychain|quarantine|System Preferences)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    for (const Alert& alert : alerts) {
        const QString shown =
            QStringList{alert.title, alert.text, alert.buttons.join(u'|')}.join(QLatin1Char('\n'));
        EXPECT_FALSE(foreign.match(shown).hasMatch()) << shown.toStdString();
    }
    EXPECT_TRUE(uploadalerts::noConnection().text.endsWith(QStringLiteral("Skyvessel for Linux.")));
}
