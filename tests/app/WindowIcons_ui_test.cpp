// The icons the windows show for settings pages and connection types: every page of both
// settings windows and every connection type has one, drawn whether or not the desktop has an
// icon theme (from the shipped files, which keep their licence beside them), sharp at 2×, in the
// colour asked for; a provider's shipped mark comes before the symbol of its kind.
#include "TestEnvironment.h"

#include "platform/ui/SymbolIcons.h"
#include "settings/SettingsIcons.h"
#include "settings/SettingsSplitViewController.h"
#include "settings/legacy/VXSettingsViewController.h"
#include "store/ConnectionIcons.h"
#include "store/ConnectionTypes.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace sv;

namespace {

// What is wrong with an icon: none, no 2× drawing, nothing drawn, a pixel off the colour.
QString faultOf(const QIcon& icon, const QColor& colour, int size) {
    if (icon.isNull())
        return QStringLiteral("no icon");
    const QImage twice = icon.pixmap(QSize(size, size), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
    if (twice.width() != size * 2)
        return QStringLiteral("%1 px wide at 2×").arg(twice.width());
    int drawn = 0;
    for (int y = 0; y < twice.height(); ++y)
        for (int x = 0; x < twice.width(); ++x) {
            const QColor pixel = twice.pixelColor(x, y);
            if (pixel.alpha() < 128)
                continue;
            ++drawn;
            if (std::abs(pixel.red() - colour.red()) > 3 || std::abs(pixel.green() - colour.green()) > 3 ||
                std::abs(pixel.blue() - colour.blue()) > 3)
                return QStringLiteral("a pixel in %1").arg(pixel.name());
        }
    return drawn > 0 ? QString() : QStringLiteral("nothing drawn");
}

TEST(WindowIcons, EverySettingsPageHasItsSymbolShippedAndDrawn) {
    QStringList pages;
    for (const SettingsRow& row : SettingsMenuTableViewController::table())
        pages << row.identifier;
    for (const OlderSettingsPane& pane : VXSettingsViewController::panes())
        pages << pane.identifier;
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        const QString name = settingsicons::themeName(page);
        ASSERT_FALSE(name.isEmpty());
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/symbols/") + name + QStringLiteral(".svg")))
            << name.toStdString() << " is shipped, for a desktop without the theme";
        for (const QColor& ink : {QColor(Qt::black), QColor(0xee, 0xee, 0xee)}) {
            const QString fault = faultOf(symbolicons::namedSymbol(name, ink, 16), ink, 16);
            EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
        }
    }
}

TEST(WindowIcons, EveryConnectionTypeHasAMarkOrTheSymbolOfItsKind) {
    const QColor ink(0x20, 0x20, 0x20);
    int marks = 0;
    for (const QString& type : conntypes::all()) {
        SCOPED_TRACE(type.toStdString());
        const QString mark = connectionicons::providerMark(type);
        const QString symbol = connectionicons::typeSymbol(type);
        if (!mark.isEmpty()) {
            ++marks;
            EXPECT_TRUE(QFile::exists(QStringLiteral(":/providers/") + mark + QStringLiteral(".svg")));
        }
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/symbols/") + symbol + QStringLiteral(".svg")));
        const QIcon icon = symbolicons::markOrSymbol(mark, symbol, ink, 24);
        const QString fault = faultOf(icon, ink, 24);
        EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
        // A mark is the provider's drawing, not the kind's symbol.
        if (!mark.isEmpty()) {
            EXPECT_NE(icon.pixmap(QSize(24, 24), 1.0).toImage(),
                      symbolicons::namedSymbol(symbol, ink, 24).pixmap(QSize(24, 24), 1.0).toImage());
        }
    }
    EXPECT_GT(marks, 0);
    // A name that is no shipped file draws the symbol.
    EXPECT_FALSE(symbolicons::markOrSymbol(QStringLiteral("../symbols/folder-symbolic"),
                                           QStringLiteral("network-server-symbolic"), ink)
                     .isNull());
}

TEST(WindowIcons, TheShippedIconsKeepTheirLicenceBesideThem) {
    for (const char* file : {"resources/symbols/README.txt", "resources/providers/README.txt",
                             "resources/providers/LICENSE.md"}) {
        QFile f(test::sourceDir() + QLatin1Char('/') + QLatin1String(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file;
        EXPECT_TRUE(f.readAll().contains("CC")) << file << " names the licence";
    }
}

} // namespace
