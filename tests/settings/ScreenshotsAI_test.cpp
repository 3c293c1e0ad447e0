// The AI file-name choice of the Screen Capture page: the provider popup, the disclaimer of the
// maker's service and the OpenAI key sheet, over an in-memory keyring and a key check that
// answers as told.
#include "ScreenshotsTestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace sv::test {
namespace {

const QString kService = QStringLiteral("Skyvessel");
const QString kAccount = QStringLiteral("openai-api-key");

class ScreenshotsAI : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(UserDefaults::standard()
                        .update([](Dict& values) {
                            values.clear();
                            return Status();
                        })
                        .ok());
    }
    bool flag(const char* key) { return UserDefaults::standard().boolForKey(QLatin1String(key)); }
    // The disclaimer is shown from the main queue after the save, and answered a turn later.
    void settle() {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            waitUntil([&] { return fixture.alerts->pendingCount() == 0; }, 2000);
        }
    }
    PageFixture fixture;
};

TEST_F(ScreenshotsAI, ChoosingOpenAIWithoutAKeyOpensTheSheetWithEverythingOff) {
    UserDefaults::standard().setBool(QStringLiteral("ai_screenshot_description"), true);
    auto page = fixture.page();
    ASSERT_TRUE(page->setControl(QStringLiteral("popup_ai"), 2));
    EXPECT_EQ(value(page.get(), "popup_ai").toInt(), 0);
    EXPECT_EQ(value(page.get(), "sheet").toString(), QStringLiteral("openai"));
    EXPECT_FALSE(flag("ai_screenshot_filenames"));
    EXPECT_FALSE(flag("ai_screenshot_description"));
    EXPECT_FALSE(flag("ai_screenshot_filenames_skyvessel"));
    // Copies are not kept: the description option is off and disabled.
    EXPECT_FALSE(value(page.get(), "button_openai_description").toBool());
    EXPECT_FALSE(value(page.get(), "button_openai_descriptionEnabled").toBool());

    // Saving with an empty field ends the sheet and leaves OpenAI off.
    ASSERT_TRUE(page->setControl(QStringLiteral("openai_detail"), 1));
    page->dismissOpenAIPanel();
    EXPECT_TRUE(value(page.get(), "sheet").toString().isEmpty());
    EXPECT_EQ(SecureDefaults::standard().integerForKey(QStringLiteral("ai_screenshot_detail")), 1);
    EXPECT_FALSE(flag("ai_screenshot_filenames"));
    EXPECT_EQ(value(page.get(), "popup_ai").toInt(), 0);
}

TEST_F(ScreenshotsAI, AnAcceptedKeyIsStoredInTheKeyringOnly) {
    SecureDefaults::standard().setBool(QStringLiteral("screenshot_copy"), true);
    QStringList checked;
    ScreenshotsPageServices services = fixture.services();
    services.checkKey = [&checked](const QString& key) {
        checked << key;
        return key == QLatin1String("sk-refused")
                   ? OpenAIKeyVerdict{false, QStringLiteral("bad key")}
                   : OpenAIKeyVerdict{};
    };
    SettingsScreenshotsViewController page(services);
    page.setProperty("window", QStringLiteral("settings"));
    page.showConfigureOpenAIPanel();
    EXPECT_TRUE(value(&page, "button_openai_descriptionEnabled").toBool());
    ASSERT_TRUE(page.setControl(QStringLiteral("openai_apikey"), QStringLiteral("sk-refused")));
    page.dismissOpenAIPanel();
    EXPECT_FALSE(value(&page, "openai_saveButtonEnabled").toBool());
    EXPECT_TRUE(value(&page, "openai_loadingVisible").toBool());
    ASSERT_TRUE(waitUntil([&] { return value(&page, "openai_saveButtonEnabled").toBool(); }));
    settle();
    EXPECT_EQ(fixture.alerts->titles(), QStringList({QStringLiteral("Request to OpenAI failed")}));
    EXPECT_EQ(fixture.alerts->alerts.last().text, QStringLiteral("bad key"));
    EXPECT_EQ(value(&page, "sheet").toString(), QStringLiteral("openai"));
    EXPECT_FALSE(fixture.keyring.read(kService, kAccount).value().has_value());

    ASSERT_TRUE(page.setControl(QStringLiteral("openai_apikey"), QStringLiteral("sk-good")));
    ASSERT_TRUE(page.setControl(QStringLiteral("button_openai_description"), true));
    page.dismissOpenAIPanel();
    ASSERT_TRUE(waitUntil([&] { return value(&page, "sheet").toString().isEmpty(); }));
    EXPECT_EQ(checked, QStringList({QStringLiteral("sk-refused"), QStringLiteral("sk-good")}));
    EXPECT_EQ(fixture.keyring.read(kService, kAccount).value(), QStringLiteral("sk-good"));
    EXPECT_TRUE(value(&page, "openai_apikey").toString().isEmpty());
    EXPECT_EQ(value(&page, "popup_ai").toInt(), 2);
    EXPECT_TRUE(value(&page, "button_openai").toBool());
    EXPECT_TRUE(flag("ai_screenshot_filenames"));
    EXPECT_TRUE(flag("ai_screenshot_description"));
    EXPECT_FALSE(flag("ai_screenshot_filenames_skyvessel"));
    const QVariantMap stored = UserDefaults::standard().persistentDomain();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        EXPECT_FALSE(it.value().toString().contains(QLatin1String("sk-good")))
            << it.key().toStdString();
}

