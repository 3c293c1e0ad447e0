// The support summary: what it reports and what it never shows.
#include "TestEnvironment.h"

#include "app/DiagnosticsViewModel.h"
#include "app/SyncedSettings.h"
#include "platform/Clipboard.h"
#include "platform/MemoryClipboard.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

TEST(SyncedSettings, TheRepeatedKeyIsCarriedOnceAndOnlyKeysWithAValueTravel) {
    const QStringList& keys = syncedsettings::syncedSettingsKeys();
    EXPECT_EQ(keys.size(), 97);
    EXPECT_EQ(keys.count(QStringLiteral("composeNoteShortcut")), 2);
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 96);

    UserDefaults& d = UserDefaults::standard();
    d.remove(QStringLiteral("markdown"));
    d.setString(QStringLiteral("screenshot_format"), QStringLiteral("png"));
    d.setString(QStringLiteral("notInTheList"), QStringLiteral("x"));
    const Dict synced = syncedsettings::syncedSettings();
    EXPECT_EQ(synced.value(QStringLiteral("screenshot_format")).toString(), QStringLiteral("png"));
    EXPECT_FALSE(synced.contains(QStringLiteral("markdown")));
    EXPECT_FALSE(synced.contains(QStringLiteral("notInTheList")));
    d.remove(QStringLiteral("screenshot_format"));
    d.remove(QStringLiteral("notInTheList"));
}

TEST(DiagnosticsSummary, SecretsAreHiddenAndOtherValuesReadOnOneLine) {
    const Dict settings = {
        {QStringLiteral("bitly_accesstoken"), QStringLiteral("tok-123")},
        {QStringLiteral("dub_apikey"), QStringLiteral("key-456")},
        {QStringLiteral("custom.auth_parameter_value"), QStringLiteral("Bearer s3cr3t")},
        {QStringLiteral("rebrandly_apiKey"), QStringLiteral("key-789")},
        {QStringLiteral("markdown"), true},
        {QStringLiteral("zoneSize"), 3},
        {QStringLiteral("pasteboardUploadShortcut"), QByteArray("\x01\x02\x03", 3)},
        {QStringLiteral("screenshot_watermark_text"), QStringLiteral("first line\nsecond")},
    };
    const QString text = DiagnosticsViewModel::settingLines(settings).join(QLatin1Char('\n'));
    for (const char* secret : {"tok-123", "key-456", "s3cr3t", "key-789"})
        EXPECT_FALSE(text.contains(QLatin1String(secret))) << secret;
    EXPECT_TRUE(text.contains(QStringLiteral("bitly_accesstoken: (set, hidden)")));
    EXPECT_TRUE(text.contains(QStringLiteral("markdown: YES")));
    EXPECT_TRUE(text.contains(QStringLiteral("zoneSize: 3")));
    EXPECT_TRUE(text.contains(QStringLiteral("pasteboardUploadShortcut: (3 bytes of data)")));
    EXPECT_TRUE(text.contains(QStringLiteral("screenshot_watermark_text: first line …")));
    EXPECT_FALSE(text.contains(QStringLiteral("second")));
}

TEST(DiagnosticsSummary, ConnectionsAreCountedByTypeWithoutTheirFields) {
    const List connections = {
        Dict{{QStringLiteral("uploadMethod"), QStringLiteral("sftp")}, {QStringLiteral("hostname"), QStringLiteral("secret.example")}},
        Dict{{QStringLiteral("uploadMethod"), QStringLiteral("sftp")}},
        Dict{{QStringLiteral("uploadMethod"), QString()}},
    };
    const QStringList lines = DiagnosticsViewModel::connectionLines(connections);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QStringLiteral("Connections: 3 (scp × 1, sftp × 2)"));
    EXPECT_FALSE(lines.join(QLatin1Char(' ')).contains(QStringLiteral("secret.example")));
}

TEST(DiagnosticsSummary, CopyPutsTheWholeSummaryOnTheClipboard) {
    auto clipboard = std::make_shared<MemoryClipboard>();
    Clipboard::setShared(clipboard);
    UserDefaults::standard().setString(QStringLiteral("tinyurl_apiKey"), QStringLiteral("do-not-copy"));
    DiagnosticsViewModel model;
    EXPECT_FALSE(model.copiedVisible());
    model.copySummary();
    EXPECT_TRUE(model.copiedVisible());
    EXPECT_EQ(clipboard->text(), model.summaryText());
    EXPECT_TRUE(clipboard->text().contains(QStringLiteral("Log files: ")));
    EXPECT_TRUE(clipboard->text().contains(QStringLiteral("tinyurl_apiKey: (set, hidden)")));
    EXPECT_FALSE(clipboard->text().contains(QStringLiteral("do-not-copy")));
    UserDefaults::standard().remove(QStringLiteral("tinyurl_apiKey"));
    Clipboard::setShared(nullptr);
}

} // namespace
