// Temporary names of remote uploads: hidden, unique, recognisable and within the name limit,
// never cutting a character in two.
#include "platform/RemoteTemporaryName.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace sv;

TEST(RemoteTemporaryName, StaysWithinTheLimitAndKeepsWholeCharacters) {
    struct Case {
        QString name;
        qsizetype limit;
    };
    const Case cases[] = {
        {QStringLiteral("a.png"), 255},
        {QString(255, QLatin1Char('x')), 255},
        {QString(125, QChar(0xe9)) + QStringLiteral(".bin"), 255}, // two bytes each
        {QString(80, QChar(0x4e2d)), 255},                         // three bytes each
        {QString::fromUtf8("\xf0\x9f\x98\x80").repeated(70), 223}, // four bytes, two UTF-16 units
        {QStringLiteral("README"), 20},
    };
    const QRegularExpression shape(QStringLiteral("^\\.(.*)\\.sv-[a-z0-9]{6}\\.part$"),
                                   QRegularExpression::DotMatchesEverythingOption);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString temporary = remoteTemporaryName(c.name, c.limit);
        EXPECT_LE(temporary.toUtf8().size(), c.limit);
        const auto match = shape.match(temporary);
        ASSERT_TRUE(match.hasMatch()) << temporary.toStdString();
        // The start of the name, whole characters only.
        const QString kept = match.captured(1);
        EXPECT_TRUE(c.name.startsWith(kept));
        EXPECT_EQ(QString::fromUtf8(kept.toUtf8()), kept);
        if (c.name.toUtf8().size() + 16 <= c.limit)
            EXPECT_EQ(kept, c.name);
        else
            EXPECT_GT(kept.toUtf8().size(), c.limit - 16 - 4);
    }
}

TEST(RemoteTemporaryName, NamesAreUniqueAndStayInTheirFolder) {
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(remoteTemporaryName(QStringLiteral("same.bin")));
    EXPECT_EQ(seen.size(), 200);
    const QString inFolder = remoteTemporaryPath(QStringLiteral("/srv/up/a b.png"));
    EXPECT_TRUE(inFolder.startsWith(QStringLiteral("/srv/up/.a b.png.sv-")))
        << inFolder.toStdString();
    EXPECT_TRUE(
        remoteTemporaryPath(QStringLiteral("a.png")).startsWith(QStringLiteral(".a.png.sv-")));
    EXPECT_TRUE(
        remoteTemporaryPath(QStringLiteral("./-x")).startsWith(QStringLiteral("./.-x.sv-")));
}
