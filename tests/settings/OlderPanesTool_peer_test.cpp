// The older window's uploads and screenshots panes driven through `svtool older-pane` with the
// session's keyring, read back with `svtool secure read` as a user would check them: the legacy
// shortener flags, a stored zone position the pane has no item for, the device shortcuts shared
// with the Mirror page, and an unknown pane refused.
#include "TestEnvironment.h"
#include "support/ProcessRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace sv::test {
namespace {

ProcessRun svtool(const QStringList& arguments) {
    return runProcess(programPath(QStringLiteral("svtool")), arguments, {}, false);
}

QJsonValue secureValue(const QString& key) {
    const ProcessRun run =
        svtool({QStringLiteral("secure"), QStringLiteral("read"), key, QStringLiteral("--json")});
    EXPECT_EQ(run.exitCode, 0) << key.toStdString() << ": " << run.err.toStdString();
    return QJsonDocument::fromJson("[" + run.out + "]").array().first();
}

QJsonObject pane(const QStringList& arguments) {
    const ProcessRun run = svtool(QStringList{QStringLiteral("older-pane")} + arguments +
                                  QStringList{QStringLiteral("--json")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return QJsonDocument::fromJson(run.out).object();
}

TEST(OlderPanesTool, TheCustomShortenerItemStoresItsLegacyFlags) {
    const QJsonObject out = pane(
        {QStringLiteral("uploads"), QStringLiteral("--set"), QStringLiteral("shortenerSelect=3")});
    EXPECT_EQ(out.value(QStringLiteral("shortenerSelect")).toInt(), 3);
    EXPECT_TRUE(out.value(QStringLiteral("shortenerControlsEnabled")).toBool());
    EXPECT_EQ(secureValue(QStringLiteral("shortener")), QJsonValue(true));
    EXPECT_EQ(secureValue(QStringLiteral("shortenerCustom")), QJsonValue(true));
    EXPECT_EQ(secureValue(QStringLiteral("shortenerTezlo")), QJsonValue(false));

    const QJsonObject tezlo = pane(
        {QStringLiteral("uploads"), QStringLiteral("--set"), QStringLiteral("shortenerSelect=2")});
    EXPECT_FALSE(tezlo.value(QStringLiteral("shortenerControlsEnabled")).toBool());
    EXPECT_EQ(secureValue(QStringLiteral("shortenerCustom")), QJsonValue(false));
    EXPECT_EQ(secureValue(QStringLiteral("shortenerTezlo")), QJsonValue(true));
    EXPECT_EQ(pane({QStringLiteral("uploads")}).value(QStringLiteral("shortenerSelect")).toInt(),
              2);
}

TEST(OlderPanesTool, AStoredCentrePositionShowsTheFirstItem) {
    const ProcessRun stored =
        svtool({QStringLiteral("defaults"), QStringLiteral("write"), QStringLiteral("zonePosition"),
                QStringLiteral("9"), QStringLiteral("--type"), QStringLiteral("int")});
    ASSERT_EQ(stored.exitCode, 0) << stored.err.toStdString();
    const QJsonObject out = pane({QStringLiteral("uploads")});
    EXPECT_EQ(out.value(QStringLiteral("zonePositionSelect")).toInt(), 0);
    EXPECT_EQ(out.value(QStringLiteral("zonePositionSelectItems")).toArray().first().toString(),
              QStringLiteral("left-top"));
}

TEST(OlderPanesTool, AShortcutRecordedOnTheMirrorPageShowsInTheDevicePane) {
    const ProcessRun mirror = svtool(
        {QStringLiteral("settings-page"), QStringLiteral("VC_Mirror"), QStringLiteral("--set"),
         QStringLiteral("shortcut_android=ctrl+alt+a"), QStringLiteral("--json")});
    ASSERT_EQ(mirror.exitCode, 0) << mirror.err.toStdString();
    const QJsonObject device = pane({QStringLiteral("devices")});
    const QJsonObject android = device.value(QStringLiteral("recorders"))
                                    .toObject()
                                    .value(QStringLiteral("captureAndroid"))
                                    .toObject();
    EXPECT_EQ(android.value(QStringLiteral("key")).toString(),
              QStringLiteral("captureAndroidShortcut"));
    EXPECT_FALSE(android.value(QStringLiteral("shortcut")).toString().isEmpty());
    EXPECT_TRUE(device.value(QStringLiteral("recorders"))
                    .toObject()
                    .value(QStringLiteral("captureiOS"))
                    .toObject()
                    .value(QStringLiteral("shortcut"))
                    .toString()
                    .isEmpty());
}

TEST(OlderPanesTool, AnUnknownPaneOrControlIsRefusedWithTheNames) {
    const ProcessRun unknown = svtool({QStringLiteral("older-pane"), QStringLiteral("nosuch")});
    EXPECT_NE(unknown.exitCode, 0);
    EXPECT_TRUE(unknown.err.contains("uploads")) << unknown.err.toStdString();
    EXPECT_TRUE(unknown.err.contains("screenshots"));
    const ProcessRun control = svtool({QStringLiteral("older-pane"), QStringLiteral("screenshots"),
                                       QStringLiteral("--set"), QStringLiteral("nosuch=1")});
    EXPECT_NE(control.exitCode, 0);
    EXPECT_TRUE(control.err.contains("nosuch")) << control.err.toStdString();
}

} // namespace
} // namespace sv::test
