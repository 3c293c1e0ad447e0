// What leaves the editor in the running application under Xvfb with openbox, driven by xdotool:
// a pixelate, a blur and a magnify item drawn on a picture; Save (Ctrl+S, the panel answered
// from a file), Ctrl+C with nothing selected and the Upload button to a local-folder connection
// all hand on the same pixels, and the pixelated area shows its blocks, not a placeholder.
#include "AnnotationEditorDesktop.h"

#include <QImage>
#include <QSet>

using namespace sv::test;

namespace {

class HandOffDesktop : public AnnotationEditorDesktop {
protected:
    HandOffDesktop() {
        m_answers = home() + QStringLiteral("/file-answers.jsonl");
        m_saved = home() + QStringLiteral("/saved.png");
        writeFile(QStringLiteral("file-answers.jsonl"), "\"" + m_saved.toUtf8() + "\"\n");
        m_environment.insert(QStringLiteral("SV_FILE_ANSWERS"), m_answers);
    }
    // Vertical stripes of 3 pixels in two colours over a horizontal ramp: a pixelation mixes
    // them into blocks of their own colour, a blur into a smooth band, and the placeholder's
    // flat grey is none of these.
    QString stripes() {
        QImage image(800, 600, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int ramp = x * 200 / image.width();
                image.setPixel(x, y, (x / 3) % 2 ? qRgb(230, ramp, 20) : qRgb(20, 200 - ramp, 230));
            }
        QDir().mkpath(home() + QStringLiteral("/a"));
        const QString path = home() + QStringLiteral("/a/stripes.png");
        EXPECT_TRUE(image.save(path));
        return path;
    }
    void drag(const QString& tool, QPoint from, QPoint to) {
        ASSERT_TRUE(chooseTool(tool)) << tool.toStdString();
        const qsizetype before = items().size();
        xdotool(QStringList{"mousemove"} + canvasAt(from.x(), from.y()) +
                QStringList{"mousedown", "1", "sleep", "0.2", "mousemove"} +
                canvasAt(to.x(), to.y()) + QStringList{"mouseup", "1"});
        ASSERT_TRUE(waitUntil([&] { return items().size() == before + 1; })) << tool.toStdString();
    }
    void key(const QString& keys) { xdotool({"key", "--clearmodifiers", keys}); }
    static QImage read(const QString& path) {
        return QImage(path).convertToFormat(QImage::Format_ARGB32);
    }
    // Pixels that differ between two pictures of one size.
    static int differing(const QImage& a, const QImage& b) {
        int count = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                count += a.pixel(x, y) != b.pixel(x, y);
        return count;
    }
    QString m_answers, m_saved;
};

} // namespace

TEST_F(HandOffDesktop, UploadCopyAndSaveHandOnTheSameFinishedEffects) {
    const QString picture = stripes();
    ASSERT_EQ(app({"--annotate", picture}).exitCode, 0);
    const QString id = editorWindow();
    ASSERT_FALSE(id.isEmpty()) << m_log.toStdString();
    ASSERT_TRUE(focusForKeys(m_env, id.toULongLong()));
    ASSERT_EQ(probe().value("zoom").toDouble(), 1);
    drag(QStringLiteral("Pixelate"), {100, 100}, {300, 250});
    drag(QStringLiteral("Blur"), {350, 100}, {550, 250});
    drag(QStringLiteral("Magnify"), {600, 300}, {720, 420});
    // Nothing selected: a click on the empty canvas with the pointer.
    ASSERT_TRUE(chooseTool(QStringLiteral("Pointer")));
    xdotool(QStringList{"mousemove"} + canvasAt(50, 550) + QStringList{"click", "1"});
    ASSERT_TRUE(waitUntil([&] { return probe().value("selected").toString() == "none"; }));

    key(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(m_saved); }, 20000)) << m_log.toStdString();
    const QString copied = home() + QStringLiteral("/copied.png");
    const auto clipboardImage = [&] {
        run(QStringLiteral("sh"),
            {QStringLiteral("-c"),
             QStringLiteral("xclip -selection clipboard -t image/png -o > '%1'").arg(copied)});
        return !QImage(copied).isNull();
    };
    key(QStringLiteral("ctrl+c"));
    ASSERT_TRUE(waitUntil(clipboardImage, 20000));
    const QPoint upload = centre(probe().value("toolbar").toObject().value("upload"));
    xdotool({"mousemove", QString::number(upload.x()), QString::number(upload.y()), "click", "1"});
    EXPECT_TRUE(windowGone());
    ASSERT_TRUE(waitUntil([&] { return historyRows() == 1; }, 20000)) << m_log.toStdString();
    const QStringList published = QDir(m_out).entryList({"*.png"}, QDir::Files);
    ASSERT_EQ(published.size(), 1);

    const QImage saved = read(m_saved);
    const QImage clip = read(copied);
    const QImage uploaded = read(m_out + u'/' + published.first());
    ASSERT_EQ(saved.size(), QSize(800, 600));
    ASSERT_EQ(clip.size(), saved.size());
    ASSERT_EQ(uploaded.size(), saved.size());
    EXPECT_EQ(differing(clip, saved), 0);
    EXPECT_EQ(differing(uploaded, saved), 0);

    // The pixelated item: a row inside it runs in steps of whole blocks of differing colours.
    QList<int> runs{1};
    QSet<QRgb> colours;
    for (int x = 111; x < 290; ++x) {
        colours << saved.pixel(x, 175);
        if (saved.pixel(x, 175) == saved.pixel(x - 1, 175))
            ++runs.last();
        else
            runs << 1;
    }
    ASSERT_GE(runs.size(), 6);
    for (qsizetype i = 1; i + 1 < runs.size(); ++i)
        EXPECT_NEAR(runs.at(i), 10, 1) << i;
    EXPECT_GE(colours.size(), 4);
    // The blur is smooth, unlike the stripes under it, and neither it nor the magnifier is the
    // placeholder's flat grey.
    const QRgb grey = qRgb(128, 128, 128);
    EXPECT_LT(std::abs(qRed(saved.pixel(450, 175)) - qRed(saved.pixel(451, 175))), 40);
    for (const QPoint at : {QPoint(450, 175), QPoint(660, 360), QPoint(200, 175)})
        EXPECT_NE(saved.pixel(at) & 0xffffff, grey & 0xffffff) << at.x() << "," << at.y();
    // The magnifier shows stripes, wider than the picture's.
    QSet<QRgb> loupe;
    for (int x = 640; x < 680; ++x)
        loupe << saved.pixel(x, 360);
    EXPECT_GT(loupe.size(), 2);
}
