#include "annotation/editor/ui/AnnotationEditorWindow.h"

#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/canvas/DisplayMetrics.h"
#include "annotation/editor/AutoRedactPanelModel.h"
#include "annotation/editor/EditorTexts.h"
#include "annotation/editor/ExportRendering.h"
#include "annotation/editor/ImageHandOff.h"
#include "annotation/editor/SceneFile.h"
#include "annotation/editor/ui/AnnotationCanvasWidget.h"
#include "annotation/editor/ui/AnnotationZoomBar.h"
#include "annotation/editor/ui/AutoRedactPanel.h"
#include "annotation/editor/ui/DragHandleView.h"
#include "annotation/editor/ui/InspectorPanelWidgets.h"
#include "annotation/editor/ui/InspectorSidebar.h"
#include "annotation/editor/ui/ShareMenuButton.h"
#include "annotation/editor/ui/ToolFlowLayout.h"
#include "platform/SymbolNames.h"
#include "platform/ui/SymbolIcons.h"
#include "store/services/ImageDpiEncoding.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace sv {

namespace {

constexpr int kBarHeight = 40;

QJsonArray rectJson(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

// The tool's glyph in a 16 × 16 box, drawn as a template in `ink`.
void drawToolGlyph(QPainter& p, Tool tool, const QColor& ink) {
    const auto fill = [&p, &ink](const QRectF& r) { p.fillRect(r, ink); };
    switch (tool) {
    case Tool::pointer: {
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(4, 14), QPointF(7, 11), QPointF(9.5, 15),
                                 QPointF(11, 14), QPointF(8.5, 10), QPointF(12, 10)}));
        break;
    }
    case Tool::crop:
        p.drawPolyline(QPolygonF({QPointF(4, 1), QPointF(4, 12), QPointF(15, 12)}));
        p.drawPolyline(QPolygonF({QPointF(1, 4), QPointF(12, 4), QPointF(12, 15)}));
        break;
    case Tool::blur:
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.drawPath([] {
            QPainterPath drop;
            drop.moveTo(8, 4);
            drop.cubicTo(11, 8, 11, 12, 8, 12);
            drop.cubicTo(5, 12, 5, 8, 8, 4);
            return drop;
        }());
        break;
    case Tool::pixelate:
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                if ((x + y) % 2 == 0)
                    fill(QRectF(1.5 + x * 3.25, 2.5 + y * 3.67, 3.25, 3.67));
        break;
    case Tool::text:
        p.drawLine(QPointF(2, 3), QPointF(14, 3));
        p.drawLine(QPointF(8, 3), QPointF(8, 14));
        p.drawLine(QPointF(6, 14), QPointF(10, 14));
        break;
    case Tool::enumeration:
        p.setBrush(ink);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        break;
    case Tool::stamp:
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        fill(QRectF(5, 5.5, 1.6, 1.6));
        fill(QRectF(9.4, 5.5, 1.6, 1.6));
        p.drawArc(QRectF(4.5, 5, 7, 6), 200 * 16, 140 * 16);
        break;
    case Tool::rectangle:
        p.drawRect(QRectF(1.5, 3.5, 13, 9));
        break;
    case Tool::circle:
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        break;
    case Tool::arrow:
        p.drawLine(QPointF(3, 3), QPointF(14, 14));
        p.drawPolyline(QPolygonF({QPointF(3, 10), QPointF(3, 3), QPointF(10, 3)}));
        break;
    case Tool::pen:
        p.drawPolygon(QPolygonF(
            {QPointF(2, 14), QPointF(3, 10), QPointF(12, 1), QPointF(15, 4), QPointF(6, 13)}));
        break;
    case Tool::marker: {
        QColor soft = ink;
        soft.setAlphaF(0.5);
        p.save();
        p.setPen(QPen(soft, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 13), QPointF(13, 3));
        p.restore();
        break;
    }
    case Tool::highlight:
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        fill(QRectF(4.5, 5.5, 7, 5));
        break;
    case Tool::magnify:
        p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
        break;
    case Tool::image:
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.drawPolyline(QPolygonF(
            {QPointF(2, 12), QPointF(6, 8), QPointF(9, 11), QPointF(11, 9), QPointF(14, 12)}));
        break;
    case Tool::background:
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        fill(QRectF(4.5, 4.5, 7, 7));
        break;
    }
}

