// How the raw movie keeps picture and sound on the recording's timeline: frames on a steady
// grid, and sound tracks made continuous with silence where the sound server delivered nothing.
#include "recording/AudioTrackFill.h"
#include "recording/MovieWriter.h"

#include <gtest/gtest.h>
#include <optional>

using namespace sv;

TEST(FrameSlot, FramesTakeTheNearestSlotAndABurstCannotRunAhead) {
    struct Case {
        const char* name;
        qint64 time;
        int fps;
        qint64 lastSlot;
        std::optional<qint64> slot;
    };
    const Case cases[] = {
        {"first frame at zero", 0, 24, -1, 0},
        {"a late first frame still opens the movie", 170000, 24, -1, 0},
        {"nearest slot", 43000, 24, 0, 1},
        {"rounded to the nearer slot", 60000, 24, 0, 1},
        {"a gap keeps its slots empty", 500000, 24, 1, 12},
        {"a burst frame takes the next slot while under a frame late", 50000, 24, 1, 2},
        {"one frame late or more is left out", 41666, 24, 1, std::nullopt},
        {"a second burst frame is left out", 45000, 24, 2, std::nullopt},
        {"60 fps", 1000000, 60, 58, 60},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frameSlot(c.time, c.fps, c.lastSlot), c.slot) << c.name;
}

TEST(AudioTrackFill, SilenceFillsTheStartLostAudioAndTheEnd) {
    AudioTrackFill fill(1000, 200000); // 1000 frames a second, 200 ms tolerance
    // The first chunk belongs 300 ms in: the track starts at zero with silence.
    EXPECT_EQ(fill.silenceBefore(300000), 300);
    fill.wrote(300);
    fill.wrote(100); // the chunk: 400 written, up to 400 ms
    // Jitter within the tolerance, ahead or behind, adds nothing: samples follow each other.
    EXPECT_EQ(fill.silenceBefore(550000), 0);
    EXPECT_EQ(fill.silenceBefore(350000), 0);
    // A stamp well ahead means audio was lost: silence takes its place.
    EXPECT_EQ(fill.silenceBefore(900000), 500);
    fill.wrote(500);
    fill.wrote(100);
    // Padded to the end of the picture, never cut.
    EXPECT_EQ(fill.silenceUntil(3000000), 2000);
    EXPECT_EQ(fill.silenceUntil(800000), 0);
    EXPECT_EQ(fill.framesWritten(), 1000);

    // A first chunk at zero needs no silence.
    AudioTrackFill fresh(44100);
    EXPECT_EQ(fresh.silenceBefore(0), 0);
    EXPECT_EQ(fresh.silenceUntil(1000000), 44100);
}
