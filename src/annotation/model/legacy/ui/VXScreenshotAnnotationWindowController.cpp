#include "annotation/model/legacy/ui/VXScreenshotAnnotationWindowController.h"

#include "annotation/editor/ExportRendering.h"
#include "annotation/model/legacy/LegacyAnnotationTexts.h"
#include "annotation/model/legacy/ui/VonnOverlayView.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/WindowFrame.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace sv {

namespace texts = legacyannotationtexts;

QPointer<VXScreenshotAnnotationWindowController> VXScreenshotAnnotationWindowController::s_current;

VXScreenshotAnnotationWindowController* VXScreenshotAnnotationWindowController::current() {
    return s_current.data();
}

VXScreenshotAnnotationWindowController*
VXScreenshotAnnotationWindowController::open(const QImage& image, const QString& path,
                                             LegacyAnnotationViewModel::Services services) {
    if (!s_current) {
        // The pictures dragged out of the window go with the application.
        removeDragFilesAtExit();
        auto* model = new LegacyAnnotationViewModel(std::move(services));
        s_current = new VXScreenshotAnnotationWindowController(model, nullptr);
        model->setParent(s_current);
    }
    s_current->initWithImageRep(image, path);
    return s_current;
}

VXScreenshotAnnotationWindowController::VXScreenshotAnnotationWindowController(
    LegacyAnnotationViewModel* model, QWidget* parent)
    : DocumentWindow(model, parent)
    , m_model(model) {
    setObjectName(QLatin1String(LegacyAnnotationViewModel::kName));
    setAttribute(Qt::WA_DeleteOnClose);

    // The tool bar: Upload, Crop and the tool control.
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    auto* upload = new QPushButton(texts::upload(), toolbar);
    upload->setObjectName(QStringLiteral("upload"));
    upload->setDefault(true);
    auto* crop = new QPushButton(texts::crop(), toolbar);
    crop->setObjectName(QStringLiteral("crop"));
    toolbar->addWidget(upload);
    toolbar->addWidget(crop);
    toolbar->addSeparator();
    m_tools = new QButtonGroup(this);
    m_tools->setExclusive(true);
    const QStringList segments = texts::toolSegments();
    for (int i = 0; i < segments.size(); ++i) {
        auto* segment = new QToolButton(toolbar);
        segment->setText(segments.at(i));
        segment->setCheckable(true);
        segment->setAutoRaise(false);
        segment->setObjectName(i == 0 ? QStringLiteral("cursor")
                                      : QStringLiteral("segment%1").arg(i));
        m_tools->addButton(segment, i);
        toolbar->addWidget(segment);
    }
    addToolBar(Qt::TopToolBarArea, toolbar);
    connect(upload, &QPushButton::clicked, model,
            &LegacyAnnotationViewModel::selectUploadFromToolbar);
    connect(crop, &QPushButton::clicked, model, &LegacyAnnotationViewModel::selectCropFromToolbar);
    connect(m_tools, &QButtonGroup::idClicked, model,
            &LegacyAnnotationViewModel::selectActionFromToolbar);
    const auto showSegment = [this] {
        const int segment = m_model->selectedSegment();
        if (QAbstractButton* b = m_tools->button(segment)) {
            b->setChecked(true);
        } else if (QAbstractButton* checked = m_tools->checkedButton()) {
            m_tools->setExclusive(false);
            checked->setChecked(false);
            m_tools->setExclusive(true);
        }
    };
    connect(model, &LegacyAnnotationViewModel::toolChanged, this, showSegment);
    showSegment();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_imageView = new VonnOverlayView(model, central);
    layout->addWidget(m_imageView, 1);

    // The accessory controls below the picture, one set per tool.
    auto* bottom = new QWidget(central);
    bottom->setObjectName(QStringLiteral("bottomToolbarView"));
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(10, 6, 10, 6);
    auto* cursorLabel = new QLabel(texts::cursorHint(), bottom);
    cursorLabel->setObjectName(QStringLiteral("cursorLabel"));
    bindVisible(cursorLabel, model, &LegacyAnnotationViewModel::cursorLabelVisible,
                &LegacyAnnotationViewModel::toolChanged);
    auto* cropLabel = new QLabel(texts::cropHint(), bottom);
    cropLabel->setObjectName(QStringLiteral("cropSelectionLabel"));
    bindVisible(cropLabel, model, &LegacyAnnotationViewModel::cropSelectionVisible,
                &LegacyAnnotationViewModel::toolChanged);
    auto* cropButton = new QPushButton(texts::cropSelection(), bottom);
    cropButton->setObjectName(QStringLiteral("cropSelectionButton"));
    bindVisible(cropButton, model, &LegacyAnnotationViewModel::cropSelectionVisible,
                &LegacyAnnotationViewModel::toolChanged);
    connect(cropButton, &QPushButton::clicked, model,
            &LegacyAnnotationViewModel::cropSelectionAction);
    auto* fontButton = new QPushButton(texts::changeFont(), bottom);
    fontButton->setObjectName(QStringLiteral("changeFontButton"));
    bindVisible(fontButton, model, &LegacyAnnotationViewModel::changeFontVisible,
                &LegacyAnnotationViewModel::toolChanged);
    connect(fontButton, &QPushButton::clicked, model, &LegacyAnnotationViewModel::changeFontAction);
    auto* strokeBox = new QWidget(bottom);
    strokeBox->setObjectName(QStringLiteral("strokeWidthLabel"));
    auto* strokeRow = new QHBoxLayout(strokeBox);
    strokeRow->setContentsMargins(0, 0, 0, 0);
    strokeRow->addWidget(new QLabel(texts::strokeWidth(), strokeBox));
    auto* stroke = new QDoubleSpinBox(strokeBox);
    stroke->setObjectName(QStringLiteral("strokeWidth"));
    stroke->setRange(1, 40);
    stroke->setDecimals(0);
    stroke->setValue(model->strokeWidth());
    strokeRow->addWidget(stroke);
    connect(stroke, &QDoubleSpinBox::valueChanged, model,
            &LegacyAnnotationViewModel::setStrokeWidth);
    bindVisible(strokeBox, model, &LegacyAnnotationViewModel::strokeWidthVisible,
                &LegacyAnnotationViewModel::toolChanged);
    auto* blurLabel = new QLabel(texts::blurHint(), bottom);
    blurLabel->setObjectName(QStringLiteral("blurLabel"));
    bindVisible(blurLabel, model, &LegacyAnnotationViewModel::blurLabelVisible,
                &LegacyAnnotationViewModel::toolChanged);
    auto* loading = new QProgressBar(bottom);
    loading->setObjectName(QStringLiteral("loadingIndicator"));
    loading->setRange(0, 0);
    loading->setMaximumWidth(120);
    loading->setFormat(texts::loading());
    bindVisible(loading, model, &LegacyAnnotationViewModel::loading,
                &LegacyAnnotationViewModel::loadingChanged);
    row->addWidget(cursorLabel);
    row->addWidget(cropLabel);
    row->addWidget(cropButton);
    row->addWidget(fontButton);
    row->addWidget(strokeBox);
    row->addWidget(blurLabel);
    row->addStretch(1);
    row->addWidget(loading);
    layout->addWidget(bottom);
    setCentralWidget(central);

    // The font of the text tool.
    connect(model, &LegacyAnnotationViewModel::fontPanelRequested, this, [this] {
        auto* dialog = new QFontDialog(m_model->font(), this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QFontDialog::fontSelected, m_model, &LegacyAnnotationViewModel::setFont);
        dialog->open();
    });

    // The keys of this window (and of no other).
    const auto key = [this](const QKeySequence& sequence, auto slot) {
        auto* shortcut = new QShortcut(sequence, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, m_model, slot);
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_W), &LegacyAnnotationViewModel::close);
    key(QKeySequence(Qt::CTRL | Qt::Key_U), &LegacyAnnotationViewModel::uploadAction);
    key(QKeySequence(Qt::CTRL | Qt::Key_S), &LegacyAnnotationViewModel::savePanel);
    key(QKeySequence(Qt::CTRL | Qt::Key_C), &LegacyAnnotationViewModel::copyToClipboard);
    key(QKeySequence(Qt::Key_Return), &LegacyAnnotationViewModel::returnPressed);
    key(QKeySequence(Qt::Key_Enter), &LegacyAnnotationViewModel::returnPressed);
}

