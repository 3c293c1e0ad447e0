#include "annotation/model/AnnotationCursorManager.h"

namespace sv {

AnnotationCursorManager& AnnotationCursorManager::shared() {
    static AnnotationCursorManager manager;
    return manager;
}

void AnnotationCursorManager::setSink(CursorSink* sink) {
    m_sink = sink;
}

void AnnotationCursorManager::push(const QUuid& id, Qt::CursorShape cursor, qint64 priority) {
    for (Entry& e : m_stack) {
        if (e.id == id) {
            e.cursor = cursor;
            e.priority = priority;
            applyTopCursor();
            return;
        }
    }
    m_stack.append({id, cursor, priority});
    applyTopCursor();
}

void AnnotationCursorManager::pop(const QUuid& id) {
    m_stack.removeIf([&id](const Entry& e) { return e.id == id; });
    applyTopCursor();
}

Qt::CursorShape AnnotationCursorManager::topCursor() const {
    const Entry* best = nullptr;
    for (const Entry& e : m_stack)
        if (!best || e.priority >= best->priority) // later entries win ties
            best = &e;
    return best ? best->cursor : Qt::ArrowCursor;
}

void AnnotationCursorManager::applyTopCursor() {
    if (m_sink)
        m_sink->showCursor(topCursor());
}

CursorRegion::CursorRegion(Qt::CursorShape cursor, qint64 priority)
    : m_cursor(cursor)
    , m_priority(priority) {}

CursorRegion::~CursorRegion() {
    AnnotationCursorManager::shared().pop(m_id);
}

void CursorRegion::hoverEnter() {
    AnnotationCursorManager::shared().push(m_id, m_cursor, m_priority);
}

void CursorRegion::hoverMove() {
    AnnotationCursorManager::shared().push(m_id, m_cursor, m_priority);
}

void CursorRegion::hoverLeave() {
    AnnotationCursorManager::shared().pop(m_id);
}

} // namespace sv
