// Symbol icons for windows: a name with a shipped icon paints it in the asked colour at both
// pixel ratios; a name outside the table gives no icon; every symbolic icon reads on the light,
// dark and high-contrast palettes.
#include "TestEnvironment.h"
#include "platform/SymbolNames.h"
#include "platform/ui/DarkPalette.h"
#include "platform/ui/SymbolIcons.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QStyle>
#include <cmath>
#include <gtest/gtest.h>

using namespace sv;

TEST(SymbolIcons, ShippedSymbolsPaintTintedAtBothRatios) {
    const QIcon icon = symbolicons::paintedIcon(symbols::faceSmiling, QColor(0, 128, 0), 16);
    ASSERT_FALSE(icon.isNull());
    for (const qreal ratio : {1.0, 2.0}) {
        const QImage image = icon.pixmap(QSize(16, 16), ratio).toImage();
        ASSERT_EQ(image.size(), QSize(16, 16) * ratio) << ratio;
        // The forehead of the face, in the tint.
        const QColor forehead = image.pixelColor(QPoint(8, 3) * ratio);
        EXPECT_EQ(forehead.alpha(), 255);
        EXPECT_EQ(forehead.rgb(), QColor(0, 128, 0).rgb());
    }
    EXPECT_TRUE(symbolicons::paintedIcon(QStringLiteral("no.such.symbol"), Qt::black).isNull());
}

// A symbol the table names must draw something without the desktop's theme: the editor's
// introduction and the auto-redact card showed empty squares where neither a shipped drawing nor
// a painted glyph stood behind the name.
TEST(SymbolIcons, EverySymbolOfTheTableDrawsWithoutATheme) {
    for (auto it = symbols::themeNames().begin(); it != symbols::themeNames().end(); ++it) {
        const QImage image =
            symbolicons::paintedIcon(it.key(), Qt::black, 16).pixmap(QSize(16, 16), 1.0).toImage();
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                drawn += image.pixelColor(x, y).alpha() > 0;
        EXPECT_GT(drawn, 8) << it.key().toStdString();
    }
}

namespace {

// WCAG 2's relative luminance and contrast ratio.
double luminance(const QColor& c) {
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The icon over the background: the average colour of the pixels it covers at least half,
// composed over the background as the window shows them. Invalid when it draws nothing.
QColor inkOver(const QIcon& icon, const QColor& background, qreal ratio) {
    const QImage image = icon.pixmap(QSize(16, 16), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
    double r = 0, g = 0, b = 0;
    int covered = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 128)
                continue;
            const double a = c.alphaF();
            r += c.red() * a + background.red() * (1 - a);
            g += c.green() * a + background.green() * (1 - a);
            b += c.blue() * a + background.blue() * (1 - a);
            ++covered;
        }
    if (covered < 4)
        return {};
    return QColor(int(r / covered), int(g / covered), int(b / covered));
}

// Every symbolic theme icon the sources name ("…-symbolic"), beside the symbol table's: what the
// windows ask the loader for, so that an icon added anywhere is measured too.
QStringList symbolicNamesInSources() {
    static const QRegularExpression name(QStringLiteral(R"re("([a-z0-9]+(-[a-z0-9]+)*-symbolic)")re"));
    QStringList names;
    QDirIterator it(test::sourceDir() + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString source = QString::fromUtf8(file.readAll());
        for (auto match = name.globalMatch(source); match.hasNext();)
            names << match.next().captured(1);
    }
    names.removeDuplicates();
    names.sort();
    return names;
}

struct NamedPalette {
    const char* name;
    QPalette palette;
};

} // namespace

// Symbolic icons are drawn in the palette's text colour: on a light, a dark and a high-contrast
// palette each reads against the window and the list behind it at 3:1 at least (WCAG's measure
// for graphics). Dark grey theme icons on a dark window were all but invisible.
TEST(SymbolIcons, EverySymbolicIconReadsOnTheLightDarkAndHighContrastPalettes) {
    const QPalette previous = QApplication::palette();
    const NamedPalette palettes[] = {
        {"light", QApplication::style()->standardPalette()},
        {"dark", darkPalette()},
        {"high contrast", highContrastPalette()},
    };
    const QStringList names = symbolicNamesInSources();
    ASSERT_GT(names.size(), 5) << "no symbolic icon named under " << test::sourceDir().toStdString();
    QStringList faults;
    for (const NamedPalette& row : palettes) {
        QApplication::setPalette(row.palette);
        QList<QPair<QString, QIcon>> icons;
        for (auto it = symbols::themeNames().begin(); it != symbols::themeNames().end(); ++it)
            icons.append({it.key(), symbolicons::icon(it.key(), row.palette.color(QPalette::WindowText))});
        for (const QString& name : names)
            icons.append({name, symbolicons::themedIcon(name)});
        for (const auto& [name, icon] : icons) {
            if (icon.isNull()) {
                faults << QStringLiteral("%1: %2 has no icon").arg(QLatin1String(row.name), name);
                continue;
            }
            for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
                for (const qreal ratio : {1.0, 2.0}) {
                    const QColor background = row.palette.color(role);
                    const QColor ink = inkOver(icon, background, ratio);
                    const double ratioFound = ink.isValid() ? contrast(ink, background) : 0.0;
                    if (ratioFound < 3.0)
                        faults << QStringLiteral("%1: %2 at %3x on %4: %5:1")
                                      .arg(QLatin1String(row.name), name)
                                      .arg(ratio)
                                      .arg(background.name())
                                      .arg(ratioFound, 0, 'f', 2);
                }
        }
    }
    QApplication::setPalette(previous);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// The measure itself: black on white is 21:1, a mid grey on black a little over 5:1, and an
// icon that draws nothing has no ink.
TEST(SymbolIcons, TheContrastMeasureFollowsWcag) {
    EXPECT_NEAR(contrast(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(contrast(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.02);
    QPixmap empty(16, 16);
    empty.fill(Qt::transparent);
    EXPECT_FALSE(inkOver(QIcon(empty), Qt::white, 1.0).isValid());
    QPixmap grey(16, 16);
    grey.fill(QColor(0x2e, 0x34, 0x36));
    EXPECT_LT(contrast(inkOver(QIcon(grey), QColor(0x2b, 0x2b, 0x2b), 1.0), QColor(0x2b, 0x2b, 0x2b)), 3.0)
        << "Adwaita's grey on a dark window";
}