void VXScreenshotAnnotationWindowController::initWithImageRep(const QImage& image,
                                                              const QString& path) {
    m_model->initWithImageRep(image, path);
    // The picture's own size at first, centred; fitted once it has been shown.
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize points = m_model->pointSize(s ? s->devicePixelRatio() : 1);
    QSize size = points.isEmpty() ? LegacyAnnotationViewModel::kMinimumWindow : points;
    if (s)
        size = size.boundedTo(s->availableGeometry().size());
    resize(size);
    show();
    // Centred, wholly within the free area, at the size it took (never below its smallest).
    if (s)
        move(WindowFrame::centredIn(frameGeometry(), s->availableGeometry()));
    raise();
    activateWindow();
    QPointer<VXScreenshotAnnotationWindowController> self(this);
    QTimer::singleShot(250, this, [self] {
        if (!self)
            return;
        self->zoomImageToFit(true);
        self->m_model->finishLoading();
    });
}

void VXScreenshotAnnotationWindowController::zoomImageToFit(bool zoom) {
    if (!zoom)
        return;
    QScreen* s = screen();
    if (!s)
        return;
    const QSize size =
        m_model->zoomImageToFit(s->availableGeometry().size(), s->devicePixelRatio());
    if (!size.isValid())
        return;
    // The smallest window still fits the screen (a small screen at a large scale).
    const QSize frame = frameGeometry().size() - geometry().size();
    resize(size.boundedTo(s->availableGeometry().size() - frame));
    move(WindowFrame::centredIn(frameGeometry(), s->availableGeometry()));
}

void VXScreenshotAnnotationWindowController::cleanup() {
    m_model->cleanup();
}

void VXScreenshotAnnotationWindowController::closeEvent(QCloseEvent* event) {
    cleanup();
    DocumentWindow::closeEvent(event);
    // A closed window goes (later); the next picture gets a new one.
    if (event->isAccepted() && s_current == this)
        s_current = nullptr;
}

} // namespace sv
