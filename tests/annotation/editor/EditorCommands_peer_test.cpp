// The editor's keys in the running application under Xvfb, typed with xdotool: Ctrl+C puts the
// finished picture on the X clipboard when nothing is selected, copies a selected stroke inside
// the editor only (Ctrl+V pastes it 10 points on each time, Ctrl+Z takes the pastes back), and a
// text typed into the inline editor is one undo step that the uploaded picture shows; the zoom
// keys step the zoom and the snapping switch flips the stored setting.
#include "AnnotationEditorDesktop.h"

#include <QThread>

using namespace sv::test;

namespace {

class EditorKeysDesktop : public AnnotationEditorDesktop {
protected:
    // Opens grid.png (800 × 600) in an editor, once loaded, with the keyboard; empty when it
    // does not get there.
    QString openGrid() {
        m_grid = picture(QStringLiteral("grid.png"), QStringLiteral("800x600"));
        EXPECT_EQ(app({"--annotate", m_grid}).exitCode, 0);
        const QString id = editorWindow();
        if (id.isEmpty() || !probe().value("loaded").toBool() ||
            !focusForKeys(m_env, id.toULongLong()))
            return {};
        return id;
    }
    void key(const QString& keys) {
        xdotool({"key", "--clearmodifiers", keys});
        QThread::msleep(150);
    }
    QString clipboard(const QString& command) {
        return run(QStringLiteral("sh"), {QStringLiteral("-c"), command}).text().trimmed();
    }
    QString m_grid;
};

QPointF point(const QJsonValue& v) {
    return QPointF(v.toArray().at(0).toDouble(), v.toArray().at(1).toDouble());
}

} // namespace

