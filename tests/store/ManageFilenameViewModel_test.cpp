#include "StoreFixture.h"
#include "platform/NotificationCenter.h"
#include "store/services/ManageFilenameViewModel.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace sv;
using sv::test::StoreFixture;

namespace {

bool fullyMatches(const QString& text, const QString& pattern) {
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

class FilenamePreviews : public StoreFixture {
protected:
    ManageFilenameHelper::Stores stores() { return {plain(), secure()}; }
};

} // namespace

TEST_F(FilenamePreviews, ExpandTheSampleNamesThroughTheTemplates) {
    ManageFilenameViewModel model(stores());
    EXPECT_EQ(model.previewFilename(), QString());
    EXPECT_EQ(model.previewFilenameCapture(), QString());
    EXPECT_EQ(model.cachedConfig(), std::nullopt);
    EXPECT_EQ(model.cachedCaptureConfig(), std::nullopt);

    const struct {
        std::optional<QString> config;
        std::optional<QString> capture;
        const char* preview; // whole-match patterns
        const char* capturePreview;
    } steps[] = {
        // Absent and empty templates both count as "%filename%".
        {std::nullopt, std::nullopt, "Archive\\.zip", "Screen-Shot\\.png"},
        {QStringLiteral(""), QStringLiteral(""), "Archive\\.zip", "Screen-Shot\\.png"},
        {QStringLiteral("%filename%-%random-5%"), ManageFilenameHelper::kDefaultCaptureConfig,
         "Archive-[A-Za-z0-9]{5}\\.zip", "Screen-Capture-[0-9]{4}(-[0-9]{2}){5}\\.png"},
        // Only a capture pattern: the upload pattern stays cached and both are recomputed.
        {std::nullopt, QStringLiteral("shot-%year%"), "Archive-[A-Za-z0-9]{5}\\.zip",
         "shot-[0-9]{4}\\.png"},
        // A static template gets randomness, as every name of the engine does.
        {QStringLiteral("photo"), std::nullopt, "photo-[A-Za-z0-9]{5}\\.zip",
         "shot-[0-9]{4}\\.png"},
    };
    for (const auto& s : steps) {
        model.refreshPreviews(s.config, s.capture);
        EXPECT_TRUE(fullyMatches(model.previewFilename(), QString::fromUtf8(s.preview)))
            << model.previewFilename().toStdString();
        EXPECT_TRUE(
            fullyMatches(model.previewFilenameCapture(), QString::fromUtf8(s.capturePreview)))
            << model.previewFilenameCapture().toStdString();
    }
    EXPECT_EQ(model.cachedConfig(), QStringLiteral("photo"));
    EXPECT_EQ(model.cachedCaptureConfig(), QStringLiteral("shot-%year%"));
}

TEST_F(FilenamePreviews, FollowTheSlugSettingAndDrawFreshRandomValues) {
    plain().setInteger(QStringLiteral("filenameSpaceReplacement"), 1);
    ManageFilenameViewModel model(stores());
    model.refreshPreviews(QStringLiteral("%filename%-%random-10%"), QStringLiteral("a b %day%"));
    EXPECT_TRUE(
        fullyMatches(model.previewFilename(), QStringLiteral("Archive_[A-Za-z0-9]{10}\\.zip")))
        << model.previewFilename().toStdString();
    EXPECT_TRUE(fullyMatches(model.previewFilenameCapture(), QStringLiteral("a_b_[0-9]{2}\\.png")))
        << model.previewFilenameCapture().toStdString();
    const QString first = model.previewFilename();
    model.refreshPreviews(std::nullopt, std::nullopt);
    EXPECT_NE(model.previewFilename(), first);
}

TEST_F(FilenamePreviews, AnnounceEveryWriteAndPostTheCloseNotification) {
    ManageFilenameViewModel model(stores());
    int previews = 0, captures = 0;
    QObject::connect(&model, &ManageFilenameViewModel::previewFilenameChanged, [&] { ++previews; });
    QObject::connect(&model, &ManageFilenameViewModel::previewFilenameCaptureChanged,
                     [&] { ++captures; });
    model.refreshPreviews(QStringLiteral("%filename%"), QStringLiteral("%filename%"));
    model.refreshPreviews(std::nullopt, std::nullopt); // the same names again: still announced
    EXPECT_EQ(previews, 2);
    EXPECT_EQ(captures, 2);

    std::vector<Notification> posted;
    ScopedObserver observer(QStringLiteral("closeManageFilename"),
                            [&](const Notification& n) { posted.push_back(n); });
    model.closeEditor();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted.front().object, nullptr);
    EXPECT_TRUE(posted.front().userInfo.isEmpty());
}
