// The trim editor's rules without a window: its size, its keys, the ranges it hands on, Save's
// copy or passthrough and its refusals, and what closing deletes. Movies come from ffmpeg's
// test source.
#include "platform/FilePanel.h"
#include "recording/LibavSupport.h"
#include "recording/VideoEditorViewModel.h"
#include "support/ProcessRun.h"
#include "support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

QString movie(const QString& name, double seconds = 3) {
    const QString path = makeFolder(QStringLiteral("editor")) + QLatin1Char('/') + name;
    const ProcessRun run =
        runProcess(QStringLiteral("ffmpeg"),
                   {"-nostdin", "-v", "error", "-f", "lavfi", "-i",
                    QStringLiteral("testsrc=duration=%1:size=320x240:rate=25").arg(seconds), "-c:v",
                    "libx264", "-pix_fmt", "yuv420p", "-y", path});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return path;
}

QByteArray sha(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

struct Uploaded {
    int calls = 0;
    std::optional<ConversionRange> range;
    QString path;
    bool usersOwn = false;
};

std::unique_ptr<VideoEditorViewModel> editor(const QString& path, bool ownsFile,
                                             Uploaded* uploaded = nullptr,
                                             const QString& saveTarget = {}) {
    VideoEditorViewModel::Services services;
    services.filePanel = std::make_shared<FixedFilePanel>(saveTarget);
    if (uploaded)
        services.upload = [uploaded](std::optional<ConversionRange> r, const QString& p, bool,
                                     bool usersOwn) {
            ++uploaded->calls;
            uploaded->range = r;
            uploaded->path = p;
            uploaded->usersOwn = usersOwn;
        };
    return std::make_unique<VideoEditorViewModel>(path, false, ownsFile, services, QSize(1440, 875),
                                                  1.0);
}

} // namespace

TEST(VideoEditorViewModel, TheWindowSizeFollowsTheMovieTheScaleAndTheScreen) {
    struct Case {
        QSize movie;
        QSize area;
        double scale;
        QSize expected;
    };
    const Case cases[] = {
        {{2880, 1800}, {1440, 875}, 2.0, {1152, 720}},  // wider than 80 %: shrunk once
        {{400, 300}, {1440, 875}, 1.0, {480, 270}},     // too small
        {{}, {1920, 1080}, 1.0, {1280, 720}},           // no video track
        {{0, 500}, {1920, 1080}, 1.0, {1280, 720}},     // no width
        {{}, {1440, 875}, 2.0, {640, 360}},             // the default, in points
        {{1000, 1000}, {1920, 1080}, 1.0, {800, 800}},  // taller than 80 %
        {{800, 600}, {1920, 1080}, 1.0, {800, 600}},    // fits as it is
        {{4000, 3000}, {1000, 700}, 1.0, {3200, 2400}}, // shrunk once only, even if still too big
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 at %3")
                         .arg(c.movie.width())
                         .arg(c.movie.height())
                         .arg(c.scale)
                         .toStdString());
        EXPECT_EQ(VideoEditorViewModel::windowSize(c.movie, c.area, c.scale), c.expected);
    }
    // The model reads the movie's own size.
    EXPECT_EQ(editor(movie("small.mp4"), false)->initialSize(), QSize(480, 270));
}

TEST(VideoEditorViewModel, OnlyControlWithWUTOrSIsAShortcut) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool handled;
    };
    const Case cases[] = {
        {Qt::Key_S, Qt::ControlModifier, true},
        {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, false},
        {Qt::Key_S, Qt::NoModifier, false},
        {Qt::Key_S, Qt::ControlModifier | Qt::AltModifier, false},
        {Qt::Key_T, Qt::ControlModifier, true},
        {Qt::Key_X, Qt::ControlModifier, false},
        {Qt::Key_W, Qt::MetaModifier, false},
        {Qt::Key_W, Qt::ControlModifier, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto model = editor(movie("keys.mp4"), false, nullptr, QString());
        QSignalSpy closed(model.get(), &WindowModel::closeRequested);
        EXPECT_EQ(model->handleKey(c.key, c.modifiers), c.handled);
        EXPECT_EQ(closed.size(), c.key == Qt::Key_W && c.handled ? 1 : 0);
    }
}

