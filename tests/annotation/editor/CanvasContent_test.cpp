// The editor's items as canvas content: layers around the first highlight, the item views and
// their inputs, bindings by id, selection and text editing, snap targets and guides.
#include "EditorFixture.h"
#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/editor/CanvasContent.h"
#include "annotation/model/SettingsKeys.h"

#include <QCoreApplication>

using namespace sv;
using namespace sv::test;

namespace {

ShapeAnnotation item(Tool tool, const char* name, bool hidden = false) {
    return ShapeAnnotation{.shape = tool,
                           .origin = {10, 10},
                           .size = {40, 30},
                           .textContent = QString::fromLatin1(name),
                           .isHidden = hidden};
}

QString names(const QList<ShapeAnnotation>& items) {
    QStringList out;
    for (const ShapeAnnotation& a : items)
        out << a.textContent;
    return out.join(u',');
}

QString layerText(const CanvasLayers& l) {
    return QStringLiteral("below=%1 effects=%2 dim=%3 others=%4 highlights=%5")
        .arg(names(l.below), names(l.effectsAbove), QString::number(int(l.dim)),
             names(l.othersAbove), names(l.highlights));
}

} // namespace

TEST(CanvasLayers, SplitAroundTheFirstVisibleHighlight) {
    using T = Tool;
    struct Case {
        QList<ShapeAnnotation> items;
        std::optional<ShapeAnnotation> drawing;
        QString expected;
    };
    const Case cases[] = {
        {{item(T::rectangle, "A"), item(T::blur, "B"), item(T::arrow, "C")},
         std::nullopt,
         "below=A,B,C effects= dim=0 others= highlights="},
        {{item(T::rectangle, "A"), item(T::highlight, "H"), item(T::blur, "B"), item(T::arrow, "C"),
          item(T::rectangle, "X", true)},
         std::nullopt,
         "below=A effects=B dim=1 others=C highlights=H"},
        // A hidden highlight is not the first one; the visible later one is.
        {{item(T::highlight, "h", true), item(T::pixelate, "P"), item(T::highlight, "H"),
          item(T::magnify, "M"), item(T::text, "T"), item(T::highlight, "I")},
         std::nullopt,
         "below=P effects=M dim=1 others=T highlights=H,I"},
        // Only hidden highlights: no dim, unless a highlight is being drawn.
        {{item(T::highlight, "h", true), item(T::rectangle, "A")},
         std::nullopt,
         "below=A effects= dim=0 others= highlights="},
        {{item(T::rectangle, "A")},
         item(T::highlight, "new"),
         "below=A effects= dim=1 others= highlights="},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layerText(canvasLayers(c.items, c.drawing)), c.expected);
}

class CanvasContent : public EditorFixture {};

TEST_F(CanvasContent, ItemViewsAndTheirInputs) {
    auto e = makeEditor(640, 480);
    const ShapeAnnotation blur = item(Tool::blur, "B");
    const ShapeAnnotation pixelate = item(Tool::pixelate, "P");
    const ShapeAnnotation text = item(Tool::text, "T");
    const ShapeAnnotation pen = item(Tool::pen, "N");
    e->annotations = {blur, pixelate, text, pen};
    e->selectedAnnotationID = text.id;
    e->editingTextAnnotationID = text.id;
    e->selectAllOnTextEdit = true;
    e->zoomScale = 2;
    QImage cached(640, 480, QImage::Format_ARGB32); // a source of the canvas size
    cached.fill(Qt::green);
    e->effectSourceCache.insert(blur.id, cached);

    const AnnotationItemView b = annotationItemView(*e, blur);
    EXPECT_EQ(b.kind, AnnotationItemView::Kind::shape);
    EXPECT_FALSE(b.isSelected);
    EXPECT_TRUE(b.realtime);
    ASSERT_TRUE(b.underlyingCIImage);
    EXPECT_EQ(*b.underlyingCIImage, cached); // its cache entry
    EXPECT_EQ(b.underlyingImageSize, QSizeF(640, 480));
    EXPECT_EQ(b.canvasToViewScale, 2);
    EXPECT_EQ(b.snappingEnabled, e->snappingEnabled());
    EXPECT_EQ(b.canvasGuides.size(), 2);
    // Without an entry: the plain image.
    const AnnotationItemView p = annotationItemView(*e, pixelate);
    ASSERT_TRUE(p.underlyingCIImage);
    EXPECT_EQ(p.underlyingCIImage->size(), QSize(640, 480));
    EXPECT_FALSE(annotationItemView(*e, item(Tool::rectangle, "R")).realtime);

    const AnnotationItemView t = annotationItemView(*e, text);
    EXPECT_EQ(t.kind, AnnotationItemView::Kind::text);
    EXPECT_TRUE(t.isSelected);
    EXPECT_TRUE(t.isEditingText);
    EXPECT_TRUE(t.selectAllOnAppear);
    t.onEndEditing();
    EXPECT_FALSE(e->editingTextAnnotationID);
    t.onBeginEditing();
    EXPECT_EQ(e->editingTextAnnotationID, text.id);

    const AnnotationItemView n = annotationItemView(*e, pen);
    EXPECT_EQ(n.kind, AnnotationItemView::Kind::pen);
    EXPECT_TRUE(n.snapTargets.isEmpty()); // pen views do not snap
    EXPECT_FALSE(n.onActiveGuidesChange);

    // Guides reported by a view land in the editor; an undo commit records the earlier value.
    b.onActiveGuidesChange(editorCanvasGuides(*e));
    EXPECT_EQ(e->activeCanvasGuides.size(), 2);
    b.onCommitAnnotationUndo(blur);
    EXPECT_EQ(e->undoStack.size(), 1);

    // The item being drawn: above everything, writing only the drawing.
    EXPECT_FALSE(drawingItemView(*e));
    e->currentDrawing = item(Tool::magnify, "new");
    const std::optional<AnnotationItemView> d = drawingItemView(*e);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isSelected); // an effect being drawn shows selected
    EXPECT_TRUE(d->realtime);
    EXPECT_FALSE(d->onCommitAnnotationUndo);
    ShapeAnnotation grown = *e->currentDrawing;
    grown.size = QSizeF(90, 90);
    d->annotation.set(grown);
    EXPECT_EQ(e->currentDrawing->size, QSizeF(90, 90));
    EXPECT_EQ(e->annotations.size(), 4);
}

