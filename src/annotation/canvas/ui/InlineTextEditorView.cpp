#include "annotation/canvas/ui/InlineTextEditorView.h"

#include "annotation/canvas/TextAnnotationPlacementMetrics.h"

#include <QFontInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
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

void InlineTextEditorView::applyLook(const Value& value) {
    if (font() != value.font)
        setFont(value.font);
    QPalette palette = this->palette();
    if (palette.color(QPalette::Text) != value.textColor) {
        palette.setColor(QPalette::Text, value.textColor);
        setPalette(palette);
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