QIcon toolIcon(Tool tool, const QColor& ink, int side) {
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(side, side) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(side / 16.0, side / 16.0);
        p.setPen(QPen(ink, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        drawToolGlyph(p, tool, ink);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QRect globalRect(const QWidget* w) {
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

} // namespace

AnnotationEditorWindow::AnnotationEditorWindow(AnnotationViewModel* model, QWidget* parent)
    : DocumentWindow(model, parent)
    , m_model(model) {
    setObjectName(kName);
    setAttribute(Qt::WA_DeleteOnClose);
    model->setParent(this);
    m_probe = qEnvironmentVariable("SV_ANNOTATION_PROBE");
    QScreen* screen = QGuiApplication::primaryScreen();
    model->setScreen(screen ? screen->devicePixelRatio() : 1.0,
                     screen ? std::optional<QSize>(screen->geometry().size()) : std::nullopt);
    // The editor's minimum, unless the screen is smaller than that.
    QSize minimum = AnnotationViewModel::kMinimumSize;
    if (screen)
        minimum = minimum.boundedTo(screen->availableGeometry().size() * 0.9);
    setMinimumSize(minimum);

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_toolBar = makeToolBar();
    column->addWidget(m_toolBar);
    m_scroll = new QScrollArea(central);
    m_scroll->setObjectName(QStringLiteral("annotationCanvasArea"));
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setFrameShape(QFrame::NoFrame);
    QPalette margin = m_scroll->palette();
    margin.setColor(QPalette::Window, palette().color(QPalette::Window).darker(125));
    m_scroll->setPalette(margin);
    m_scroll->setBackgroundRole(QPalette::Window);
    m_canvas = new AnnotationCanvasWidget(model);
    m_scroll->setWidget(m_canvas);
    m_scroll->setWidgetResizable(false);
    column->addWidget(m_scroll, 1);
    m_zoomBar = new AnnotationZoomBar(model, central);
    m_zoomBar->setFixedHeight(kBarHeight);
    column->addWidget(m_zoomBar);
    row->addLayout(column, 1);
    // The inspector's column, reserved while a tool other than the pointer is on.
    m_inspector = new QWidget(central);
    m_inspector->setObjectName(QStringLiteral("annotationInspector"));
    m_inspector->setFixedWidth(int(AnnotationViewModel::kInspectorWidth));
    m_inspector->setVisible(model->inspectorShown());
    auto* inspectorLayout = new QVBoxLayout(m_inspector);
    inspectorLayout->setContentsMargins(0, 0, 0, 0);
    auto* sidebar = new InspectorSidebar(new InspectorModel(model), m_inspector);
    installInspectorPanels(sidebar, model);
    AutoRedactPanelModel* autoRedact = AutoRedactPanelModel::forEditor(model);
    sidebar->setAutoRedactPanel(
        [autoRedact](QWidget* slot) { return new AutoRedactPanel(autoRedact, slot); });
    inspectorLayout->addWidget(sidebar);
    row->addWidget(m_inspector);
    setCentralWidget(central);

    connect(model, &AnnotationViewModel::toolChanged, this,
            [this] { m_inspector->setVisible(m_model->inspectorShown()); });
    connect(model, &AnnotationViewModel::toolbarChanged, this,
            &AnnotationEditorWindow::syncToolBar);
    connect(model, &AnnotationViewModel::uploadEnabledChanged, this,
            &AnnotationEditorWindow::syncToolBar);
    connect(model, &AnnotationViewModel::scrollToCentreRequested, this, [this] {
        m_scroll->horizontalScrollBar()->setValue(m_scroll->horizontalScrollBar()->maximum() / 2);
        m_scroll->verticalScrollBar()->setValue(m_scroll->verticalScrollBar()->maximum() / 2);
    });
    if (!m_probe.isEmpty()) {
        connect(model, &AnnotationViewModel::changed, this, &AnnotationEditorWindow::writeProbe);
        connect(m_canvas, &AnnotationCanvasWidget::painted, this,
                &AnnotationEditorWindow::writeProbe);
    }

    // Ctrl+W closes as the close button does.
    auto* closeKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    closeKey->setContext(Qt::WindowShortcut);
    connect(closeKey, &QShortcut::activated, this, &QWidget::close);
    installShortcuts();
    connect(m_canvas, &AnnotationCanvasWidget::contextMenuRequested, this,
            &AnnotationEditorWindow::showCanvasMenu);
    connect(model, &AnnotationViewModel::sheetsChanged, this, &AnnotationEditorWindow::syncSheets);
    m_canvas->setFocus();
    syncToolBar();
}

AnnotationEditorWindow::~AnnotationEditorWindow() {
    if (m_onClosed)
        m_onClosed();
}

QWidget* AnnotationEditorWindow::makeToolBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("annotationToolBar"));
    bar->setMinimumHeight(kBarHeight);
    auto* outer = new QHBoxLayout(bar);
    outer->setContentsMargins(12, 0, 12, 0);
    outer->setSpacing(4);
    // The tools wrap onto a second row when the window is narrower than the whole bar; the
    // hand-offs stay together at the right end.
    auto* tools = new QWidget(bar);
    tools->setObjectName(QStringLiteral("annotationTools"));
    QSizePolicy wraps(QSizePolicy::Preferred, QSizePolicy::Preferred);
    wraps.setHeightForWidth(true);
    tools->setSizePolicy(wraps);
    auto* layout = new ToolFlowLayout(8, kBarHeight, tools);
    const QColor ink = palette().color(QPalette::WindowText);
    for (const AnnotationViewModel::ToolbarEntry& entry : m_model->toolbar()) {
        if (entry.kind == AnnotationViewModel::ToolbarEntry::Kind::divider) {
            auto* line = new QFrame(tools);
            line->setFrameShape(QFrame::VLine);
            line->setFixedHeight(kBarHeight - 8);
            layout->addWidget(line);
            continue;
        }
        auto* button = new QToolButton(tools);
        const QString name = rawValue(entry.tool);
        button->setObjectName(QStringLiteral("tool") + name);
        button->setAutoRaise(true);
        button->setCheckable(true);
        button->setFixedSize(26, 26);
        // Drawn in the palette's text colour, so that the theme's symbolic icons (grey ink for a
        // light palette) read on a dark one too.
        const QIcon themed = symbolicons::templateIcon(entry.symbol, ink, entry.side);
        button->setIcon(themed.isNull() ? toolIcon(entry.tool, ink, entry.side) : themed);
        button->setIconSize(QSize(entry.side, entry.side));
        const Tool tool = entry.tool;
        connect(button, &QToolButton::clicked, m_model, [this, tool] {
            m_model->chooseTool(tool);
            syncToolBar(); // a click on the selected tool keeps it checked
        });
        m_buttons.insert(name, button);
        layout->addWidget(button);
    }
    outer->addWidget(tools, 1);
    auto* upload = new QPushButton(tools);
    upload->setObjectName(QStringLiteral("annotationUpload"));
    upload->setText(QString::fromUtf8(editortexts::upload));
    upload->setToolTip(QString::fromUtf8(editortexts::uploadHelp));
    upload->setIcon(symbolicons::templateIcon(symbols::icloudAndArrowUp,
                                              upload->palette().color(QPalette::ButtonText)));
    upload->setDefault(true);
    connect(upload, &QPushButton::clicked, m_model, &AnnotationViewModel::upload);
    m_buttons.insert(QStringLiteral("upload"), upload);
    layout->addTrailingWidget(upload);
    EditorState* editor = &m_model->editor();
    auto* share = new ShareMenuButton([editor] { return renderAnnotatedImage(*editor, true); },
                                      ImageHandOff{editor->filename, kName}, tools);
    share->setFixedWidth(26);
    layout->addTrailingWidget(share);
    auto* drag = new DragHandleView(
        [editor] {
            const Result<QString> file = writeDragFile(*editor, mainScreenDpi());
            return file ? *file : QString();
        },
        [editor] { return renderAnnotatedImage(*editor, false); }, tools);
    layout->addTrailingWidget(drag);
    return bar;
}

void AnnotationEditorWindow::syncToolBar() {
    for (const AnnotationViewModel::ToolbarEntry& entry : m_model->toolbar()) {
        if (entry.kind != AnnotationViewModel::ToolbarEntry::Kind::tool)
            continue;
        QAbstractButton* button = m_buttons.value(rawValue(entry.tool));
        if (!button)
            continue;
        button->setChecked(entry.selected);
        button->setEnabled(entry.enabled);
        button->setToolTip(entry.help);
    }
    if (QAbstractButton* upload = m_buttons.value(QStringLiteral("upload")))
        upload->setEnabled(m_model->uploadEnabled());
}

void AnnotationEditorWindow::showEvent(QShowEvent* event) {
    DocumentWindow::showEvent(event);
    if (m_appeared)
        return;
    m_appeared = true;
    AnnotationCanvasMetrics::setDisplayMetrics(
        std::make_shared<ScreenDisplayMetrics>(windowHandle()));
    measureBars();
    m_model->appear(centralWidget()->size());
    syncSheets();
}

void AnnotationEditorWindow::resizeEvent(QResizeEvent* event) {
    DocumentWindow::resizeEvent(event);
    if (m_appeared) {
        measureBars();
        m_model->resize(centralWidget()->size());
    }
}

void AnnotationEditorWindow::measureBars() {
    const auto overflow = [this](int column) {
        const int height = m_toolBar->hasHeightForWidth() ? m_toolBar->heightForWidth(column)
                                                          : m_toolBar->sizeHint().height();
        return double(std::max(height, m_toolBar->minimumHeight()) - kBarHeight);
    };
    const int width = centralWidget()->width();
    m_model->setToolBarWrapping(overflow(width),
                                overflow(width - int(AnnotationViewModel::kInspectorWidth)));
}
void AnnotationEditorWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        m_model->cancel(); // a drag whose release went to another window
    // The editor waits for its sheet: a window manager that activates (and raises) the editor
    // anyway, as it maps after its sheet or on a click, hands the focus back to the sheet.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        QTimer::singleShot(0, this, &AnnotationEditorWindow::raiseSheet);
        m_model->followStoredBackdrop();
    }
    DocumentWindow::changeEvent(event);
}

