// The older annotation window in the running application, chosen in the settings and opened
// with `--annotate`: one window sized to each picture, an upload of the blurred rendering that
// leaves the user's file alone, failed uploads and saves that keep the window, and keys that
// reach only the window they were typed in.
#include "CaptureDesktop.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSize>

using namespace sv::test;

namespace {

QByteArray sha(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
               : QByteArray();
}

class LegacyAnnotation : public CaptureDesktop {
protected:
    void SetUp() override {
        m_answers = home() + QStringLiteral("/file-answers.jsonl");
        startDesktop(QStringLiteral("1440x900"), {{QStringLiteral("SV_FILE_ANSWERS"), m_answers}});
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(
            tool({"secure", "write", "annotate_app", annotateApp(), "--type", "int"}).exitCode, 0);
        // The newer editor's one-time introduction would take the keys typed into it.
        tool({"defaults", "write", "annotation2_intro_visible", "false", "--type", "bool"});
        m_pictures = makeFolder(QStringLiteral("L"));
        startApp();
    }
    // What the application wrote so far.
    std::string output() {
        m_log += m_app.readAll();
        return m_log.toStdString();
    }
    virtual QString annotateApp() const { return QStringLiteral("9"); }
    // A white picture with a card number across the top and a sentence lower down.
    QString picture(const QString& name, QSize size) {
        const QString path = m_pictures + QLatin1Char('/') + name;
        const ProcessRun made =
            run(QStringLiteral("convert"),
                {"-size", QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), "xc:white",
                 "-fill", "black", "-pointsize", "28", "-draw", "text 20,50 '4111 1111 1111 1111'",
                 "-draw", "text 20,230 'the quick brown fox'", path});
        EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
        return path;
    }
    QString window(const QString& title) {
        QString id;
        waitUntil(
            [&] {
                id = xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"})
                         .text()
                         .section('\n', 0, 0);
                return !id.isEmpty();
            },
            20000);
        return id;
    }
    QString geometry(const QString& id) {
        return xdotool({"getwindowgeometry", id})
            .text()
            .section(QStringLiteral("Geometry: "), 1)
            .trimmed();
    }
    bool visible(const QString& id) {
        return xdotool({"search", "--onlyvisible", "--name", "."}).text().split('\n').contains(id);
    }
    void press(const QString& id, const char* keys) {
        ASSERT_TRUE(focusForKeys(m_env, id.toULongLong()));
        xdotool({"key", "--window", id, keys});
    }
    int alerts() {
        const QString log = home() + QStringLiteral("/alerts.jsonl");
        return QFile::exists(log) ? int(readFile(log).count('\n')) : 0;
    }

    QString m_answers, m_pictures;
};

} // namespace

TEST_F(LegacyAnnotation, AnnotateOpensOneWindowSizedToEachPicture) {
    const QString shot = picture(QStringLiteral("Shot.JPG"), {400, 300});
    ASSERT_EQ(app({"--annotate", shot}).exitCode, 0);
    const QString id = window(QStringLiteral("Shot.JPG"));
    ASSERT_FALSE(id.isEmpty()) << m_log.toStdString();
    EXPECT_TRUE(waitUntil([&] { return geometry(id) == QStringLiteral("620x480"); }, 5000))
        << geometry(id).toStdString();
    EXPECT_TRUE(xdotool({"search", "--onlyvisible", "--name", "^Annotate "}).text().isEmpty());

    // The next picture takes the same window.
    const QString wide = picture(QStringLiteral("Wide.png"), {700, 300});
    ASSERT_EQ(app({"--annotate", wide}).exitCode, 0);
    const QString second = window(QStringLiteral("Wide.png"));
    ASSERT_FALSE(second.isEmpty()) << m_log.toStdString();
    EXPECT_EQ(second, id);
    EXPECT_TRUE(waitUntil([&] { return geometry(second) == QStringLiteral("700x300"); }, 5000))
        << geometry(second).toStdString();
    EXPECT_TRUE(xdotool({"search", "--onlyvisible", "--name", "^Shot.JPG$"}).text().isEmpty());
}

