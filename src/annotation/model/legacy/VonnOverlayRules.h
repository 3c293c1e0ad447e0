#pragma once

// What the overlay image view does with the mouse and the keys, without a widget: rectangles in
// image coordinates (origin at the image's bottom-left corner, one unit per pixel, y upwards),
// the four interaction states with their permissions, creating, moving, resizing and deleting
// rectangles, the selection and the arrow-key walk, the cursor for a point and the effect each
// rectangle shows (keyed by the rectangle's string form). The widget converts its events to
// image points once and hands them here. Main thread only.

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace sv {

// "{{x, y}, {w, h}}": the key of a rectangle's effect.
QString overlayRectString(const QRectF& rect);

class VonnOverlayDataSource {
public:
    virtual ~VonnOverlayDataSource() = default;
    virtual int numberOfOverlaysInOverlayView() const = 0;
    virtual QRectF overlayObjectAtIndex(int index) const = 0;
};

class VonnOverlayDelegate {
public:
    virtual ~VonnOverlayDelegate() = default;
    virtual void overlayViewDidCreateOverlay(const QRectF& rect) = 0;
    virtual void overlayViewDidModifyOverlay(const QRectF& object, const QRectF& newRect) = 0;
    virtual void overlayViewDidDeleteOverlay(const QRectF& object) = 0;
    virtual void overlaySelectionDidChange() = 0;
    // The target actions, with `clickedOverlay` set.
    virtual void singleClick() {}
    virtual void doubleClick() {}
    virtual void rightClick() {}
};

class VonnOverlayRules {
public:
    enum State : int { select = 0, create = 1, modify = 2, remove = 3 };
    enum class Cursor {
        arrow,
        crosshair,
        openHand,
        closedHand,
        northEastSouthWest,
        northWestSouthEast
    };
    enum class Key { left, right, down, up };
    enum Modifier : int { noModifier = 0, shift = 1, control = 2, alternate = 4 };
    // What a release did.
    enum class Release { passed, click, drag, created, modified, deleted, selected, dropped };

    // A drag counts from this squared distance on.
    static constexpr double kDragThreshold = 0.025;
    // Rectangles smaller than this on both sides are dropped; a resized one keeps both sides at
    // least this long.
    static constexpr double kMinimumSide = 10;

    VonnOverlayRules();

    // n characters picked from a–z, A–Z and 0–9: the name of a dragged picture.
    static QString genRandStringLength(int n);

    void setDataSource(VonnOverlayDataSource* source);
    void setDelegate(VonnOverlayDelegate* delegate);
    void setImageSize(QSizeF size) { m_imageSize = size; }
    QSizeF imageSize() const { return m_imageSize; }

    int state() const { return m_state; }
    // Refused (the old state kept) when the state's permission is off.
    bool setState(int state);
    void enableOverlay() { m_overlayShown = true; }
    void disableOverlay() {
        m_overlayShown = false;
        m_state = select;
    }
    bool overlayShown() const { return m_overlayShown; }

    bool allowsOverlaySelection = true;
    bool allowsEmptyOverlaySelection = true;
    bool allowsMultipleOverlaySelection = true;
    bool allowsCreatingOverlays = true;
    bool allowsModifyingOverlays = true;
    bool allowsDeletingOverlays = true;
    bool allowsOverlappingOverlays = false;
    bool isCursorMode = false;
    int blurTool = 0; // 0 blur, 1 pixelate: the effect of newly drawn rectangles

    void setOverlayBorderWidth(double width);
    double overlayBorderWidth() const { return m_borderWidth; }
    double handleWidth() const { return m_handleWidth; }
    double handleOffset() const { return m_handleOffset; }

    // The data source's rectangles read again, then the layers rebuilt.
    void reloadData();

    // One shown rectangle: its frame, its index in the cache, its effect and looks.
    struct Layer {
        QRectF frame;
        int number = -1; // -1: the rectangle being drawn
        int tool = 0;
        bool selected = false;
        bool handles = false;
        bool done = true; // shows its effect; the rectangle being drawn shows its outline
    };
    // The layers in drawing order, the rectangle being drawn last.
    QList<Layer> layers() const;
    const QList<QRectF>& cache() const { return m_cache; }
    // Rectangle string form → 0 blur, 1 pixelate.
    const QHash<QString, int>& toolCache() const { return m_toolCache; }
    void setToolForRect(const QRectF& rect, int tool) {
        m_toolCache.insert(overlayRectString(rect), tool);
    }
    // The effect a rectangle is drawn with: its entry, else blur.
    int toolForRect(const QRectF& rect) const {
        return m_toolCache.value(overlayRectString(rect), 0);
    }

    // Selection (cache indexes).
    void selectOverlayIndexes(const QList<int>& indexes, bool extending);
    QList<int> selectedOverlayIndexes() const;
    int selectedOverlayIndex() const;
    const QList<QRectF>& selectedOverlays() const { return m_selection; }
    bool isOverlaySelected(int index) const;
    void deselectOverlay(int index);
    void selectAllOverlays();
    void deselectAllOverlays();
    int clickedOverlay() const { return m_clickedOverlay; }

    // Events, in image points. A press in pointer mode answers true: the widget starts the
    // drag-out of the annotated image (then nothing else happens for it).
    bool mouseDown(QPointF point);
    // True when the drag was taken (else the image view gets it).
    bool mouseDragged(QPointF point);
    Release mouseUp(QPointF point, int modifiers = noModifier, int clickCount = 1);
    bool rightMouseUp(QPointF point);
    // Moves the selection to the nearest rectangle in that direction; true when it moved.
    bool keyUp(Key key);
    Cursor cursorAt(QPointF point) const;
    bool abortDrag() const { return m_abortDrag; }

    // The rectangles, the selection, the effects and the state of a drag all forgotten.
    void cleanup();

    // The rules' parts, for tests and the widget.
    bool rectIsValid(const QRectF& rect, int ignoredNumber) const;
    // 0 upper right, 1 upper left, 2 lower right, 3 lower left, -1 none.
    int cornerOfFrame(const QRectF& frame, QPointF point) const;
    // The cache index of the frontmost rectangle under the point, -1 for none.
    int overlayAtPoint(QPointF point) const;

private:
    void drawOverlays();
    bool draggedFrom(QPointF from, QPointF to, bool done);
    void postSelectionChange();
    void deleteOverlay(int index);

    VonnOverlayDataSource* m_dataSource = nullptr;
    VonnOverlayDelegate* m_delegate = nullptr;
    QSizeF m_imageSize;
    int m_state = select;
    bool m_overlayShown = false;
    double m_borderWidth = 3;
    double m_handleWidth = 6;
    double m_handleOffset = 2.5;
    QPointF m_mouseDownPoint;
    bool m_abortDrag = false;

    // The rectangle being drawn or changed by a drag.
    struct Active {
        QRectF frame;
        QRectF start;
        int number = -1; // the modified rectangle's index; -1 while creating
        int corner = -1;
        QPointF offset;
        int tool = 0;
    };
    std::optional<Active> m_active;
    bool m_dragging = false;

    QList<QRectF> m_cache;
    QList<QRectF> m_selection;
    QHash<QString, int> m_toolCache;
    int m_clickedOverlay = -1;
};

} // namespace sv
