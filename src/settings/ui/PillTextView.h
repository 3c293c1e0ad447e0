#pragma once

// The single-line pattern field: typed text and token pills, each pill one object character
// drawn as a rounded blue label. Its rules live in PillText (core); this widget keeps its
// document in step with it: loading, the edit filter (no white space, no Return), copy and
// drag-out of a pill as its token, the drop position that follows the pointer, and drops and
// moves of pills. Every change announces the pattern.

#include "settings/PillText.h"

#include <QTextEdit>
#include <optional>

namespace sv {

class PillTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit PillTextView(const QString& pattern, QWidget* parent = nullptr);

    QString exportPattern() const;
    // The field's content as typed text and pills.
    PillText content() const;
    // Loads a pattern afresh (its tokens become pills).
    void setPattern(const QString& pattern);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void patternChanged(const QString& pattern);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void display(const PillText& text, int cursorAt);
    void followPointer(QDropEvent* event);
    // The drag began in this field.
    bool fromHere(const QDropEvent* event) const;

    std::optional<int> m_proposedDrop;
    mutable std::optional<PillText::Range> m_internalDrag;
    bool m_rebuilding = false;
};

} // namespace sv
