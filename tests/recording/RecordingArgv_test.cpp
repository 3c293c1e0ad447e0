#include "recording/RecordingArgv.h"

#include <gtest/gtest.h>

using namespace sv;

TEST(RecordingArgv, TheMp4VectorEndsInTheRangeThenTheOutput) {
    struct Case {
        const char* name;
        std::optional<ConversionRange> range;
        QStringList tail;
    };
    const Case cases[] = {
        {"whole", std::nullopt, {"-threads", "0", "-y", "out.mp4"}},
        {"2.5 for 10", ConversionRange{2.5, 10}, {"-ss", "2.50", "-to", "12.50", "-y", "out.mp4"}},
        {"rounded to two decimals",
         ConversionRange{1.0 / 3, 2.005},
         {"-ss", "0.33", "-to", "2.34", "-y", "out.mp4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList argv =
            recordingFfmpegArgv("/usr/bin/ffmpeg", "in.mov", "out.mp4", c.range);
        EXPECT_EQ(argv.first(), "/usr/bin/ffmpeg");
        EXPECT_EQ(argv.mid(1, 3), QStringList({"-nostdin", "-i", "in.mov"}));
        EXPECT_EQ(argv.mid(argv.size() - c.tail.size()), c.tail);
        EXPECT_TRUE(argv.join(' ').contains("-c:v libx264 -crf 24 -preset faster -c:a aac"));
    }
}

TEST(RecordingArgv, TheGifLiesBesideTheMovieAndNeverIsTheMovie) {
    struct Case {
        const char* movie;
        const char* gif;
    };
    const Case cases[] = {{"/x/r.mov", "/x/r.gif"},
                          {"/x/r", "/x/r.gif"},
                          {"/x/r.MOV", "/x/r.MOV.gif"},
                          {"/x/a.mov.mov", "/x/a.mov.gif"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movie);
        EXPECT_EQ(gifPathForMovie(c.movie), c.gif);
        EXPECT_EQ(gifConvertArgv("ffmpeg", c.movie, false).last(), c.gif);
        EXPECT_EQ(gifConvertArgv("ffmpeg", c.movie, true).last(), c.gif);
    }
    const QStringList palette = gifPaletteArgv("ffmpeg", "/x/r.mov");
    EXPECT_EQ(palette,
              QStringList({"ffmpeg", "-nostdin", "-i", "/x/r.mov", "-vf",
                           "scale=flags=lanczos,palettegen", "-y", "/x/r.mov-palette.png"}));
    const QStringList hq = gifConvertArgv("ffmpeg", "/x/r.mov", true);
    EXPECT_EQ(hq.mid(1, 5),
              QStringList({"-nostdin", "-i", "/x/r.mov", "-i", "/x/r.mov-palette.png"}));
    EXPECT_TRUE(hq.contains("fps=30,scale=flags=lanczos[x],[x][1:v] paletteuse"));
    const QStringList fast = gifConvertArgv("ffmpeg", "/x/r.mov", false);
    EXPECT_TRUE(fast.join(' ').contains(
        "-r 25 -filter_complex fps=25,scale=-1:-1:flags=fast_bilinear -loglevel error"));
}
