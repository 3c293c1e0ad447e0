#include "platform/UserDefaults.h"
#include "recording/FfmpegLocator.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace sv;

TEST(FfmpegLocator, FirstExistingCandidateDecides) {
    UserDefaults& defaults = UserDefaults::standard();
    const QString empty = test::makeFolder(QStringLiteral("ffmpeg-empty"));
    const QString a = test::writeFile(QStringLiteral("ffmpeg-a/ffmpeg"), "#!/bin/sh\n");
    const QString b = test::writeFile(QStringLiteral("ffmpeg-b/ffmpeg-static"), "#!/bin/sh\n");

    struct Case {
        const char* name;
        QVariant setting;
        FfmpegStatus status;
        QString path;
    };
    const Case cases[] = {
        {"an empty folder", empty, FfmpegMissing, QString()},
        {"a folder holding ffmpeg", test::home() + QStringLiteral("/ffmpeg-a"), FfmpegReady, a},
        {"paths in order, missing ones passed over",
         QVariantList{empty + QStringLiteral("/ffmpeg"), b, a}, FfmpegReady, b},
        {"a string of paths", QString(empty + QStringLiteral("/ffmpeg:") + a), FfmpegReady, a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults.setObject(kFfmpegCandidatePathsKey, c.setting);
        QString path;
        EXPECT_EQ(FfmpegLocator::validateFFmpegStatus(&path), c.status);
        EXPECT_EQ(path, c.path);
    }

    // An installed copy in the application folder comes first.
    defaults.setObject(kFfmpegCandidatePathsKey, a);
    const QString installed = FfmpegLocator::installedPath();
    ASSERT_TRUE(installed.endsWith(QStringLiteral("Skyvessel 5/ffmpeg")));
    {
        QFile f(installed);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString path;
    EXPECT_EQ(FfmpegLocator::validateFFmpegStatus(&path), FfmpegReady);
    EXPECT_EQ(path, installed);
    QFile::remove(installed);
    defaults.remove(kFfmpegCandidatePathsKey);
    EXPECT_EQ(FfmpegLocator::candidatePaths().mid(1), FfmpegLocator::systemCandidatePaths());
}