TEST_F(LegacyAnnotation, ControlUUploadsTheBlurredRenderingAndLeavesTheFileAlone) {
    const QString shot = picture(QStringLiteral("Shot.JPG"), {400, 300});
    const QByteArray before = sha(shot);
    const int rows = historyRows();
    ASSERT_EQ(app({"--annotate", shot}).exitCode, 0);
    const QString id = window(QStringLiteral("Shot.JPG"));
    ASSERT_FALSE(id.isEmpty()) << m_log.toStdString();
    ASSERT_TRUE(waitUntil([&] { return geometry(id) == QStringLiteral("620x480"); }, 5000));
    xdotool({"windowactivate", "--sync", id});
    // The Blur segment of the tool bar, then a drag over the card number (the picture sits in
    // the middle of the view, its top rows at about y 90).
    xdotool({"mousemove", "--window", id, "470", "14", "click", "1"});
    xdotool({"mousemove", "--window", id, "114", "96", "mousedown", "1"});
    for (int x = 150; x <= 500; x += 50)
        xdotool({"mousemove", "--window", id, QString::number(x), "165"});
    xdotool({"mouseup", "1"});
    press(id, "ctrl+u");
    const QString uploaded = m_out + QStringLiteral("/Shot.JPG");
    ASSERT_TRUE(
        waitUntil([&] { return QFileInfo::exists(uploaded) && historyRows() == rows + 1; }, 30000))
        << m_log.toStdString();
    EXPECT_TRUE(waitUntil([&] { return !visible(id); }, 10000));
    EXPECT_TRUE(run(QStringLiteral("file"), {uploaded}).text().contains("JPEG image data"));
    const QString text = run(QStringLiteral("tesseract"), {uploaded, "-"}).text();
    EXPECT_FALSE(text.contains("4111")) << text.toStdString();
    EXPECT_TRUE(text.contains("quick brown fox")) << text.toStdString();
    EXPECT_EQ(sha(shot), before);
}

TEST_F(LegacyAnnotation, AFailedSaveKeepsTheWindowOpen) {
    const QString shot = picture(QStringLiteral("Shot.png"), {400, 300});
    const QString blocker = writeFile(QStringLiteral("blocker"), "a file");
    {
        QFile f(m_answers);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("\"" + (blocker + QStringLiteral("/Saved.png")).toUtf8() + "\"\n");
    }
    const int rows = historyRows();
    ASSERT_EQ(app({"--show", "annotation-legacy", "--image", shot}).exitCode, 0);
    const QString id = window(QStringLiteral("Shot.png"));
    ASSERT_FALSE(id.isEmpty()) << m_log.toStdString();
    press(id, "ctrl+s");
    ASSERT_TRUE(waitUntil([&] { return alerts() == 1; }, 10000)) << m_log.toStdString();
    EXPECT_TRUE(visible(id));
    EXPECT_EQ(historyRows(), rows);
}

TEST_F(LegacyAnnotation, AnUploadThatCannotBeWrittenKeepsTheWindowOpen) {
    const QString shot = picture(QStringLiteral("Shot.png"), {400, 300});
    const int rows = historyRows();
    ASSERT_EQ(app({"--annotate", shot}).exitCode, 0);
    const QString id = window(QStringLiteral("Shot.png"));
    ASSERT_FALSE(id.isEmpty()) << m_log.toStdString();
    // The rendering is written under the application's folder: a regular file in its place.
    const QString support = supportFolder();
    const QString aside = support + QStringLiteral(".aside");
    ASSERT_TRUE(QDir().rename(support, aside));
    {
        QFile blocker(support);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("not a folder");
    }
    press(id, "ctrl+u");
    const bool alerted = waitUntil([&] { return alerts() == 1; }, 10000);
    QFile::remove(support);
    ASSERT_TRUE(QDir().rename(aside, support));
    ASSERT_TRUE(alerted) << m_log.toStdString();
    EXPECT_TRUE(visible(id));
    EXPECT_EQ(historyRows(), rows);
    EXPECT_TRUE(QDir(m_out).isEmpty());
    EXPECT_EQ(alerts(), 1);
}

namespace {

// The newer editor is the one chosen; the older window is opened by name beside it.
class BothAnnotationWindows : public LegacyAnnotation {
protected:
    QString annotateApp() const override { return QStringLiteral("0"); }
};

} // namespace

TEST_F(BothAnnotationWindows, ControlUReachesOnlyTheWindowItIsTypedIn) {
    const QString older = picture(QStringLiteral("Older.png"), {400, 300});
    const QString newer = picture(QStringLiteral("Newer.png"), {400, 300});
    ASSERT_EQ(app({"--show", "annotation-legacy", "--image", older}).exitCode, 0);
    const QString legacy = window(QStringLiteral("Older.png"));
    ASSERT_FALSE(legacy.isEmpty()) << m_log.toStdString();
    const int rows = historyRows();
    ASSERT_EQ(app({"--annotate", newer}).exitCode, 0);
    const QString editor = window(QStringLiteral("Annotate Newer"));
    ASSERT_FALSE(editor.isEmpty()) << output();
    press(editor, "ctrl+u");
    ASSERT_TRUE(waitUntil([&] { return historyRows() == rows + 1; }, 30000)) << m_log.toStdString();
    EXPECT_TRUE(QFileInfo::exists(m_out + QStringLiteral("/Newer.png")))
        << QDir(m_out).entryList(QDir::Files).join(' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_out + QStringLiteral("/Older.png")));
    EXPECT_TRUE(visible(legacy));
    EXPECT_EQ(historyRows(), rows + 1);
}
