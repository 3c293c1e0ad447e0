// The inline editor in large type draws its lines from pictures and repaints only the lines an
// edit changed: after typing at the end, in the middle, a deletion and a new line, the pixels it
// left in its window (the backing store, painted region by region as on the screen) equal those
// of a plain-text editor of the same look that Qt draws in full.
#include "annotation/canvas/ui/InlineTextEditorView.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <gtest/gtest.h>

using namespace sv;

namespace {

QString longText() {
    const QString words = QStringLiteral("The quick brown fox jumps over the lazy dog. ");
    QString out;
    while (out.size() < 120)
        out += words;
    return out.left(120);
}

// The pixels of `area` in the window's backing store, as last painted.
QImage painted(QWidget* window, const QRect& area) {
    return window->screen()
        ->grabWindow(window->winId())
        .toImage()
        .copy(area)
        .convertToFormat(QImage::Format_RGB32);
}

// How many pixels differ by more than antialiasing's rounding.
int differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 3 || std::abs(qGreen(p) - qGreen(q)) > 3 ||
                std::abs(qBlue(p) - qBlue(q)) > 3)
                ++n;
        }
    return n;
}

int ink(const QImage& picture) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            n += qGray(picture.pixel(x, y)) < 128;
    return n;
}

TEST(InlineTextEditorPictures, EditsRepaintTheirLinesAsAFullDrawingWould) {
    QFont font = QApplication::font();
    font.setPixelSize(70);
    const QColor colour(20, 40, 160);
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette white = window.palette();
    white.setColor(QPalette::Window, Qt::white);
    window.setPalette(white);
    window.resize(1800, 700);
    InlineTextEditorView::Value value{.text = longText(), .font = font, .textColor = colour};
    QString stored;
    auto* view = new InlineTextEditorView(
        value, [&] { return stored; }, [&](const QString& text) { stored = text; }, &window);
    view->setGeometry(0, 0, 900, 700);
    // The same look drawn by Qt alone: the editor's settings without the pictures.
    auto* plain = new QPlainTextEdit(&window);
    plain->setGeometry(900, 0, 900, 700);
    plain->setFrameShape(QFrame::NoFrame);
    plain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plain->viewport()->setAutoFillBackground(false);
    plain->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    plain->document()->setDocumentMargin(4);
    plain->setFont(font);
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(colour);
    plain->setCurrentCharFormat(format);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // No cursor in either: neither has the focus.
    QTest::qWait(0);
    view->clearFocus();
    window.setFocus();

    const QRect top(view->viewport()->mapTo(&window, QPoint()), view->viewport()->size());
    const QRect bottom(plain->viewport()->mapTo(&window, QPoint()), plain->viewport()->size());
    const auto same = [&] {
        plain->setPlainText(view->toPlainText());
        QTextCursor all(plain->document());
        all.select(QTextCursor::Document);
        all.setCharFormat(format);
        QApplication::processEvents();
        return differing(painted(&window, top), painted(&window, bottom));
    };
    const auto edit = [&](int position, const QString& keys, int backspaces = 0) {
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(position < 0 ? int(view->toPlainText().size()) : position);
        view->setTextCursor(cursor);
        for (int i = 0; i < backspaces; ++i)
            QTest::keyClick(view, Qt::Key_Backspace);
        // Each key painted on its own, as typed.
        QApplication::processEvents();
        for (const QChar key : keys) {
            if (key == u'\n')
                QTest::keyClick(view, Qt::Key_Return);
            else
                QTest::keyClicks(view, QString(key));
            QApplication::processEvents();
        }
    };

    ASSERT_TRUE(QTest::qWaitFor([&] { return ink(painted(&window, top)) > 20000; }))
        << "the text is not drawn";
    EXPECT_LT(same(), 40) << "first drawing";
    edit(-1, QStringLiteral("typed at the end"));
    EXPECT_LT(same(), 40) << "typed at the end";
    edit(60, QStringLiteral("in the middle, wrapping the lines after it "));
    EXPECT_LT(same(), 40) << "typed in the middle";
    edit(100, QString(), 30);
    EXPECT_LT(same(), 40) << "deleted";
    edit(10, QStringLiteral("\n"));
    EXPECT_LT(same(), 40) << "a new line";
}

} // namespace
