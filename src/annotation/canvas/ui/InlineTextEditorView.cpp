#include "annotation/canvas/ui/InlineTextEditorView.h"

#include "annotation/canvas/TextAnnotationPlacementMetrics.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <cmath>

namespace sv {

InlineTextEditorView::InlineTextEditorView(Value value, std::function<QString()> read,
                                           std::function<void(const QString&)> write,
                                           QWidget* parent)
    : QPlainTextEdit(parent)
    , m_coordinator(std::move(read), std::move(write))
    , m_onExitEditing(value.onExitEditing) {
    setObjectName(QStringLiteral("annotationTextEditor"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setUndoRedoEnabled(false);
    setTabChangesFocus(false);
    setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    document()->setDocumentMargin(4);
    setPlainText(value.text);
    applyLook(value);
    connect(this, &QPlainTextEdit::textChanged, this,
            [this] { m_coordinator.textChanged(toPlainText()); });
    // The cursor of the line pictures blinks as the editor's own does.
    m_blink = new QTimer(this);
    connect(m_blink, &QTimer::timeout, this, [this] {
        m_cursorShown = !m_cursorShown;
        viewport()->update(cursorRect().adjusted(-2, -2, 2, 2));
    });
    // An edit inside a paragraph repaints the lines it changed, not the whole paragraph.
    if (auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout())) {
        QObject::disconnect(layout, SIGNAL(updateBlock(QTextBlock)), nullptr, nullptr);
        connect(layout, &QPlainTextDocumentLayout::updateBlock, this,
                &InlineTextEditorView::updateBlock);
    }
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &InlineTextEditorView::showCursor);
    connect(this, &QPlainTextEdit::textChanged, this, &InlineTextEditorView::showCursor);
    showCursor();
    const bool selectAll = value.selectAllOnAppear;
    QTimer::singleShot(0, this, [this, selectAll] {
        setFocus(Qt::OtherFocusReason);
        if (selectAll)
            this->selectAll();
    });
}

InlineTextEditorView::~InlineTextEditorView() {
    m_coordinator.dismantle();
    m_onExitEditing = nullptr;
}

void InlineTextEditorView::applyUpdate(const Value& value) {
    m_coordinator.beginUpdate();
    m_onExitEditing = value.onExitEditing;
    const QString shown = toPlainText();
    if (shown != value.text) {
        const QString next =
            InlineTextEditorCoordinator::updatedText(shown, value.text, hasFocus());
        if (next != shown)
            setPlainText(next);
    }
    applyLook(value);
    resetHorizontalScroll();
    QPointer<InlineTextEditorView> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->resetHorizontalScroll();
    });
    m_coordinator.endUpdate();
}

void InlineTextEditorView::showCursor() {
    m_cursorShown = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (flash > 0)
        m_blink->start(flash / 2);
    else
        m_blink->stop();
}

void InlineTextEditorView::applyLook(const Value& value) {
    if (font() != value.font) {
        setFont(value.font);
        m_lines.clear();
    }
    QPalette palette = this->palette();
    if (palette.color(QPalette::Text) != value.textColor) {
        palette.setColor(QPalette::Text, value.textColor);
        setPalette(palette);
        m_lines.clear();
    }
    QTextOption option = document()->defaultTextOption();
    if (option.alignment() != value.alignment) {
        option.setAlignment(value.alignment);
        document()->setDefaultTextOption(option);
    }
    QTextCharFormat format;
    format.setFont(value.font);
    format.setForeground(value.textColor);
    if (value.hasBorder) {
        // The outline width is given in per cent of the font size.
        const double percent = std::abs(
            TextAnnotationPlacementMetrics::textOutlineStrokeWidth(value.logicalLineWidth));
        const double size = QFontInfo(value.font).pixelSize();
        format.setTextOutline(QPen(Qt::white, percent / 100 * size));
    }
    // Without the outline no outline pen is set at all: any pen, even an empty one, draws the
    // glyphs as paths, many times slower than the glyph cache.
    format.setFontUnderline(value.fontUnderline);
    format.setUnderlineColor(value.textColor);
    if (currentCharFormat() != format)
        setCurrentCharFormat(format);
    if (!document()->isEmpty()) {
        // Only a look that differs is applied: a format change is an edit of the document.
        bool same = true;
        for (QTextBlock b = document()->begin(); same && b.isValid(); b = b.next())
            for (auto it = b.begin(); same && !it.atEnd(); ++it)
                same = it.fragment().charFormat() == format;
        if (!same) {
            QTextCursor all(document());
            all.select(QTextCursor::Document);
            all.setCharFormat(format);
            m_lines.clear();
        }
    }
}

void InlineTextEditorView::resetHorizontalScroll() {
    if (horizontalScrollBar()->value() != 0)
        horizontalScrollBar()->setValue(0);
}

bool InlineTextEditorView::ownsKeys(const QKeyCombination& keys) {
    const Qt::KeyboardModifiers m = keys.keyboardModifiers() & ~Qt::KeypadModifier;
    switch (keys.key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Escape:
        return m == Qt::NoModifier;
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_Z:
        return m == Qt::ControlModifier;
    default:
        return false;
    }
}

bool InlineTextEditorView::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (ownsKeys(key->keyCombination())) {
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

bool InlineTextEditorView::drawsLinePictures() const {
    // Small type comes from the glyph cache as fast; selections and input-method text are the
    // editor's own to draw.
    if (QFontInfo(font()).pixelSize() * devicePixelRatioF() < TextLinePictures::kOutlineGlyphPixels)
        return false;
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection() || !extraSelections().isEmpty())
        return false;
    const QTextLayout* layout = cursor.block().layout();
    return !layout || layout->preeditAreaText().isEmpty();
}

void InlineTextEditorView::updateBlock(const QTextBlock& block) {
    QRectF box = blockBoundingGeometry(block).translated(contentOffset());
    if (drawsLinePictures()) {
        box = m_lines.staleArea(block, box.topLeft(), viewport()->rect());
    } else {
        // The paragraph may have shrunk: to the viewport's right edge.
        box.setRight(viewport()->width());
    }
    if (!box.isEmpty())
        viewport()->update(box.toAlignedRect().adjusted(-1, -1, 1, 1));
}

void InlineTextEditorView::paintEvent(QPaintEvent* event) {
    if (!drawsLinePictures()) {
        QPlainTextEdit::paintEvent(event);
        return;
    }
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const QPointF offset = contentOffset();
    const QRectF clip = event->rect();
    const QTextCursor cursor = textCursor();
    const bool withCursor = m_cursorShown && hasFocus() && !isReadOnly();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = blockBoundingGeometry(block).translated(offset);
        if (box.top() > clip.bottom())
            break;
        if (!block.isVisible() || box.bottom() < clip.top())
            continue;
        m_lines.draw(painter, block, box.topLeft(), clip);
        if (withCursor && cursor.block() == block)
            block.layout()->drawCursor(&painter, box.topLeft(), cursor.positionInBlock(),
                                       cursorWidth());
    }
}

void InlineTextEditorView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Swallowed whether or not anyone ends the editing.
        event->accept();
        if (m_onExitEditing) {
            const auto exit = m_onExitEditing;
            exit();
        }
        return;
    }
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        event->accept(); // no undo of its own
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace sv