void AnnotationEditorWindow::closeEvent(QCloseEvent* event) {
    m_model->disappear();
    DocumentWindow::closeEvent(event);
}

namespace {
AnnotationEditorWindow::SheetFactory& sheetFactory() {
    static AnnotationEditorWindow::SheetFactory factory;
    return factory;
}
} // namespace

void AnnotationEditorWindow::setSheetFactory(SheetFactory factory) {
    sheetFactory() = std::move(factory);
}

void AnnotationEditorWindow::syncSheets() {
    if (!sheetFactory() || !isVisible())
        return;
    for (const AnnotationViewModel::Sheet sheet : m_model->sheetsWanted()) {
        const int key = static_cast<int>(sheet);
        if (m_sheets.value(key))
            continue;
        QWidget* content = sheetFactory()(*this, sheet);
        if (!content)
            continue;
        m_sheets.insert(key, content);
        m_sheetOrder << content;
        content->setAttribute(Qt::WA_DeleteOnClose);
        content->setWindowModality(Qt::WindowModal);
        // The sheet belongs to this window before it maps, so that the window manager keeps it
        // above the editor.
        content->winId();
        if (QWindow* own = content->windowHandle())
            own->setTransientParent(windowHandle());
        QPointer<AnnotationViewModel> model(m_model);
        connect(content, &QObject::destroyed, this, [model, sheet] {
            if (model)
                model->sheetClosed(sheet);
        });
        content->show();
        raiseSheet();
    }
}

