// Typing into a long text item, for bench/annotation_typing: a 2,000-character text at 64 pixels
// (16 points at a backing scale of 2) open in the inline editor over the canvas; each key press is
// sent to the editor and timed until the item holds the typed text with its frame refitted (the
// deferred write and the frame rule). Prints the 95th percentile and the worst, beside one bare
// QFontMetricsF::boundingRect of the same text in the same font, measured in the same run.
//
//   annotation_typing [KEYS]
#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/canvas/DisplayMetrics.h"
#include "annotation/canvas/TextAnnotationPlacementMetrics.h"
#include "annotation/canvas/ui/InlineTextEditorView.h"
#include "annotation/editor/AnnotationViewModel.h"
#include "annotation/editor/SceneFile.h"
#include "annotation/editor/ui/AnnotationCanvasWidget.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace sv;

namespace {

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

QString longText() {
    const QString words = QStringLiteral("The quick brown fox jumps over the lazy dog. ");
    QString out;
    while (out.size() < 2000)
        out += words;
    return out.left(2000);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int keys = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    AnnotationCanvasMetrics::setDisplayMetrics(std::make_shared<FixedDisplayMetrics>(2));
    UserDefaults defaults(QDir::homePath() + QStringLiteral("/bench-defaults.plist"));
    auto editor =
        std::make_unique<EditorState>(scenePatternImage(2400, 1600), EditorState::UploadCallback(),
                                      QStringLiteral("typing"), false, &defaults);
    ShapeAnnotation text{.shape = Tool::text, .origin = {100, 100}, .size = {1800, 200}};
    text.textContent = longText();
    text.textSize = 16;
    editor->annotations << text;
    AnnotationViewModel vm(std::move(editor), {});
    vm.prepareInitialView({2400 + 500, 1600 + 100});
    AnnotationCanvasWidget canvas(&vm);
    canvas.show();
    EditorState& e = vm.editor();
    e.selectedAnnotationID = text.id;
    e.setEditingTextAnnotationID(text.id);
    vm.editText(text.id, text.textContent); // refits and opens the editor over the item
    vm.editText(text.id, text.textContent + u' ');
    QCoreApplication::processEvents();
    InlineTextEditorView* view = canvas.textEditor();
    if (!view) {
        std::fprintf(stderr, "annotation_typing: the inline editor did not open\n");
        return 1;
    }
    view->setFocus();
    view->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();

    std::vector<double> typed;
    for (int i = 0; i < keys; ++i) {
        const QString letter = QString(QChar(u'a' + i % 26));
        const QString expected = view->toPlainText() + letter;
        QElapsedTimer t;
        t.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + i % 26, Qt::NoModifier, letter);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + i % 26, Qt::NoModifier, letter);
        QCoreApplication::sendEvent(view, &press);
        QCoreApplication::sendEvent(view, &release);
        while (e.annotation(text.id)->textContent != expected && t.elapsed() < 5000)
            QCoreApplication::processEvents();
        typed.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    // The least any refit costs: one measure of the whole text in its font.
    const ShapeAnnotation& now = *e.annotation(text.id);
    const QFont font = TextAnnotationPlacementMetrics::textAnnotationFont(
        now.fontFamily, now.textSize, now.fontBold, now.fontItalic);
    std::vector<double> bare;
    double sink = 0;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer t;
        t.start();
        const QFontMetricsF metrics(font);
        sink += metrics
                    .boundingRect(QRectF(0, 0, now.size.width(), 1e6),
                                  Qt::TextWordWrap | Qt::AlignLeft, now.textContent)
                    .height();
        bare.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    const double p95 = percentile(typed, 0.95);
    const double reference = percentile(bare, 0.5);
    std::printf("font_px %.0f\n", QFontInfo(font).pixelSize() * 1.0);
    std::printf("text_chars %lld\n", static_cast<long long>(now.textContent.size()));
    std::printf("key_to_refit_p95_ms %.2f\n", p95);
    std::printf("key_to_refit_max_ms %.2f\n", *std::max_element(typed.begin(), typed.end()));
    std::printf("bare_bounding_rect_ms %.2f\n", reference);
    std::printf("ratio %.2f\n", reference > 0 ? p95 / reference : 0);
    std::printf("budget: key_to_refit_p95 <= 8 ms %s\n", p95 <= 8 ? "met" : "MISSED");
    return sink > 0 ? 0 : 1;
}
