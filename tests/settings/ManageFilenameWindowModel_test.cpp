// The pattern editor's model on its own stores: what the fields load for the global patterns and
// for one connection, what Save stores (and leaves alone), Cancel, the previews and the close
// notification the presenting page waits for.
#include "SettingsFixture.h"
#include "platform/NotificationCenter.h"
#include "settings/ManageFilenameWindowModel.h"
#include "store/services/ManageFilenameHelper.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

struct Closes {
    Closes()
        : observer(QStringLiteral("closeManageFilename"),
                   [this](const Notification&) { ++count; }) {}
    int count = 0;
    ScopedObserver observer;
};

} // namespace

TEST(ManageFilenameWindowModel, TheGlobalPatternsLoadSaveAndCancel) {
    SettingsFixture f;
    ManageFilenameHelper::Stores stores{f.plain, f.secure};
    {
        ManageFilenameWindowModel model(std::nullopt, f.services());
        EXPECT_EQ(model.windowTitle(), QStringLiteral("Manage Filename"));
        EXPECT_EQ(model.initialSize(), QSize(660, 680));
        EXPECT_EQ(model.storedUploadPattern(), QStringLiteral("%filename%"));
        EXPECT_EQ(model.storedCapturePattern(), QStringLiteral("Screen-Capture-%y-m-d-h-m-s%"));
        model.fieldsShown();
        EXPECT_EQ(model.uploadPreview(), QStringLiteral("Preview: Archive.zip"));
        EXPECT_TRUE(model.capturePreview().startsWith(QStringLiteral("Preview: Screen-Capture-")));

        // Cancel after edits stores nothing and tells the page.
        Closes closes;
        model.setUploadPattern(QStringLiteral("%uuid%"));
        EXPECT_NE(model.uploadPreview(), QStringLiteral("Preview: Archive.zip"));
        model.cancel();
        EXPECT_EQ(closes.count, 1);
        EXPECT_FALSE(f.plain.contains(QStringLiteral("filenameConfig")));
    }
    ManageFilenameWindowModel model(std::nullopt, f.services());
    Closes closes;
    QSignalSpy closed(&model, &WindowModel::closeRequested);
    // Cleared fields store the defaults.
    model.setUploadPattern(QString());
    model.setCapturePattern(QString());
    model.save();
    EXPECT_EQ(closes.count, 1);
    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(ManageFilenameHelper::filenameConfig(stores), QStringLiteral("%filename%"));
    EXPECT_EQ(f.plain.stringForKey(QStringLiteral("filenameCaptureConfig")),
              QStringLiteral("Screen-Capture-%y-m-d-h-m-s%"));
}

TEST(ManageFilenameWindowModel, OneConnectionsPatternIsItsOwnCopy) {
    SettingsFixture f;
    ManageFilenameHelper::Stores stores{f.plain, f.secure};
    ManageFilenameHelper::setFilenameConfig(QStringLiteral("%filename%-%random-5%"), QString(),
                                            stores);
    ManageFilenameHelper::setCaptureConfig(QStringLiteral("shot-%uuid%"), QString(), stores);
    const QString key = QStringLiteral("CONN-1");
    ManageFilenameWindowModel model(key, f.services());
    EXPECT_TRUE(model.forConnection());
    EXPECT_EQ(model.initialSize(), QSize(660, 570));
    // Without a pattern of its own the field shows the global one.
    EXPECT_EQ(model.storedUploadPattern(), QStringLiteral("%filename%-%random-5%"));
    model.setUploadPattern(QStringLiteral("%mnemonic%"));
    model.save();
    EXPECT_EQ(ManageFilenameHelper::filenameConfigForConnection(key, stores),
              QStringLiteral("%mnemonic%"));
    // The global patterns stay as they were.
    EXPECT_EQ(ManageFilenameHelper::filenameConfigForConnection(QString(), stores),
              QStringLiteral("%filename%-%random-5%"));
    EXPECT_EQ(ManageFilenameHelper::captureConfigForConnection(QString(), stores),
              QStringLiteral("shot-%uuid%"));
}

TEST(ManageFilenameWindowModel, TheGroupsOfferEveryTokenAndTheFivePresets) {
    QStringList offered;
    QStringList presets;
    for (const auto& group : ManageFilenameWindowModel::tokenGroups())
        for (const auto& row : group.rows)
            for (const auto& token : row)
                (group.width < 0 ? presets : offered) << token.token;
    QStringList tokens = ManageFilenameHelper::filenameTemplateTokens();
    std::sort(tokens.begin(), tokens.end());
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, tokens);
    EXPECT_EQ(presets,
              (QStringList{QStringLiteral("%filename%"), QStringLiteral("%filename%-%random-10%"),
                           QStringLiteral("%uuid%"), QStringLiteral("%filename%-%y-m-d-h-m-s%"),
                           QStringLiteral("%mnemonic%-%mnemonic%-%mnemonic%")}));
}