TEST_F(ScreenshotsAI, ClosingThePageStoresATypedKeyAndEscapeKeepsTheOldOne) {
    {
        auto page = fixture.page();
        page->showConfigureOpenAIPanel();
        ASSERT_TRUE(page->setControl(QStringLiteral("openai_apikey"), QStringLiteral("sk-typed")));
        page->viewWillDisappear();
        EXPECT_EQ(fixture.keyring.read(kService, kAccount).value(), QStringLiteral("sk-typed"));
        EXPECT_TRUE(flag("ai_screenshot_filenames"));
    }
    auto page = fixture.page();
    EXPECT_EQ(value(page.get(), "popup_ai").toInt(), 2);
    EXPECT_TRUE(value(page.get(), "button_configure_aiEnabled").toBool());
    page->showConfigureOpenAIPanel();
    EXPECT_EQ(value(page.get(), "openai_apikey").toString(), QStringLiteral("sk-typed"));
    ASSERT_TRUE(page->setControl(QStringLiteral("openai_apikey"), QStringLiteral("sk-other")));
    page->cancelSheet();
    EXPECT_EQ(fixture.keyring.read(kService, kAccount).value(), QStringLiteral("sk-typed"));
    EXPECT_EQ(value(page.get(), "popup_ai").toInt(), 2);
}

TEST_F(ScreenshotsAI, TheDisclaimerComesBeforeTheMakersService) {
    auto page = fixture.page();
    // "Cancel" returns the popup to "Disabled".
    fixture.alerts->answers = {{1}};
    ASSERT_TRUE(page->setControl(QStringLiteral("popup_ai"), 1));
    EXPECT_FALSE(flag("ai_screenshot_filenames_skyvessel")); // nothing before the answer
    settle();
    ASSERT_EQ(fixture.alerts->titles(), QStringList({QStringLiteral("Disclaimer")}));
    EXPECT_EQ(fixture.alerts->alerts.last().buttons,
              QStringList({QStringLiteral("I Understand"), QStringLiteral("Cancel")}));
    EXPECT_FALSE(fixture.alerts->alerts.last().suppressionText.isEmpty());
    EXPECT_EQ(fixture.alerts->alerts.last().defaultButton, 1); // unanswered: Cancel
    EXPECT_EQ(value(page.get(), "popup_ai").toInt(), 0);
    EXPECT_FALSE(flag("ai_screenshot_filenames_skyvessel"));

    // "I Understand" with the box ticked switches the service on, for good.
    fixture.alerts->answers = {{0, true}};
    ASSERT_TRUE(page->setControl(QStringLiteral("popup_ai"), 1));
    settle();
    EXPECT_EQ(fixture.alerts->alerts.size(), 2);
    EXPECT_TRUE(flag("ai_screenshot_filenames_skyvessel"));
    EXPECT_FALSE(flag("ai_screenshot_filenames"));
    EXPECT_TRUE(SecureDefaults::standard().boolForKey(
        QStringLiteral("skyvessel_ai_disclaimer_suppressed")));
    EXPECT_EQ(value(page.get(), "popup_ai").toInt(), 1);

    ASSERT_TRUE(page->setControl(QStringLiteral("popup_ai"), 0));
    ASSERT_TRUE(page->setControl(QStringLiteral("popup_ai"), 1));
    settle();
    EXPECT_EQ(fixture.alerts->alerts.size(), 2);
    EXPECT_TRUE(flag("ai_screenshot_filenames_skyvessel"));
}

TEST_F(ScreenshotsAI, ASaveFromAnotherControlNeverShowsTheDisclaimer) {
    UserDefaults::standard().setBool(QStringLiteral("ai_screenshot_filenames_skyvessel"), true);
    auto page = fixture.page();
    EXPECT_EQ(value(page.get(), "popup_ai").toInt(), 1);
    EXPECT_FALSE(value(page.get(), "button_configure_aiEnabled").toBool());
    ASSERT_TRUE(page->setControl(QStringLiteral("button_shadow"), true));
    settle();
    EXPECT_TRUE(fixture.alerts->alerts.isEmpty());
    EXPECT_TRUE(flag("ai_screenshot_filenames_skyvessel"));
}

} // namespace
} // namespace sv::test
