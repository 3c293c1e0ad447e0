#pragma once

// The editor's canvas: the picture and its items painted in canvas points under the zoom, the
// drawing in progress, the snap guides, the crop overlay, the spinner until the first zoom is
// chosen and the busy panel that takes every click. Pointer input goes to the view model in
// canvas points; only the boxes the model calls dirty are repainted.

#include "annotation/canvas/ui/InlineTextEditorView.h"
#include "annotation/model/AnnotationCursorManager.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QUuid>
#include <QWidget>

namespace sv {

class AnnotationViewModel;

class AnnotationCanvasWidget : public QWidget, public CursorSink {
    Q_OBJECT
public:
    explicit AnnotationCanvasWidget(AnnotationViewModel* model, QWidget* parent = nullptr);
    ~AnnotationCanvasWidget() override;
    void showCursor(Qt::CursorShape cursor) override { setCursor(cursor); }

    // Widget pixels (logical) of a canvas point and back.
    QPointF toCanvas(QPointF widgetPoint) const;
    QPointF toWidget(QPointF canvasPoint) const;
    // How long the last paint took, in milliseconds.
    double lastPaintMs() const { return m_lastPaintMs; }

    void syncSize();
    // The inline editor while a text is edited.
    InlineTextEditorView* textEditor() const { return m_textEditor; }

Q_SIGNALS:
    void painted();
    // A right click at a canvas point (`global`: where the menu opens).
    void contextMenuRequested(QPointF canvasPoint, QPoint global);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    const QImage& displayImage();
    // Where the canvas lies in the framed box (the backdrop's padding), and the box's size.
    QPointF canvasOffset() const;
    QSize framedSize() const;

    AnnotationViewModel* m_model;
    QImage m_reduced;
    double m_reducedZoom = 0;
    qint64 m_reducedKey = 0;
    double m_lastPaintMs = 0;
    CursorRegion m_crosshair{Qt::CrossCursor, 1};
    bool m_inside = false;
    void syncCrosshair();
    // The inline editor over the text being edited.
    void syncTextEditor();
    QPointer<InlineTextEditorView> m_textEditor;
    QUuid m_editingID;
};

} // namespace sv
