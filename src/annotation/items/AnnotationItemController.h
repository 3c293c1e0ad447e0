#pragma once

// The common shape of the canvas item views: a plain controller without a drawing surface, built
// from the editor's AnnotationItemView record, that paints the item in canvas points, answers
// what lies under a point (handles before the body), and runs one pointer gesture at a time: the
// press picks the part under the point and owns the pointer until its release, drags carry the
// translation since the press (canvas points) with the keys held, and a part's drag starts only
// once the pointer has moved its minimum distance. A release before that is a click. Every
// change goes through the item's binding; a gesture hands at most one undo value, at its end.
// Main thread only.

#include "annotation/editor/CanvasContent.h"
#include "annotation/items/ItemDrawContext.h"
#include "annotation/model/AnnotationCursorManager.h"
#include "annotation/model/CropTypes.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <memory>
#include <optional>

namespace sv {

// The keys held during a gesture (Ctrl stands for Control, Alt for Option).
struct GestureModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// A part of an item that takes the pointer.
struct ItemHit {
    enum class Part { body, corner, size, tail, tip, middle, source };
    Part part = Part::body;
    CanvasRectCorner corner = CanvasRectCorner::topLeading;
    friend bool operator==(const ItemHit&, const ItemHit&) = default;
};

// "body", "corner:topLeading", "size", "tail", "tip", "middle", "source"; none for other text.
QString itemHitName(const ItemHit& hit);
std::optional<ItemHit> itemHitFromName(const QString& name);

// Holds an item's value from the first change of a gesture and hands it on at the end when the
// item now differs from it.
class GestureUndoBase {
public:
    void begin(const ShapeAnnotation& current) {
        if (!m_base)
            m_base = current;
    }
    // True when a value was handed on.
    bool commit(const ShapeAnnotation& current,
                const std::function<void(const ShapeAnnotation&)>& onCommit);
    bool active() const { return m_base.has_value(); }

private:
    std::optional<ShapeAnnotation> m_base;
};

class AnnotationItemController {
public:
    explicit AnnotationItemController(AnnotationItemView input);
    virtual ~AnnotationItemController();
    AnnotationItemController(const AnnotationItemController&) = delete;
    AnnotationItemController& operator=(const AnnotationItemController&) = delete;

    const AnnotationItemView& input() const { return m_in; }
    // The editor changed the selection.
    virtual void setSelected(bool selected) { m_in.isSelected = selected; }
    ShapeAnnotation annotation() const { return m_in.annotation.get(); }

    // The drawing context of this view on the interactive canvas (glow and handles while
    // selected) or, with `finished`, as in the exported picture.
    ItemDrawContext drawContext(bool finished = false) const;
    virtual void paint(QPainter& painter, const ItemDrawContext& context) const = 0;

    // The area that takes the pointer; empty when the item takes none.
    virtual QPainterPath hitShape() const = 0;
    // The part under the point, handles first; none outside the item.
    virtual std::optional<ItemHit> hitTest(QPointF point) const = 0;

    // Starts a gesture on the part under the point; false (nothing started) outside the item.
    bool press(QPointF point);
    // Starts a gesture on that part without a point (svtool).
    void pressOn(const ItemHit& hit);
    void drag(QPointF translation, GestureModifiers modifiers = {});
    void release();
    virtual void doubleClick() {}
    bool pressed() const { return m_pressed.has_value(); }

    // The pointer over the item (none: it left): the part under it shows its cursor.
    void hover(std::optional<QPointF> point);
    virtual Qt::CursorShape cursorFor(const ItemHit& hit) const;

    // Minimum drag distance of a part.
    virtual double threshold(const ItemHit& hit) const;

protected:
    virtual void changed(const ItemHit& hit, QPointF translation, GestureModifiers modifiers) = 0;
    virtual void ended(const ItemHit& hit) = 0;
    virtual void clicked(const ItemHit& hit);
    void select() const;
    void commit(GestureUndoBase& base) const;
    void reportGuides(const QList<CanvasSnapLine>& guides) const;
    bool snapping(GestureModifiers modifiers) const {
        return m_in.snappingEnabled && !modifiers.ctrl;
    }

    AnnotationItemView m_in;

private:
    std::optional<ItemHit> m_pressed;
    bool m_started = false;
    QHash<int, std::shared_ptr<CursorRegion>> m_regions;
    CursorRegion* m_hovered = nullptr;
};

// The view the editor builds for the item: the pen view for pen and marker items, the text view
// for text items, the shape view (hosting the arrow view for arrows) for the rest.
std::unique_ptr<AnnotationItemController> makeItemController(AnnotationItemView input);

} // namespace sv
