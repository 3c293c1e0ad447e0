#include "annotation/items/AnnotationItemController.h"

#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/items/EditablePenAnnotationView.h"
#include "annotation/items/EditableShapeAnnotationView.h"
#include "annotation/items/EditableTextAnnotationView.h"

#include <array>
#include <cmath>

namespace sv {

namespace {

constexpr std::array<std::pair<CanvasRectCorner, const char*>, 4> kCornerNames{{
    {CanvasRectCorner::topLeading, "topLeading"},
    {CanvasRectCorner::topTrailing, "topTrailing"},
    {CanvasRectCorner::bottomLeading, "bottomLeading"},
    {CanvasRectCorner::bottomTrailing, "bottomTrailing"},
}};
constexpr std::array<std::pair<ItemHit::Part, const char*>, 6> kPartNames{{
    {ItemHit::Part::body, "body"},
    {ItemHit::Part::size, "size"},
    {ItemHit::Part::tail, "tail"},
    {ItemHit::Part::tip, "tip"},
    {ItemHit::Part::middle, "middle"},
    {ItemHit::Part::source, "source"},
}};

} // namespace

QString itemHitName(const ItemHit& hit) {
    if (hit.part == ItemHit::Part::corner) {
        for (const auto& [corner, name] : kCornerNames)
            if (corner == hit.corner)
                return QStringLiteral("corner:") + QLatin1String(name);
    }
    for (const auto& [part, name] : kPartNames)
        if (part == hit.part)
            return QLatin1String(name);
    return {};
}

std::optional<ItemHit> itemHitFromName(const QString& name) {
    for (const auto& [corner, cornerName] : kCornerNames)
        if (name == QStringLiteral("corner:") + QLatin1String(cornerName))
            return ItemHit{ItemHit::Part::corner, corner};
    for (const auto& [part, partName] : kPartNames)
        if (name == QLatin1String(partName))
            return ItemHit{part, CanvasRectCorner::topLeading};
    return std::nullopt;
}

bool GestureUndoBase::commit(const ShapeAnnotation& current,
                             const std::function<void(const ShapeAnnotation&)>& onCommit) {
    const std::optional<ShapeAnnotation> base = std::exchange(m_base, std::nullopt);
    if (!base || *base == current)
        return false;
    if (onCommit)
        onCommit(*base);
    return true;
}

AnnotationItemController::AnnotationItemController(AnnotationItemView input)
    : m_in(std::move(input)) {}

AnnotationItemController::~AnnotationItemController() = default;

ItemDrawContext AnnotationItemController::drawContext(bool finished) const {
    ItemDrawContext c = ItemDrawContext::current(m_in.canvasSize);
    c.selected = !finished && m_in.isSelected;
    c.handles = c.selected;
    c.realtime = m_in.realtime;
    if (m_in.underlyingCIImage)
        c.source = *m_in.underlyingCIImage;
    c.sourceSize = m_in.underlyingImageSize;
    c.editingText = !finished && m_in.isEditingText;
    return c;
}

bool AnnotationItemController::press(QPointF point) {
    const std::optional<ItemHit> hit = hitTest(point);
    if (!hit || m_pressed)
        return false;
    pressOn(*hit);
    return true;
}

void AnnotationItemController::pressOn(const ItemHit& hit) {
    if (m_pressed)
        return;
    m_pressed = hit;
    m_started = false;
}

void AnnotationItemController::drag(QPointF t, GestureModifiers modifiers) {
    if (!m_pressed)
        return;
    if (!m_started && !(std::hypot(t.x(), t.y()) >= threshold(*m_pressed)))
        return;
    m_started = true;
    changed(*m_pressed, t, modifiers);
}

void AnnotationItemController::release() {
    const std::optional<ItemHit> hit = std::exchange(m_pressed, std::nullopt);
    if (!hit)
        return;
    if (std::exchange(m_started, false))
        ended(*hit);
    else
        clicked(*hit);
}

void AnnotationItemController::clicked(const ItemHit&) {
    select();
}

void AnnotationItemController::select() const {
    if (m_in.onSelect)
        m_in.onSelect();
}

void AnnotationItemController::commit(GestureUndoBase& base) const {
    base.commit(m_in.annotation.get(), m_in.onCommitAnnotationUndo);
}

void AnnotationItemController::reportGuides(const QList<CanvasSnapLine>& guides) const {
    if (m_in.onActiveGuidesChange)
        m_in.onActiveGuidesChange(guides);
}

double AnnotationItemController::threshold(const ItemHit& hit) const {
    switch (hit.part) {
    case ItemHit::Part::body:
        return 1;
    case ItemHit::Part::source:
        return 2;
    case ItemHit::Part::corner:
    case ItemHit::Part::size:
    case ItemHit::Part::tail:
    case ItemHit::Part::tip:
    case ItemHit::Part::middle:
        break;
    }
    return 10;
}

Qt::CursorShape AnnotationItemController::cursorFor(const ItemHit& hit) const {
    switch (hit.part) {
    case ItemHit::Part::corner:
        return hit.corner == CanvasRectCorner::topLeading ||
                       hit.corner == CanvasRectCorner::bottomTrailing
                   ? Qt::SizeFDiagCursor
                   : Qt::SizeBDiagCursor;
    case ItemHit::Part::size:
        return Qt::SizeFDiagCursor;
    case ItemHit::Part::tail:
    case ItemHit::Part::tip:
        return Qt::CrossCursor;
    case ItemHit::Part::middle:
        return Qt::OpenHandCursor;
    case ItemHit::Part::body:
    case ItemHit::Part::source:
        break;
    }
    return m_in.isSelected ? Qt::OpenHandCursor : Qt::PointingHandCursor;
}

void AnnotationItemController::hover(std::optional<QPointF> point) {
    const std::optional<ItemHit> hit = point ? hitTest(*point) : std::nullopt;
    CursorRegion* region = nullptr;
    if (hit) {
        const Qt::CursorShape cursor = cursorFor(*hit);
        auto& slot = m_regions[static_cast<int>(cursor)];
        if (!slot)
            slot = std::make_shared<CursorRegion>(cursor, 0);
        region = slot.get();
    }
    if (region != m_hovered && m_hovered)
        m_hovered->hoverLeave();
    if (region)
        region == m_hovered ? region->hoverMove() : region->hoverEnter();
    m_hovered = region;
}

std::unique_ptr<AnnotationItemController> makeItemController(AnnotationItemView input) {
    switch (input.kind) {
    case AnnotationItemView::Kind::pen:
        return std::make_unique<EditablePenAnnotationView>(std::move(input));
    case AnnotationItemView::Kind::text:
        return std::make_unique<EditableTextAnnotationView>(std::move(input));
    case AnnotationItemView::Kind::shape:
        break;
    }
    return std::make_unique<EditableShapeAnnotationView>(std::move(input));
}

} // namespace sv
