#pragma once

// The cursor stack of the annotation canvas. Hover areas overlap (an item's body, its handles, the
// crop overlay's corners and edges), and leaving an inner area must give the cursor back to the
// area around it. Each hovered area registers its cursor under an id of its own and withdraws it
// when the pointer leaves or the area goes away; the cursor shown is that of the best entry: the
// highest priority, and among equal priorities the one registered last. With no entry the arrow
// shows. Main thread only.

#include <QList>
#include <QUuid>
#include <Qt>

namespace sv {

// Where the chosen cursor goes; the canvas widget implements it with QWidget::setCursor.
class CursorSink {
public:
    virtual ~CursorSink() = default;
    virtual void showCursor(Qt::CursorShape cursor) = 0;
};

class AnnotationCursorManager {
public:
    struct Entry {
        QUuid id;
        Qt::CursorShape cursor;
        qint64 priority;
    };

    static AnnotationCursorManager& shared();

    // The sink that receives the cursor (none: the choice is only kept). Not owned.
    void setSink(CursorSink* sink);

    // Updates the entry of `id` in place (its position is kept) or appends one; then applies.
    void push(const QUuid& id, Qt::CursorShape cursor, qint64 priority);
    // Removes every entry of `id`; then applies (also when there was none).
    void pop(const QUuid& id);
    // Shows the best entry's cursor, or the arrow when the stack is empty.
    void applyTopCursor();

    const QList<Entry>& stack() const { return m_stack; }
    Qt::CursorShape topCursor() const;

private:
    QList<Entry> m_stack;
    CursorSink* m_sink = nullptr;
};

// One hover area's registration: item objects call these from their hover handlers. Every move
// inside re-registers, which restores the cursor if something else changed it meanwhile. The
// region withdraws its entry when it is destroyed (an item deleted under the pointer).
class CursorRegion {
public:
    CursorRegion(Qt::CursorShape cursor, qint64 priority = 0);
    ~CursorRegion();
    CursorRegion(const CursorRegion&) = delete;
    CursorRegion& operator=(const CursorRegion&) = delete;

    void hoverEnter();
    void hoverMove();
    void hoverLeave();

    const QUuid& id() const { return m_id; }

private:
    QUuid m_id = QUuid::createUuid();
    Qt::CursorShape m_cursor;
    qint64 m_priority;
};

} // namespace sv
