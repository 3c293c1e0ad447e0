#pragma once

// The radial drop panel: a quarter disc beside the pointer, opened by the wiggle detector while
// files are dragged. It never takes the focus, stays out of the task bar and above other
// windows; its shape is the wedge. A drag over its valid area turns it green ("Drop"); file URLs
// dropped there go, in their order, to the detector.

#include "popover/RadialWedge.h"

#include <QUrl>
#include <QWidget>
#include <functional>

namespace sv {

class RadialUploadPanel : public QWidget {
    Q_OBJECT
public:
    using DropHandler = std::function<void(const QList<QUrl>&)>;
    RadialUploadPanel(RadialQuadrant quadrant, DropHandler onDrop, QWidget* parent = nullptr);

    void setHoveringValidDrop(bool hovering);
    bool hoveringValidDrop() const { return m_hovering; }
    // The drop-position test for a point of this widget (y down).
    bool isValidDropPosition(const QPoint& widgetPoint) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    radialwedge::Layout layout() const;
    QTransform toPanel() const; // widget (y down) → panel (y up)

    RadialQuadrant m_quadrant;
    DropHandler m_onDrop;
    bool m_hovering = false;
};

} // namespace sv
