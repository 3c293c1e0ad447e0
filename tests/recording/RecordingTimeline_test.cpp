#include "recording/RecordingTimeline.h"

#include <gtest/gtest.h>
#include <vector>

using sv::RecordingTimeline;

namespace {

// One step of a script: a sample at a presentation time, or a pause or resume.
struct Step {
    enum Kind { Sample, Pause, Resume } kind;
    qint64 at = 0;
    std::optional<qint64> expected = std::nullopt; // rebased time, nothing when not written
};

struct Script {
    const char* name;
    std::vector<Step> steps;
    qint64 totalPaused;
};

} // namespace

TEST(RecordingTimeline, PlacesSamplesOnOneTimelineWithoutPausedTime) {
    const std::vector<Script> scripts = {
        // Audio may come first: it starts the session at zero, video follows at its distance.
        {"first sample audio",
         {{Step::Sample, 1000, 0}, {Step::Sample, 1500, 500}, {Step::Sample, 42667, 41667}},
         0},
        // Samples kept arriving during the pause: the span from the last sample before it to
        // the last one within it is removed.
        {"pause with samples",
         {{Step::Sample, 100, 0},
          {Step::Sample, 200, 100},
          {Step::Pause},
          {Step::Sample, 300, std::nullopt},
          {Step::Sample, 900, std::nullopt},
          {Step::Resume},
          {Step::Sample, 1000, 200}},
         700},
        // Nothing arrived during the pause: nothing is removed.
        {"pause without samples",
         {{Step::Sample, 100, 0},
          {Step::Sample, 200, 100},
          {Step::Pause},
          {Step::Resume},
          {Step::Sample, 5000, 4900}},
         0},
        // A sample stamped before the first one (another stream's clock lagging) is clamped.
        {"negative clamp", {{Step::Sample, 1000, 0}, {Step::Sample, 400, 0}}, 0},
        // Pause and resume before the first sample are ignored.
        {"pause before the first sample",
         {{Step::Pause}, {Step::Resume}, {Step::Sample, 50, 0}, {Step::Sample, 80, 30}},
         0},
        // Two pauses add up.
        {"two pauses",
         {{Step::Sample, 0, 0},
          {Step::Pause},
          {Step::Sample, 10, std::nullopt},
          {Step::Resume},
          {Step::Sample, 20, 10},
          {Step::Pause},
          {Step::Sample, 50, std::nullopt},
          {Step::Resume},
          {Step::Sample, 60, 20}},
         40},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        RecordingTimeline timeline;
        bool first = true;
        for (const Step& step : script.steps) {
            if (step.kind == Step::Pause) {
                timeline.pause();
                continue;
            }
            if (step.kind == Step::Resume) {
                timeline.resume();
                continue;
            }
            const auto placed = timeline.place(step.at);
            ASSERT_EQ(placed.has_value(), step.expected.has_value()) << "at " << step.at;
            if (placed) {
                EXPECT_EQ(placed->time, *step.expected) << "at " << step.at;
                EXPECT_EQ(placed->startsSession, first);
                first = false;
            }
        }
        EXPECT_EQ(timeline.totalPausedDuration(), script.totalPaused);
    }
}

TEST(RecordingTimeline, StopEndsAPauseWithoutCountingItAndResetForgetsEverything) {
    RecordingTimeline timeline;
    EXPECT_FALSE(timeline.pause()); // nothing recorded yet
    timeline.place(10);
    timeline.noteVideoWritten(0);
    timeline.place(20);
    timeline.noteVideoWritten(10);
    EXPECT_TRUE(timeline.pause());
    EXPECT_FALSE(timeline.pause());
    timeline.place(500);
    timeline.stop();
    EXPECT_FALSE(timeline.isPaused());
    EXPECT_EQ(timeline.totalPausedDuration(), 0);
    EXPECT_EQ(timeline.finalVideoDuration(), 10);

    timeline.reset();
    EXPECT_FALSE(timeline.isRecording());
    EXPECT_FALSE(timeline.firstSampleTime().has_value());
    EXPECT_EQ(timeline.finalVideoDuration(), 0);
    const auto placed = timeline.place(7000);
    ASSERT_TRUE(placed);
    EXPECT_TRUE(placed->startsSession);
    EXPECT_EQ(placed->time, 0);
}
