// The editor's one-time introduction in the running application under Xvfb with openbox: on a
// first start it stands above its editor with the focus, a click on the editor hands the focus
// back to it, and once dismissed with Return the editor takes its keys.
#include "AnnotationEditorDesktop.h"

using namespace sv::test;

namespace {

class IntroDesktop : public AnnotationEditorDesktop {
protected:
    IntroDesktop() { m_showIntro = true; }
    QString introWindow() {
        QString id;
        waitUntil(
            [&] {
                id = xdotool({"search", "--onlyvisible", "--name", "^New Annotation Editor$"})
                         .text()
                         .trimmed()
                         .section(u'\n', 0, 0);
                return !id.isEmpty();
            },
            20000);
        return id;
    }
    // The managed windows bottom to top, as the window manager stacks them.
    QList<qulonglong> stacking() {
        const QString listed =
            run(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"}).text();
        QList<qulonglong> ids;
        for (const QString& part : listed.section(u'#', 1).split(u',', Qt::SkipEmptyParts))
            ids << part.trimmed().toULongLong(nullptr, 16);
        return ids;
    }
    // The frame's client for a window id of xdotool (decimal).
    bool above(const QString& upper, const QString& lower) {
        const QList<qulonglong> ids = stacking();
        const qsizetype u = ids.indexOf(upper.toULongLong());
        const qsizetype l = ids.indexOf(lower.toULongLong());
        return u >= 0 && l >= 0 && u > l;
    }
    // Every window's id and name, for a failure's message.
    QString windowNames() {
        QString out;
        for (const QString& id :
             xdotool({"search", "--name", "."}).text().split(u'\n', Qt::SkipEmptyParts))
            out += id + u' ' + xdotool({"getwindowname", id}).text().trimmed() + u'\n';
        return out;
    }
    QString active() { return xdotool({"getactivewindow"}).text().trimmed(); }
};

} // namespace

TEST_F(IntroDesktop, TheIntroductionStandsAboveItsEditorWithTheFocus) {
    if (QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
        GTEST_SKIP() << "xprop is not installed (scripts/setup installs it)";
    const QString grid = picture(QStringLiteral("grid.png"), QStringLiteral("800x600"));
    ASSERT_EQ(app({"--annotate", grid}).exitCode, 0);
    const QString editor = editorWindow();
    ASSERT_FALSE(editor.isEmpty()) << m_log.toStdString();
    const QString intro = introWindow();
    ASSERT_FALSE(intro.isEmpty()) << windowNames().toStdString();
    EXPECT_TRUE(waitUntil([&] { return active() == intro && above(intro, editor); }))
        << "active " << active().toStdString() << ", intro " << intro.toStdString();

    // A click on the editor, which waits for its sheet: the sheet comes back on top.
    xdotool(QStringList{"mousemove"} + canvasAt(400, 300) + QStringList{"click", "1"});
    EXPECT_TRUE(waitUntil([&] { return active() == intro && above(intro, editor); }))
        << "active " << active().toStdString() << ", intro " << intro.toStdString();
    EXPECT_TRUE(items().isEmpty());

    xdotool({"key", "--clearmodifiers", "Return"});
    ASSERT_TRUE(waitUntil([&] {
        return xdotool({"search", "--onlyvisible", "--name", "^New Annotation Editor$"})
            .text()
            .trimmed()
            .isEmpty();
    }));
    EXPECT_TRUE(waitUntil([&] { return active() == editor; }));
    xdotool({"key", "--clearmodifiers", "ctrl+6"});
    EXPECT_TRUE(waitUntil([&] { return probe().value("tool").toString() == "Rectangle"; }));
    const auto stored = tool({"defaults", "read", "annotation2_intro_visible"});
    EXPECT_EQ(stored.text().trimmed(), "false") << stored.text().toStdString();
}