TEST_F(EditorKeysDesktop, CopyPutsThePictureOnTheClipboardOrKeepsTheSelectedStroke) {
    ASSERT_FALSE(openGrid().isEmpty()) << m_log.toStdString();
    ASSERT_TRUE(probe().value("loaded").toBool());
    // Nothing selected: the finished picture, at its export size.
    key(QStringLiteral("ctrl+c"));
    EXPECT_TRUE(waitUntil([&] {
        return clipboard("xclip -selection clipboard -t image/png -o | identify -format %wx%h -") ==
               "800x600";
    }));

    // A pen stroke in five steps, selected once drawn.
    ASSERT_TRUE(chooseTool("Pen"));
    QStringList steps =
        QStringList{"mousemove"} + canvasAt(100, 100) + QStringList{"mousedown", "1"};
    for (int i = 1; i <= 5; ++i)
        steps << "sleep"
              << "0.2"
              << "mousemove" << canvasAt(100 + 30 * i, 100 + 10 * i);
    xdotool(steps + QStringList{"mouseup", "1"});
    ASSERT_TRUE(waitUntil([&] { return items().size() == 1; }));
    ASSERT_NE(probe().value("selected").toString(), "none");
    clipboard("printf earlier | xclip -selection clipboard >/dev/null 2>&1");
    ASSERT_TRUE(waitUntil([&] { return clipboard("xclip -selection clipboard -o") == "earlier"; }));
    const int undoBefore = probe().value("undo").toInt();
    key(QStringLiteral("ctrl+c"));
    for (int i = 0; i < 3; ++i)
        key(QStringLiteral("ctrl+v"));
    ASSERT_TRUE(waitUntil([&] { return items().size() == 4; }));
    const QJsonArray all = items();
    const QJsonArray first = all.at(0).toObject().value("penPoints").toArray();
    for (int n = 1; n <= 3; ++n) {
        const QJsonArray pasted = all.at(n).toObject().value("penPoints").toArray();
        ASSERT_EQ(pasted.size(), first.size()) << n;
        for (qsizetype k = 0; k < first.size(); ++k)
            EXPECT_EQ(point(pasted.at(k)), point(first.at(k)) + QPointF(10 * n, 10 * n))
                << n << " " << k;
    }
    EXPECT_EQ(probe().value("undo").toInt(), undoBefore + 3);
    // The system clipboard kept its text.
    EXPECT_EQ(clipboard("xclip -selection clipboard -o"), "earlier");
    for (int i = 0; i < 3; ++i)
        key(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(waitUntil([&] { return items().size() == 1; }));
}

TEST_F(EditorKeysDesktop, TypedTextIsOneUndoStepAndTheEditorKeepsItsKeys) {
    ASSERT_FALSE(openGrid().isEmpty()) << m_log.toStdString();
    ASSERT_TRUE(chooseTool("Text"));
    xdotool(QStringList{"mousemove"} + canvasAt(200, 200) + QStringList{"click", "1"});
    ASSERT_TRUE(waitUntil([&] { return probe().value("editing").toString() != "none"; }));
    const int undoAfterClick = probe().value("undo").toInt();
    const auto text = [&] {
        const QJsonArray list = items();
        return list.isEmpty() ? QString()
                              : list.first().toObject().value("textContent").toString("Text");
    };
    xdotool({"type", "--delay", "60", "Hellox"});
    ASSERT_TRUE(waitUntil([&] { return text() == "Hellox"; })) << text().toStdString();
    // Backspace, Delete and Ctrl+C act on the text; the item stays.
    key(QStringLiteral("BackSpace"));
    key(QStringLiteral("Home"));
    key(QStringLiteral("Delete"));
    key(QStringLiteral("ctrl+c"));
    ASSERT_TRUE(waitUntil([&] { return text() == "ello"; })) << text().toStdString();
    key(QStringLiteral("Home"));
    xdotool({"type", "--delay", "60", "H"});
    ASSERT_TRUE(waitUntil([&] { return text() == "Hello"; })) << text().toStdString();
    EXPECT_EQ(items().size(), 1);
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitUntil([&] { return probe().value("editing").toString() == "none"; }));
    EXPECT_EQ(text(), "Hello");
    EXPECT_EQ(probe().value("undo").toInt(), undoAfterClick + 1);

    // The uploaded picture shows the text where the probe's box is.
    QJsonObject scene = probe().value("scene").toObject();
    scene.insert("image", "grid.png");
    const QString sceneFile = home() + QStringLiteral("/a/typed.json");
    QFile out(sceneFile);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QJsonDocument(scene).toJson());
    out.close();
    const QString expected = home() + QStringLiteral("/expected.png");
    const auto rendered =
        tool({"annotate", "render", "--scene", sceneFile, "--out", expected, "--realtime", "0"});
    ASSERT_EQ(rendered.exitCode, 0) << rendered.text().toStdString();
    key(QStringLiteral("ctrl+u"));
    EXPECT_TRUE(windowGone());
    ASSERT_TRUE(waitUntil([&] { return historyRows() == 1; }, 20000)) << m_log.toStdString();
    const auto compared = runProcess(
        QStringLiteral("compare"),
        {"-metric", "AE", "-fuzz", "1%", m_out + "/grid.png", expected, "null:"}, {}, true);
    EXPECT_EQ(compared.text().trimmed(), "0");
}

TEST_F(EditorKeysDesktop, ZoomKeysAndTheSnappingSwitch) {
    ASSERT_FALSE(openGrid().isEmpty()) << m_log.toStdString();
    const auto label = [&](const QString& expected) {
        return waitUntil([&] { return probe().value("zoomLabel").toString() == expected; });
    };
    key(QStringLiteral("ctrl+0"));
    ASSERT_TRUE(label("100%"));
    key(QStringLiteral("ctrl+equal"));
    key(QStringLiteral("ctrl+equal"));
    EXPECT_TRUE(label("129%")) << probe().value("zoomLabel").toString().toStdString();
    key(QStringLiteral("ctrl+plus"));
    EXPECT_TRUE(label("144%")) << probe().value("zoomLabel").toString().toStdString();
    key(QStringLiteral("ctrl+0"));
    EXPECT_TRUE(label("100%"));
    key(QStringLiteral("ctrl+minus"));
    EXPECT_TRUE(label("85%"));

    // The switch flips the stored setting that svtool reads.
    const auto stored = [&] {
        return tool({"defaults", "read", "annotation2_snapping_enabled"}).text().trimmed();
    };
    const QString before = stored();
    const bool on = probe().value("snapping").toBool();
    const QPoint button = centre(probe().value("zoomBar").toObject().value("annotationSnapping"));
    xdotool({"mousemove", QString::number(button.x()), QString::number(button.y()), "click", "1"});
    ASSERT_TRUE(waitUntil([&] { return probe().value("snapping").toBool() != on; }));
    EXPECT_NE(stored(), before);
}
