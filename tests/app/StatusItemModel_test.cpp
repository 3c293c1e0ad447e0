#include "TestEnvironment.h"

#include "app/MenuBarIcons.h"
#include "app/StatusItemModel.h"
#include "app/VXAppDelegate.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QSignalSpy>
#include <QPainter>
#include <gtest/gtest.h>
#include <thread>

using namespace sv;

namespace {

struct World {
    bool dark = false;
    bool uploading = false;
    bool online = true;
    bool dockIcon = false;
    StatusItemModel::Environment environment() {
        return {[this] { return dark; }, [this] { return uploading; }, [this] { return online; },
                [this] { return dockIcon; }};
    }
};

void post(const QString& name, const Dict& info = {}) {
    NotificationCenter::defaultCenter().post(name, info);
}

TEST(StatusItemIconName, FollowsStateAndPanelShade) {
    struct Case {
        const char* state;
        bool dark;
        const char* name;
    };
    const Case cases[] = {
        {"", false, "menu"},           {"", true, "menu-dark"},
        {"alt", false, "menu-alt"},    {"alt", true, "menu-alt"},
        {"error", false, "menu-error"}, {"success", true, "menu-dark-success"},
        {"nonet", true, "menu-dark-nonet"}, {"50", false, "menu-50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VXAppDelegate::getIconName(QString::fromLatin1(c.state), c.dark), QString::fromLatin1(c.name))
            << c.state << " dark=" << c.dark;
}

TEST(StatusItemModel, ProgressStepsToTheNearestTenHalvesUp) {
    World world;
    StatusItemModel model(world.environment());
    const std::pair<double, const char*> cases[] = {
        {0, "menu-0"}, {4, "menu-0"}, {4.9, "menu-0"}, {5, "menu-10"}, {57.9, "menu-60"}, {95, "menu-100"}, {100, "menu-100"}};
    for (const auto& [percent, name] : cases) {
        post(notes::updateMenuBarIconWithPercentage, {{QStringLiteral("percentage"), QString::number(percent)}});
        EXPECT_EQ(model.iconName(), QString::fromLatin1(name)) << percent;
        EXPECT_FALSE(model.isTemplate());
    }
}

TEST(StatusItemModel, IdleOfflineAndUploadingIcons) {
    World world;
    StatusItemModel model(world.environment());
    EXPECT_EQ(model.iconName(), QStringLiteral("menu"));
    EXPECT_TRUE(model.isTemplate());

    QSignalSpy changed(&model, &StatusItemModel::iconChanged);
    world.online = false;
    post(notes::updateMenuBarIcon);
    EXPECT_EQ(model.iconName(), QStringLiteral("menu-nonet"));
    EXPECT_EQ(changed.count(), 1);
    post(notes::updateMenuBarIcon);
    EXPECT_EQ(changed.count(), 1) << "the same icon is not drawn twice";

    world.dark = true;
    world.uploading = true;
    post(notes::updateMenuBarIcon);
    EXPECT_EQ(model.iconName(), QStringLiteral("menu-dark-nonet")) << "offline wins during an upload too";
    world.online = true;
    post(notes::updateMenuBarIcon);
    EXPECT_EQ(model.iconName(), QStringLiteral("menu-dark-0"));
}

TEST(StatusItemModel, ASuccessOrErrorIconReturnsToIdleAfterItsTime) {
    for (const char* end : {"menu-success", "menu-error"}) {
        SCOPED_TRACE(end);
        World world;
        StatusItemModel model(world.environment());
        model.setTemporaryIconMilliseconds(50);
        post(notes::setStatusMenubarIcon, {{QStringLiteral("iconName"), QString::fromLatin1(end)}});
        EXPECT_EQ(model.iconName(), QString::fromLatin1(end));
        EXPECT_FALSE(model.isTemplate());
        EXPECT_TRUE(test::waitUntil([&] { return model.iconName() == QLatin1String("menu"); }, 15000));
        EXPECT_TRUE(model.isTemplate());
    }
}

TEST(StatusItemModel, WhileTheMenuIsOpenTheAlternateIconShowsAndClosingRestoresProgress) {
    World world;
    StatusItemModel model(world.environment());
    world.uploading = true;
    post(notes::uploadStart);
    model.setPopoverActive(true);
    EXPECT_EQ(model.iconName(), QStringLiteral("menu-alt"));
    post(notes::updateMenuBarIconWithPercentage, {{QStringLiteral("percentage"), QStringLiteral("30")}});
    EXPECT_EQ(model.iconName(), QStringLiteral("menu-alt")) << "progress lands behind the open menu";
    post(notes::updateMenuBarIcon); // e.g. a theme change while open: the idle "0" icon
    model.setPopoverActive(false);
    EXPECT_EQ(model.iconName(), QStringLiteral("menu-30")) << "the cached progress comes back";
    EXPECT_EQ(model.cachedPercentage(), QStringLiteral("30"));

    world.uploading = false;
    model.setPopoverActive(true);
    model.setPopoverActive(false);
    EXPECT_EQ(model.iconName(), QStringLiteral("menu"));
}

TEST(StatusItemModel, ProgressFromATransferThreadReachesTheModelOnItsThread) {
    World world;
    StatusItemModel model(world.environment());
    QSignalSpy changed(&model, &StatusItemModel::iconChanged);
    std::thread transfer([] {
        post(notes::updateMenuBarIconWithPercentage, {{QStringLiteral("percentage"), QStringLiteral("70")}});
    });
    transfer.join();
    EXPECT_TRUE(test::waitUntil([&] { return changed.count() > 0; }, 15000));
    EXPECT_EQ(model.iconName(), QStringLiteral("menu-70"));
    EXPECT_TRUE(model.toolTip().contains(QStringLiteral("70 %")));
}

TEST(MenuBarIcons, EveryNameTheModelGivesHasADrawingAndOthersNone) {
    QStringList names;
    for (bool dark : {false, true}) {
        for (const char* state : {"", "alt", "nonet", "success", "error"})
            names << VXAppDelegate::getIconName(QString::fromLatin1(state), dark);
        for (int p = 0; p <= 100; p += 10)
            names << VXAppDelegate::getIconName(QString::number(p), dark);
    }
    for (const QString& name : names) {
        const QImage image = menubaricons::image(name, 32);
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        EXPECT_EQ(image.size(), QSize(32, 32));
    }
    for (const char* bad : {"menu-5", "menu-110", "menu-050", "menu-", "menux", "tray", "menu-dark-busy"})
        EXPECT_TRUE(menubaricons::image(QString::fromLatin1(bad)).isNull()) << bad;
    EXPECT_NE(menubaricons::image(QStringLiteral("menu-30")), menubaricons::image(QStringLiteral("menu-40")));
}

// The most any pixel of the icon stands out from the panel behind it (0 … 255).
int contrastOn(const QImage& icon, const QColor& panel) {
    QImage shown(icon.size(), QImage::Format_RGB32);
    shown.fill(panel);
    QPainter(&shown).drawImage(0, 0, icon);
    int most = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            most = std::max(most, std::abs(qGray(shown.pixel(x, y)) - qGray(panel.rgb())));
    return most;
}

TEST(MenuBarIcons, BothDrawingsReadOnALightAndOnADarkPanel) {
    for (const char* name : {"menu", "menu-dark", "menu-nonet", "menu-dark-50"}) {
        SCOPED_TRACE(name);
        const QImage icon = menubaricons::image(QString::fromLatin1(name), 32);
        EXPECT_GT(contrastOn(icon, Qt::white), 150);
        EXPECT_GT(contrastOn(icon, Qt::black), 150);
        EXPECT_GT(contrastOn(icon, QColor(0x30, 0x30, 0x30)), 150) << "a dark-grey panel";
    }
}

} // namespace
