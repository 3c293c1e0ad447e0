#pragma once

// The tool bar's drag handle: the "photo" symbol and "Drag" on a faint rounded plate. Dragging
// it writes the finished picture as a private PNG file and carries that file (text/uri-list) and
// the picture; when the file cannot be written the drag carries nothing. The drag shows the
// preview of the last refresh, at most 100 × 100; the preview is refreshed on a later turn of
// the event loop when the handle is shown and after each drag starts.

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

class QMimeData;

namespace sv {

class DragHandleView : public QWidget {
    Q_OBJECT
public:
    // `fileProvider` writes the dragged file and returns its path (empty: nothing to drag);
    // `annotatedImage` renders the preview.
    DragHandleView(std::function<QString()> fileProvider,
                   std::function<std::optional<QImage>()> annotatedImage,
                   QWidget* parent = nullptr);

    const std::optional<QImage>& dragPreviewImage() const { return m_preview; }
    // The data a drag starting now carries (also what the mouse drag hands to QDrag).
    QMimeData* makeDragData();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void postPreviewRefresh();

    std::function<QString()> m_fileProvider;
    std::function<std::optional<QImage>()> m_annotatedImage;
    std::optional<QImage> m_preview;
    QPoint m_pressAt;
    bool m_pressed = false;
};

} // namespace sv
