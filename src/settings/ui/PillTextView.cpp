#include "settings/ui/PillTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextObjectInterface>

namespace sv {

namespace {

constexpr int kPillType = QTextFormat::UserObject + 17;
constexpr int kTokenProperty = QTextFormat::UserProperty + 17;

QFont pillFont() {
    QFont font = QApplication::font();
    return font;
}

// Draws a pill: its token's text at 13 points on a rounded rectangle of the highlight colour.
class PillObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    explicit PillObject(QWidget* owner)
        : QObject(owner)
        , m_owner(owner) {}

    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override {
        const QFontMetricsF metrics(pillFont());
        const QString token = format.property(kTokenProperty).toString();
        return QSizeF(metrics.horizontalAdvance(token) + 16, metrics.height() + 4);
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                    const QTextFormat& format) override {
        const QString token = format.property(kTokenProperty).toString();
        const QRectF pill(rect.x() + 3, rect.y() + 4, rect.width() - 6, rect.height() - 4);
        QColor fill = m_owner ? m_owner->palette().color(QPalette::Highlight) : QColor(Qt::blue);
        fill.setAlphaF(0.3);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(pill, 4, 4);
        painter->fillPath(path, fill);
        painter->setFont(pillFont());
        painter->setPen(m_owner ? m_owner->palette().color(QPalette::Text) : QColor(Qt::black));
        painter->drawText(pill, Qt::AlignCenter, token);
        painter->restore();
    }

private:
    QPointer<QWidget> m_owner;
};

QTextCharFormat typedFormat() {
    QTextCharFormat format;
    format.setFont(pillFont());
    return format;
}

QTextCharFormat pillFormat(const QString& token) {
    QTextCharFormat format = typedFormat();
    format.setObjectType(kPillType);
    format.setProperty(kTokenProperty, token);
    return format;
}

PillText::Range selectionOf(const QTextCursor& cursor) {
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

} // namespace

PillTextView::PillTextView(const QString& pattern, QWidget* parent)
    : QTextEdit(parent) {
    setObjectName(QStringLiteral("PillTextView"));
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(40);
    document()->setDocumentMargin(5);
    document()->documentLayout()->registerHandler(kPillType, new PillObject(this));
    setAcceptDrops(true);
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (!m_rebuilding)
            Q_EMIT patternChanged(exportPattern());
    });
    setPattern(pattern);
}

QSize PillTextView::sizeHint() const {
    return {320, 40};
}

QSize PillTextView::minimumSizeHint() const {
    return {120, 40};
}

void PillTextView::setPattern(const QString& pattern) {
    display(PillText::fromPattern(pattern), -1);
}

void PillTextView::display(const PillText& text, int cursorAt) {
    m_rebuilding = true;
    document()->clear();
    QTextCursor cursor(document());
    cursor.setCharFormat(typedFormat());
    QString typed;
    const auto flush = [&] {
        if (!typed.isEmpty())
            cursor.insertText(typed, typedFormat());
        typed.clear();
    };
    for (const PillText::Unit& unit : text.units()) {
        if (!unit.isPill()) {
            typed += unit.character;
            continue;
        }
        flush();
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), pillFormat(unit.token));
    }
    flush();
    m_rebuilding = false;
    QTextCursor at(document());
    at.setPosition(cursorAt < 0 ? text.size() : std::min(cursorAt, text.size()));
    setTextCursor(at);
}

PillText PillTextView::content() const {
    PillText text;
    int at = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            if (format.objectType() == kPillType) {
                const QString token = format.property(kTokenProperty).toString();
                for (int i = 0; i < fragment.length(); ++i)
                    text.insertPill(at++, token);
            } else {
                text.replace({at, 0}, fragment.text());
                at += fragment.length();
            }
        }
    }
    return text;
}

QString PillTextView::exportPattern() const {
    return content().exportPattern();
}

void PillTextView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept(); // a single line: Return changes nothing
        return;
    }
    if (!event->text().isEmpty() && event->text().at(0).isPrint() &&
        !PillText::acceptsReplacement(event->text())) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void PillTextView::inputMethodEvent(QInputMethodEvent* event) {
    if (!PillText::acceptsReplacement(event->commitString())) {
        event->accept();
        return;
    }
    QTextEdit::inputMethodEvent(event);
}

bool PillTextView::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText();
}

void PillTextView::insertFromMimeData(const QMimeData* source) {
    const QString text = source->text();
    if (text.isEmpty() || !PillText::acceptsReplacement(text))
        return;
    // A pasted token is typed text, not a pill.
    textCursor().insertText(text, typedFormat());
}

QMimeData* PillTextView::createMimeDataFromSelection() const {
    const PillText::Range selection = selectionOf(textCursor());
    m_internalDrag = selection;
    if (selection.length == 0)
        return nullptr;
    const PillText text = content();
    auto* data = new QMimeData;
    const std::optional<QString> token = text.pillCopyText(selection);
    data->setText(token ? *token : text.exportPattern(selection));
    return data;
}

bool PillTextView::fromHere(const QDropEvent* event) const {
    // The text control starts its drags from the viewport.
    return event->source() == this || event->source() == viewport();
}

void PillTextView::followPointer(QDropEvent* event) {
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    const int index = cursorForPosition(event->position().toPoint()).position();
    m_proposedDrop = index;
    QTextCursor at(document());
    at.setPosition(index);
    setTextCursor(at);
    event->setDropAction(fromHere(event) ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
}

void PillTextView::dragEnterEvent(QDragEnterEvent* event) {
    followPointer(event);
}

void PillTextView::dragMoveEvent(QDragMoveEvent* event) {
    followPointer(event);
}

void PillTextView::dragLeaveEvent(QDragLeaveEvent* event) {
    m_proposedDrop.reset();
    event->accept();
}

void PillTextView::dropEvent(QDropEvent* event) {
    const QString dropped = event->mimeData()->hasText() ? event->mimeData()->text() : QString();
    if (dropped.isEmpty()) {
        event->ignore();
        return;
    }
    const PillText::Range target =
        m_proposedDrop ? PillText::Range{*m_proposedDrop, 0} : selectionOf(textCursor());
    const bool internal = fromHere(event) && m_internalDrag;
    PillText text = content();
    const std::optional<int> after =
        text.drop(dropped, target, internal ? m_internalDrag : std::nullopt);
    m_proposedDrop.reset();
    m_internalDrag.reset();
    if (!after) {
        event->ignore();
        return;
    }
    display(text, *after);
    Q_EMIT patternChanged(exportPattern());
    // The move is done here: the drag's source must not remove its selection as well.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

} // namespace sv

#include "PillTextView.moc"
