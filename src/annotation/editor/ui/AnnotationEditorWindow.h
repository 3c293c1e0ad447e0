#pragma once

// The annotation editor's window on the window kit: the tool bar row, the canvas in a scroll
// area, the zoom bar row and the inspector's column while a tool other than the pointer is on.
// Everything it shows comes from its AnnotationViewModel; it forwards the canvas's pointer
// input in canvas points. Deleted when it closes; Ctrl+W closes it as its close button would.

#include "annotation/editor/AnnotationViewModel.h"
#include "platform/ui/DocumentWindow.h"

#include <QHash>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QMenu;
class QScrollArea;

namespace sv {

class AnnotationCanvasWidget;
class AnnotationZoomBar;

class AnnotationEditorWindow : public DocumentWindow {
    Q_OBJECT
public:
    static inline const QString kName = QStringLiteral("annotation-editor");

    // Takes the model; the window sizes itself for its image on the primary screen.
    explicit AnnotationEditorWindow(AnnotationViewModel* model, QWidget* parent = nullptr);
    ~AnnotationEditorWindow() override;

    AnnotationViewModel* model() const { return m_model; }
    AnnotationCanvasWidget* canvas() const { return m_canvas; }
    // The tool-bar button of a tool, or of Upload ("upload": the Upload button).
    QAbstractButton* button(const QString& name) const { return m_buttons.value(name); }

    // What presents the editor's sheets (the introduction, the custom rule editor) and the
    // wallpaper importer: given the window and the sheet, a widget shown as a window-modal sheet
    // that is deleted when it closes, or none. The features that own them install it; without
    // one the slot stays empty.
    using SheetFactory =
        std::function<QWidget*(AnnotationEditorWindow& window, AnnotationViewModel::Sheet sheet)>;
    static void setSheetFactory(SheetFactory factory);

    AnnotationZoomBar* zoomBar() const { return m_zoomBar; }
    // The canvas's menu at a canvas point ("Insert Image…", "Paste Image"), deleted when it
    // closes; none over an item.
    QMenu* canvasMenu(QPointF canvasPoint);

    // Called once when the window has gone (the host keeps its list of open editors).
    void setOnClosed(std::function<void()> closed) { m_onClosed = std::move(closed); }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* makeToolBar();
    // Tells the model how many rows the tool bar takes at the window's width.
    void measureBars();
    void syncToolBar();
    void writeProbe();
    void installShortcuts();
    void showCanvasMenu(QPointF canvasPoint, QPoint global);
    void syncSheets();
    // The open sheet (the last one shown) raised above the editor and given the focus.
    void raiseSheet();

    AnnotationViewModel* m_model;
    AnnotationCanvasWidget* m_canvas = nullptr;
    QWidget* m_toolBar = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_inspector = nullptr;
    AnnotationZoomBar* m_zoomBar = nullptr;
    QHash<int, QPointer<QWidget>> m_sheets;
    QList<QPointer<QWidget>> m_sheetOrder; // in the order shown
    QHash<QString, QAbstractButton*> m_buttons;
    std::function<void()> m_onClosed;
    bool m_appeared = false;
    QString m_probe;
};

} // namespace sv