TEST(VideoEditorViewModel, UploadHandsOnNoRangeTheWholeMovieOrTheCut) {
    const QString path = movie("upload.mp4", 4);
    struct Case {
        const char* name;
        std::optional<std::pair<qint64, qint64>> trim; // confirmed start and end
        std::optional<ConversionRange> expected;
    };
    const Case cases[] = {
        {"untouched", std::nullopt, std::nullopt},
        {"a cut", std::pair<qint64, qint64>{1000, 2500}, ConversionRange{1.0, 1.5}},
        {"zero length", std::pair<qint64, qint64>{2000, 2000}, ConversionRange{0, 4.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Uploaded uploaded;
        auto model = editor(path, true, &uploaded);
        QSignalSpy closed(model.get(), &WindowModel::closeRequested);
        if (c.trim) {
            model->trim();
            EXPECT_TRUE(model->trimming());
            EXPECT_FALSE(model->uploadEnabled());
            model->endTrim(true, c.trim->first, c.trim->second);
            EXPECT_FALSE(model->trimming());
        }
        model->upload();
        ASSERT_EQ(uploaded.calls, 1);
        EXPECT_EQ(uploaded.path, path);
        EXPECT_FALSE(uploaded.usersOwn) << "a conversion of the editor's own";
        ASSERT_EQ(uploaded.range.has_value(), c.expected.has_value());
        if (c.expected) {
            EXPECT_NEAR(uploaded.range->start, c.expected->start, 0.05);
            EXPECT_NEAR(uploaded.range->duration, c.expected->duration, 0.05);
        }
        EXPECT_EQ(closed.size(), 1);
        // Uploaded: closing keeps the file for the upload.
        model->windowClosing();
        EXPECT_TRUE(QFileInfo::exists(path));
    }
    // A cancelled trim keeps the range untouched; Escape cancels only while trimming.
    Uploaded uploaded;
    auto model = editor(path, true, &uploaded);
    EXPECT_FALSE(model->handleKey(Qt::Key_Escape, Qt::NoModifier));
    model->trim();
    model->endTrim(false, 500, 900);
    EXPECT_FALSE(model->trimRange().has_value());
    model->trim();
    EXPECT_TRUE(model->handleKey(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(model->trimming());
    EXPECT_FALSE(model->trimRange().has_value());
}

TEST(VideoEditorViewModel, ClosingDeletesOnlyAConversionOfOurOwn) {
    const QString ours = movie("ours.mp4");
    editor(ours, true)->windowClosing();
    EXPECT_FALSE(QFileInfo::exists(ours)) << "a conversion made for the editor goes";
    const QString users = movie("floating.mp4");
    editor(users, false)->windowClosing();
    EXPECT_TRUE(QFileInfo::exists(users)) << "a floating capture's movie stays";

    // A missing file: the alert, and nothing to show.
    auto missing = editor(QFileInfo(users).path() + QStringLiteral("/gone.mp4"), true);
    EXPECT_FALSE(missing->isLoaded());
}

TEST(VideoEditorViewModel, SaveWritesAPassthroughOrACopyAndNeverOverTheMovie) {
    const QString path = movie("save.mp4", 3);
    const QByteArray before = sha(path);
    const QString folder = makeFolder(QStringLiteral("saved"));
    const auto info = [](const QString& p) { return av::probeMovie(p); };

    // Untouched: a passthrough of the whole movie.
    {
        const QString target = folder + QStringLiteral("/whole.mp4");
        auto model = editor(path, true, nullptr, target);
        QSignalSpy done(model.get(), &VideoEditorViewModel::saveFinished);
        model->savePanel();
        EXPECT_TRUE(model->saving());
        ASSERT_TRUE(done.wait(20000));
        EXPECT_EQ(done.first().first().toString(), target);
        EXPECT_FALSE(model->saving());
        const auto saved = info(target);
        ASSERT_TRUE(saved) << saved.error().message.toStdString();
        EXPECT_EQ(saved.value().width, 320);
        EXPECT_NEAR(saved.value().duration, 3.0, 0.1);
    }
    // A ".mp4" movie is saved as ".mp4" whatever name is given.
    {
        auto model = editor(path, true, nullptr, folder + QStringLiteral("/named.mov"));
        QSignalSpy done(model.get(), &VideoEditorViewModel::saveFinished);
        model->savePanel();
        ASSERT_TRUE(done.wait(20000));
        EXPECT_EQ(done.first().first().toString(), folder + QStringLiteral("/named.mov.mp4"));
    }
    // A cut of a ".mov": a QuickTime passthrough of the range, over an older file.
    {
        const QString target = writeFile(QStringLiteral("saved/cut.mov"), "an older file");
        auto model = editor(movie("save.mov"), true, nullptr, target);
        model->trim();
        model->endTrim(true, 1000, 2000);
        QSignalSpy done(model.get(), &VideoEditorViewModel::saveFinished);
        model->savePanel();
        ASSERT_TRUE(done.wait(20000));
        const ProcessRun format = runProcess(
            QStringLiteral("ffprobe"),
            {"-v", "error", "-show_entries", "format_tags=major_brand", "-of", "csv=p=0", target});
        EXPECT_EQ(format.text(), QStringLiteral("qt")) << "a QuickTime movie";
        ASSERT_TRUE(info(target));
        EXPECT_NEAR(info(target).value().duration, 1.0, 0.25);
    }
    // A trim whose start is its end: a plain copy.
    {
        const QString target = folder + QStringLiteral("/copy.mp4");
        auto model = editor(path, true, nullptr, target);
        model->trim();
        model->endTrim(true, 1500, 1500);
        QSignalSpy done(model.get(), &VideoEditorViewModel::saveFinished);
        model->savePanel();
        ASSERT_TRUE(done.wait(20000));
        EXPECT_EQ(sha(target), before);
    }
    // The movie itself as the target: refused, the movie unchanged.
    {
        auto model = editor(path, false, nullptr, path);
        QSignalSpy done(model.get(), &VideoEditorViewModel::saveFinished);
        model->savePanel();
        ASSERT_EQ(done.size(), 1);
        EXPECT_TRUE(done.first().first().toString().isEmpty());
        EXPECT_EQ(sha(path), before);
    }
    // A folder that cannot be written: reported, nothing left behind.
    {
        auto model = editor(path, false, nullptr, QStringLiteral("/proc/nope/out.mp4"));
        QSignalSpy done(model.get(), &VideoEditorViewModel::saveFinished);
        model->savePanel();
        ASSERT_TRUE(done.wait(20000));
        EXPECT_TRUE(done.first().first().toString().isEmpty());
    }
    EXPECT_EQ(sha(path), before);
    // No temporary file stays beside the targets.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << name.toStdString();
}