TEST_F(CanvasContent, BindingsFollowTheIdAndDropWritesToVanishedItems) {
    auto e = makeEditor();
    const ShapeAnnotation a = item(Tool::rectangle, "A"), b = item(Tool::rectangle, "B");
    e->annotations = {a, b};
    e->selectedAnnotationID = b.id;
    const std::optional<Binding<ShapeAnnotation>> selected = selectedAnnotationBinding(*e);
    ASSERT_TRUE(selected);
    const Binding<ShapeAnnotation> byId = annotationBinding(*e, a);

    // A reorder: the selected binding still edits B, not what now sits at its old position.
    e->annotations = {b, a};
    ShapeAnnotation v = selected->get();
    EXPECT_EQ(v.textContent, "B");
    v.lineWidth = 9;
    selected->set(v);
    EXPECT_EQ(e->annotations.at(0).lineWidth, 9);
    EXPECT_EQ(e->annotations.at(1).lineWidth, 2);

    // A delete: reads give the copy held, writes are dropped and touch nobody else.
    e->annotations = {a};
    EXPECT_EQ(selected->get().textContent, "B");
    v.lineWidth = 20;
    selected->set(v);
    ASSERT_EQ(e->annotations.size(), 1);
    EXPECT_EQ(e->annotations.at(0), a);
    // The id binding reads the live item.
    e->annotations[0].lineWidth = 5;
    EXPECT_EQ(byId.get().lineWidth, 5);

    e->selectedAnnotationID = QUuid::createUuid(); // matches nothing
    EXPECT_FALSE(selectedAnnotationBinding(*e));
    e->selectedAnnotationID.reset();
    EXPECT_FALSE(selectedAnnotationBinding(*e));
}

TEST_F(CanvasContent, SelectingThroughAViewSwitchesTheToolOnTheNextTurn) {
    auto e = makeEditor();
    const ShapeAnnotation text = item(Tool::text, "T"), other = item(Tool::text, "U");
    e->annotations = {text, other};
    e->selectedTool = Tool::pen;
    e->selectTool(Tool::pointer);
    const AnnotationItemView v = annotationItemView(*e, text);
    v.onSelect();
    EXPECT_EQ(e->selectedTool, Tool::pen); // not inside the view's own event
    QCoreApplication::processEvents();
    EXPECT_EQ(e->selectedTool, Tool::text);
    EXPECT_EQ(e->selectedAnnotationID, text.id);
    EXPECT_EQ(defaults.stringForKey(SettingsKeys::lastTool), rawValue(Tool::text));
    // Same tool: the selection simply moves.
    selectAnnotation(*e, other);
    EXPECT_EQ(e->selectedAnnotationID, other.id);
    EXPECT_EQ(e->selectedTool, Tool::text);
}

TEST_F(CanvasContent, SnapTargetsAndGuides) {
    auto e = makeEditor(640, 480);
    ShapeAnnotation a{.shape = Tool::rectangle, .origin = {100, 100}, .size = {-20, 30}};
    a.lineWidth = 2;
    ShapeAnnotation stamp{.shape = Tool::stamp, .origin = {200, 200}, .size = {30, 30}};
    ShapeAnnotation thin{.shape = Tool::rectangle, .origin = {0, 0}, .size = {1, 100}};
    ShapeAnnotation hidden = item(Tool::rectangle, "X", true);
    ShapeAnnotation pen = item(Tool::pen, "N");
    ShapeAnnotation crop = item(Tool::crop, "C");
    e->annotations = {a, pen, stamp, thin, hidden, crop};
    {
        const QList<AnnotationSnapTarget> t = editorSnapTargets(*e);
        ASSERT_EQ(t.size(), 2);
        EXPECT_EQ(t[0].id, a.id);
        EXPECT_EQ(t[0].rect, QRectF(78, 98, 24, 34)); // standardised, grown by 2
        EXPECT_EQ(t[0].kind, AnnotationSnapTarget::Kind::rect);
        EXPECT_EQ(t[1].rect, QRectF(200, 200, 30, 30)); // stamps have no stroke outset
    }
    {
        const ScopedBackingScale pinned(2);
        EXPECT_EQ(editorSnapTargets(*e).first().rect, QRectF(76, 96, 28, 38));
    }
    const QList<CanvasSnapLine> g = editorCanvasGuides(*e);
    ASSERT_EQ(g.size(), 2);
    EXPECT_EQ(g[0], (CanvasSnapLine{"center.x", CanvasSnapLine::Axis::x, 320,
                                    CanvasSnapLine::Kind::center}));
    EXPECT_EQ(g[1], (CanvasSnapLine{"center.y", CanvasSnapLine::Axis::y, 240,
                                    CanvasSnapLine::Kind::center}));
    EXPECT_TRUE(editorCanvasGuides(*makeEditor(1, 400)).isEmpty());
}