void AnnotationEditorWindow::raiseSheet() {
    m_sheetOrder.removeIf([](const QPointer<QWidget>& sheet) { return sheet.isNull(); });
    for (auto it = m_sheetOrder.crbegin(); it != m_sheetOrder.crend(); ++it)
        if (QWidget* sheet = *it; sheet && sheet->isVisible()) {
            sheet->raise();
            sheet->activateWindow();
            return;
        }
}

void AnnotationEditorWindow::installShortcuts() {
    // One shortcut a key, attached in the table's order; the inline text editor keeps its editing
    // keys from them while it has focus.
    for (const AnnotationViewModel::Shortcut& entry : AnnotationViewModel::shortcuts()) {
        auto* key = new QShortcut(entry.keys, this);
        key->setContext(Qt::WindowShortcut);
        const QKeySequence keys = entry.keys;
        connect(key, &QShortcut::activated, m_model, [this, keys] { m_model->runShortcut(keys); });
    }
}

QMenu* AnnotationEditorWindow::canvasMenu(QPointF canvasPoint) {
    // Only the empty canvas offers the picture commands.
    for (const auto& view : m_model->itemViews())
        if (view->hitShape().contains(canvasPoint))
            return nullptr;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("annotationCanvasMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* insert = menu->addAction(QString::fromUtf8(editortexts::insertImage));
    QAction* paste = menu->addAction(QString::fromUtf8(editortexts::pasteImage));
    paste->setEnabled(m_model->clipboardHasImage());
    QPointer<AnnotationViewModel> model(m_model);
    connect(insert, &QAction::triggered, m_model, [model] {
        if (model)
            model->chooseImageAnnotationFile();
    });
    connect(paste, &QAction::triggered, m_model, [model] {
        if (model)
            model->pasteImageAnnotationFromPasteboard();
    });
    return menu;
}

void AnnotationEditorWindow::showCanvasMenu(QPointF canvasPoint, QPoint global) {
    if (QMenu* menu = canvasMenu(canvasPoint))
        menu->popup(global);
}

void AnnotationEditorWindow::writeProbe() {
    if (m_probe.isEmpty() || !isVisible())
        return;
    QJsonObject toolbar;
    for (auto it = m_buttons.constBegin(); it != m_buttons.constEnd(); ++it)
        toolbar.insert(it.key(), rectJson(globalRect(it.value())));
    QJsonObject zoomBar;
    for (const QWidget* control : m_zoomBar->findChildren<QWidget*>())
        if (!control->objectName().isEmpty())
            zoomBar.insert(control->objectName(), rectJson(globalRect(control)));
    QJsonArray items;
    for (const ShapeAnnotation& item : m_model->editor().annotations)
        items.append(annotationToJson(item, [](const QByteArray&) { return QString(); }));
    const EditorState& e = m_model->editor();
    const QJsonObject line{
        {QStringLiteral("window"), QString::number(winId())},
        {QStringLiteral("canvas"), rectJson(globalRect(m_canvas))},
        {QStringLiteral("zoom"), m_model->zoom()},
        {QStringLiteral("option"), m_model->zoomOptionName()},
        {QStringLiteral("tool"), m_model->toolName()},
        {QStringLiteral("loaded"), m_model->loaded()},
        {QStringLiteral("toolbar"), toolbar},
        {QStringLiteral("zoomBar"), zoomBar},
        {QStringLiteral("scene"),
         QJsonObject{{QStringLiteral("image"),
                      QJsonObject{{QStringLiteral("width"), e.originalImageSize.width()},
                                  {QStringLiteral("height"), e.originalImageSize.height()}}},
                     {QStringLiteral("annotations"), items}}},
        {QStringLiteral("undo"), e.undoStack.size()},
        {QStringLiteral("redo"), e.redoStack.size()},
        {QStringLiteral("paintMs"), m_canvas->lastPaintMs()},
        {QStringLiteral("zoomLabel"), m_model->zoomLabel()},
        {QStringLiteral("snapping"), m_model->snappingEnabled()},
        {QStringLiteral("selected"), e.selectedAnnotationID
                                         ? e.selectedAnnotationID->toString(QUuid::WithoutBraces)
                                         : QStringLiteral("none")},
        {QStringLiteral("editing"), e.editingTextAnnotationID
                                        ? e.editingTextAnnotationID->toString(QUuid::WithoutBraces)
                                        : QStringLiteral("none")},
    };
    QFile file(m_probe);
    if (file.open(QIODevice::Append | QIODevice::WriteOnly))
        file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}

} // namespace sv
