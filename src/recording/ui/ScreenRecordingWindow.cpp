#include "recording/ui/ScreenRecordingWindow.h"

#include "capture/ui/VideoPlaybackModule.h"
#include "platform/Modules.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/ElidedLabel.h"
#include "platform/ui/MenuBuilder.h"
#include "platform/ui/OverlayInput.h"
#include "platform/ui/ShortcutRecorder.h"
#include "platform/ui/WindowTranslucency.h"
#include "recording/MouseBoxSelection.h"
#include "recording/RecordingControlTexts.h"
#include "recording/RecordingWindowModels.h"
#include "recording/VXScreenCapture.h"
#include "recording/ui/PixelationHelpWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace sv {

namespace texts = recordingControlTexts;

namespace {

Qt::CursorShape cursorShape(MouseBoxSelection::Cursor cursor) {
    switch (cursor) {
    case MouseBoxSelection::Cursor::ResizeLeftRight:
        return Qt::SizeHorCursor;
    case MouseBoxSelection::Cursor::ResizeUpDown:
        return Qt::SizeVerCursor;
    case MouseBoxSelection::Cursor::OpenHand:
        return Qt::OpenHandCursor;
    case MouseBoxSelection::Cursor::Arrow:
        break;
    }
    return Qt::CrossCursor;
}

QList<QScreen*> orderedScreens() {
    QList<QScreen*> screens = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        screens.removeAll(primary);
        screens.prepend(primary);
    }
    return screens;
}

} // namespace

// --- Overlay -----------------------------------------------------------------------------------

RecordingSelectionOverlay::RecordingSelectionOverlay(VXScreenCapture* controller, int screenIndex,
                                                     QScreen* screen)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::Tool)
    , m_controller(controller)
    , m_screenIndex(screenIndex)
    , m_look(new WindowTranslucency(this))
    , m_selection(std::make_unique<MouseBoxSelection>(screen->geometry().size())) {
    setObjectName(QStringLiteral("recordingSelectionOverlay"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    setGeometry(screen->geometry());
    m_help = new QLabel(texts::selectionHelp, this);
    m_help->setObjectName(QStringLiteral("selectionHelp"));
    m_help->setAlignment(Qt::AlignCenter);
    m_help->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = m_help->font();
    font.setPixelSize(46);
    font.setWeight(QFont::Light);
    m_help->setFont(font);
    QPalette palette = m_help->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_help->setPalette(palette);
    // As wide as its longest line (wrapped only on a screen narrower than that), centred.
    const QSize size = screen->geometry().size();
    m_help->setWordWrap(false);
    QSize text = m_help->sizeHint();
    if (text.width() > size.width() - 40) {
        m_help->setWordWrap(true);
        text = QSize(size.width() - 40, m_help->heightForWidth(size.width() - 40));
    }
    m_help->setGeometry(QRect(
        QPoint((size.width() - text.width()) / 2, (size.height() - text.height()) / 2), text));

    m_selection->mouseDownStarted = [this] { m_help->hide(); };
    m_selection->didChangeRect = [this](const QRectF&) {
        updateMask();
        update();
    };
    m_selection->didSelectRect = [this](const QRectF& r) {
        updateMask();
        update();
        if (m_controller)
            m_controller->chooseArea(m_screenIndex, r);
    };
}

RecordingSelectionOverlay::~RecordingSelectionOverlay() = default;

void RecordingSelectionOverlay::freeze() {
    m_selection->setResizingEnabled(false);
    // The keys go back to the windows under it.
    releaseKeyboard();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWindowFlag(Qt::WindowTransparentForInput, true);
    show(); // the flag change hides the window
    updateMask();
    update();
}

void RecordingSelectionOverlay::updateMask() {
    const QRect area = m_selection->selection().toAlignedRect();
    if (area.isEmpty()) {
        clearMask();
        return;
    }
    QRegion region(rect());
    region -= QRegion(area);
    // The handles lie half inside the area; they stay visible while the area can be resized.
    for (const QRectF& handle : m_selection->paintPlan().handles)
        region += QRegion(handle.toAlignedRect());
    setMask(region);
}

void RecordingSelectionOverlay::showEvent(QShowEvent* event) {
    // Taken before the overlay first maps (freeze() shows it again over its own picture).
    if (!m_look->hasScreenPicture())
        m_look->takeScreenPicture();
    QWidget::showEvent(event);
}

void RecordingSelectionOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Unblended, the dimming lies over the screen as it was; the chosen area is cut out either way.
    if (!m_look->translucent())
        m_look->drawScreenPicture(p, rect());
    const MouseBoxSelection::PaintPlan plan = m_selection->paintPlan();
    for (const QRectF& r : plan.dimmed)
        p.fillRect(r, QColor(0, 0, 0, 128));
    const QRectF area = m_selection->selection();
    if (plan.outline && !area.isEmpty()) {
        QPen pen(Qt::white, 2, plan.dashed ? Qt::CustomDashLine : Qt::SolidLine);
        if (plan.dashed)
            pen.setDashPattern({4, 2});
        p.setPen(pen);
        p.drawRect(area.adjusted(-1, -1, 1, 1));
    }
    for (const QRectF& h : plan.handles)
        p.fillRect(h, Qt::white);
}

void RecordingSelectionOverlay::updateCursor(const QPointF& point) {
    if (!m_selection->selectionComplete()) {
        setCursor(Qt::CrossCursor);
        return;
    }
    const auto handle = m_selection->handleAt(point);
    setCursor(handle == MouseBoxSelection::None
                  ? Qt::ArrowCursor
                  : cursorShape(MouseBoxSelection::cursorForHandle(handle)));
}

void RecordingSelectionOverlay::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_selection->mousePress(event->position());
}

void RecordingSelectionOverlay::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        m_selection->mouseMove(event->position());
    else
        updateCursor(event->position());
}

void RecordingSelectionOverlay::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_selection->mouseRelease(event->position());
}

void RecordingSelectionOverlay::keyPressEvent(QKeyEvent* event) {
    if (m_controller && m_controller->selectionKey(event->key()))
        return;
    QWidget::keyPressEvent(event);
}

// --- Screen chooser ----------------------------------------------------------------------------

ScreenChooserDialog::ScreenChooserDialog(ScreenChooserModel* model, QWidget* parent)
    : DialogWindow(model, parent) {
    setObjectName(QStringLiteral("recordingScreenChooser"));
    const ScreenChooserLayout& layout = model->layout();
    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    const QList<QScreen*> screens = orderedScreens();
    QList<QPushButton*> tiles;
    for (int i = 0; i < model->screens().size(); ++i) {
        auto* tile = new QPushButton(this);
        tile->setObjectName(QStringLiteral("screenTile%1").arg(i));
        tile->setCheckable(true);
        tile->setFixedSize(220, 160);
        tile->setToolTip(model->tileName(i));
        QPixmap thumbnail;
        if (QScreen* screen = screens.value(i))
            thumbnail = screen->grabWindow(0);
        if (thumbnail.isNull()) {
            thumbnail = QPixmap(320, 200);
            thumbnail.fill(palette().color(QPalette::Window));
        }
        tile->setIcon(
            QIcon(thumbnail.scaled(200, 130, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        tile->setIconSize(QSize(200, 130));
        auto* name = new QLabel(model->tileName(i), tile);
        name->setAlignment(Qt::AlignCenter);
        name->setGeometry(10, 160 - 8 - 18, 200, 18);
        name->setAutoFillBackground(true); // the palette's own colours: legible in light and dark
        grid->addWidget(tile, i / layout.columns, i % layout.columns);
        connect(tile, &QPushButton::clicked, model, [model, i] { model->setSelectedIndex(i); });
        tiles.append(tile);
    }
    contentLayout()->addLayout(grid);
    QPushButton* select =
        buttonBox()->addButton(model->selectTitle(), QDialogButtonBox::AcceptRole);
    select->setObjectName(QStringLiteral("select"));
    select->setDefault(true);
    QPushButton* cancel =
        buttonBox()->addButton(model->cancelTitle(), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    bindEnabled(select, model, &ScreenChooserModel::selectEnabled,
                &ScreenChooserModel::selectionChanged);
    bindProperty(this, model, &ScreenChooserModel::selectionChanged, [tiles, model] {
        for (int i = 0; i < tiles.size(); ++i)
            tiles[i]->setChecked(i == model->selectedIndex());
    });
    connect(buttonBox(), &QDialogButtonBox::accepted, model, &ScreenChooserModel::select);
    connect(buttonBox(), &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(this, &QDialog::rejected, model, [model] { Q_EMIT model->chosen(-1); });
    // Wide enough for its whole title in a window manager's bold title bar, beside its buttons.
    QFont bold = font();
    bold.setBold(true);
    setMinimumWidth(std::max(minimumSizeHint().width(),
                             QFontMetrics(bold).horizontalAdvance(windowTitle()) + 160));
}

// --- Stop help ---------------------------------------------------------------------------------

StopHelpWindow::StopHelpWindow(StopHelpModel* model, QWidget* parent)
    : DialogWindow(model, parent) {
    setObjectName(QStringLiteral("recordingStopHelp"));
    // The movie of a stop, over and over while the window is open (the player goes with it).
    auto* movie = new QLabel(this);
    movie->setObjectName(QStringLiteral("movie"));
    movie->setFixedSize(StopHelpModel::kMovieSize);
    movie->setAlignment(Qt::AlignCenter);
    contentLayout()->addWidget(movie, 0, Qt::AlignHCenter);
    if (const QString path = StopHelpModel::moviePath(); !path.isEmpty())
        if (const auto* video = modules::load<VideoPlaybackModule>("video"))
            video->play(path, movie, [movie](const QImage& frame) {
                movie->setPixmap(QPixmap::fromImage(frame.scaled(
                    StopHelpModel::kMovieSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
            });
    auto* text = new QLabel(model->text(), this);
    text->setWordWrap(true);
    contentLayout()->addWidget(text);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(model->shortcutLabel(), this);
    // The recording shortcut, recorded here as in the shortcuts settings.
    auto* shortcut = new ShortcutRecorder(model->recorder(), this);
    row->addWidget(label);
    row->addWidget(shortcut, 1);
    contentLayout()->addLayout(row);
    contentLayout()->addStretch(1);
    QPushButton* go = buttonBox()->addButton(model->continueTitle(), QDialogButtonBox::AcceptRole);
    go->setObjectName(QStringLiteral("continue"));
    go->setDefault(true);
    connect(buttonBox(), &QDialogButtonBox::accepted, model, &StopHelpModel::continueRecording);
}

// --- Control window ----------------------------------------------------------------------------

QList<RecordingScreen> ScreenRecordingWindow::currentScreens() {
    QList<RecordingScreen> out;
    quint32 number = 1;
    for (QScreen* s : orderedScreens())
        out.append(
            {s->name(), s->geometry(), s->availableGeometry(), number++, s->devicePixelRatio()});
    return out;
}

ScreenRecordingWindow::ScreenRecordingWindow(VXScreenCapture* controller, QWidget* parent)
    // Above the overlays, which the window manager does not stack: raised after them.
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::X11BypassWindowManagerHint | Qt::Tool)
    , m_controller(controller) {
    setObjectName(QStringLiteral("screen-recording"));
    setWindowTitle(texts::windowTitle);
    controller->setParent(this);
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    if (QGuiApplication::platformName() != QLatin1String("xcb") &&
        QGuiApplication::platformName() != QLatin1String("offscreen")) {
        auto* needs = new QLabel(texts::needsX11, this);
        needs->setObjectName(QStringLiteral("needsX11"));
        needs->setWordWrap(true);
        column->addWidget(needs);
        return;
    }
    auto* top = new QHBoxLayout;
    auto* toggle = new QPushButton(this);
    toggle->setObjectName(QStringLiteral("toggleRecording"));
    toggle->setDefault(true);
    bindText(toggle, controller, &VXScreenCapture::toggleTitle, &VXScreenCapture::controlsChanged);
    bindEnabled(toggle, controller, &VXScreenCapture::toggleEnabled,
                &VXScreenCapture::controlsChanged);
    connect(toggle, &QPushButton::clicked, controller, &VXScreenCapture::toggleRecording);
    auto* select = new QPushButton(texts::selectArea, this);
    select->setObjectName(QStringLiteral("selectArea"));
    bindEnabled(select, controller, &VXScreenCapture::selectionEnabled,
                &VXScreenCapture::controlsChanged);
    connect(select, &QPushButton::clicked, controller, &VXScreenCapture::setDisplayAndCropRect);
    m_windowButton = new QPushButton(texts::chooseWindow, this);
    m_windowButton->setObjectName(QStringLiteral("recordWindow"));
    m_windowButton->setCheckable(true);
    bindProperty(m_windowButton, controller, &VXScreenCapture::controlsChanged, [this] {
        m_windowButton->setChecked(m_controller->windowChosen());
        m_windowButton->setEnabled(m_controller->optionsEnabled());
    });
    connect(m_windowButton, &QPushButton::clicked, controller, &VXScreenCapture::setWindowToRecord);
    auto* pixelate = new QPushButton(texts::pixelate, this);
    pixelate->setObjectName(QStringLiteral("recordPixelate"));
    bindEnabled(pixelate, controller, &VXScreenCapture::optionsEnabled,
                &VXScreenCapture::controlsChanged);
    connect(pixelate, &QPushButton::clicked, controller, &VXScreenCapture::addPixelationWindow);
    top->addWidget(toggle, 1);
    top->addWidget(select);
    top->addWidget(m_windowButton);
    top->addWidget(pixelate);
    column->addLayout(top);
    const QMap<QString, QString> tips = VXScreenCapture::tooltips();
    select->setToolTip(tips.value(QStringLiteral("selection")));
    m_windowButton->setToolTip(tips.value(QStringLiteral("window")));
    pixelate->setToolTip(tips.value(QStringLiteral("pixelate")));

    auto* controls = new QHBoxLayout;
    const auto button = [&](const QString& name, const QString& title, auto enabled, auto action) {
        auto* b = new QPushButton(title, this);
        b->setObjectName(name);
        bindEnabled(b, controller, enabled, &VXScreenCapture::controlsChanged);
        connect(b, &QPushButton::clicked, controller, action);
        controls->addWidget(b);
    };
    button(QStringLiteral("buttonPause"), texts::pause, &VXScreenCapture::pauseEnabled,
           &VXScreenCapture::pause);
    button(QStringLiteral("buttonResume"), texts::resume, &VXScreenCapture::resumeEnabled,
           &VXScreenCapture::resume);
    button(QStringLiteral("buttonRestart"), texts::restart, &VXScreenCapture::restartEnabled,
           &VXScreenCapture::restartRecording);
    column->addLayout(controls);

    auto* options = new QGridLayout;
    int at = 0;
    const auto option = [&](const QString& name, const QString& title, auto get, auto set,
                            const QString& tip) {
        auto* box = new QCheckBox(title, this);
        box->setObjectName(name);
        box->setToolTip(tips.value(tip));
        bindChecked(box, controller, get, set, &VXScreenCapture::optionsChanged);
        bindEnabled(box, controller, &VXScreenCapture::optionsEnabled,
                    &VXScreenCapture::controlsChanged);
        options->addWidget(box, at / 2, at % 2);
        ++at;
        return box;
    };
    option(QStringLiteral("recordHQ"), texts::hq, &VXScreenCapture::recordHQ,
           &VXScreenCapture::setRecordHQ,
           QStringLiteral("hq"));
    option(QStringLiteral("convertToGIF"), texts::gif, &VXScreenCapture::convertToGIF,
           &VXScreenCapture::setConvertToGIF,
           QStringLiteral("gif"));
    option(QStringLiteral("recordMicrophone"), texts::microphone,
           &VXScreenCapture::recordMicrophone, &VXScreenCapture::setRecordMicrophone,
           QStringLiteral("mic"));
    option(QStringLiteral("recordWebcam"), texts::webcam, &VXScreenCapture::recordWebcam,
           &VXScreenCapture::setRecordWebcam,
           QStringLiteral("webcam"));
    option(QStringLiteral("recordAudio"), texts::systemAudio, &VXScreenCapture::recordAudio,
           &VXScreenCapture::setRecordAudio,
           QStringLiteral("sound"));
    option(QStringLiteral("recordClicks"), texts::clicks, &VXScreenCapture::recordClicks,
           &VXScreenCapture::setRecordClicks,
           QStringLiteral("clicks"));
    QCheckBox* keys = option(QStringLiteral("recordKeys"), texts::keys,
                             &VXScreenCapture::recordKeys, &VXScreenCapture::setRecordKeys, QStringLiteral("keys"));
    bindEnabled(keys, controller, &VXScreenCapture::keysEnabled, &VXScreenCapture::controlsChanged);
    // The reason keys cannot be used, else the option's own tip.
    bindProperty(keys, controller, &VXScreenCapture::controlsChanged, [keys, controller, tips] {
        const QString reason = controller->keysToolTip();
        keys->setToolTip(reason.isEmpty() ? tips.value(QStringLiteral("keys")) : reason);
    });
    column->addLayout(options);
    // The microphone a recording would use (micInputDevice).
    auto* microphone = new ElidedLabel(this);
    microphone->setObjectName(QStringLiteral("micInputDevice"));
    microphone->setToolTipAlways(true);
    // Its line is kept while it is hidden, so the window keeps its size and place.
    QSizePolicy keep = microphone->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    microphone->setSizePolicy(keep);
    bindText(microphone, controller, &VXScreenCapture::microphoneLabel,
             &VXScreenCapture::microphoneChanged);
    bindVisible(microphone, controller, &VXScreenCapture::microphoneLabelVisible,
                &VXScreenCapture::microphoneChanged);
    column->addWidget(microphone);

    adjustSize();
    controller->setWindowSize(size());

    connect(controller, &VXScreenCapture::windowChanged, this,
            &ScreenRecordingWindow::applyWindowState);
    connect(controller, &VXScreenCapture::selectionRequested, this,
            &ScreenRecordingWindow::openOverlays);
    connect(controller, &VXScreenCapture::selectionClosed, this,
            &ScreenRecordingWindow::closeOverlays);
    connect(controller, &VXScreenCapture::freezeSelectionRequested, this, [this] {
        for (const auto& overlay : m_overlays)
            if (overlay)
                overlay->freeze();
    });
    connect(controller, &VXScreenCapture::screenChooserRequested, this,
            &ScreenRecordingWindow::openChooser);
    connect(controller, &VXScreenCapture::windowsMenuRequested, this,
            &ScreenRecordingWindow::openWindowsMenu);
    connect(controller, &VXScreenCapture::stopHelpRequested, this,
            &ScreenRecordingWindow::openStopHelp);
    connect(controller, &VXScreenCapture::closeWindowRequested, this, [this] { hide(); });
    connect(controller, &VXScreenCapture::pixelationHelpRequested, this,
            &ScreenRecordingWindow::openPixelationHelp);
    connect(controller, &VXScreenCapture::cancelAndCloseRequested, this, [this] { close(); });
    // Alerts come and go above it (see applyWindowState); once one is answered, whatever the
    // window manager activates next must not stay over this window.
    qApp->installEventFilter(this);
}

bool ScreenRecordingWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && watched != this && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget->isModal())
            QTimer::singleShot(0, this, [this] {
                if (isVisible() && !QApplication::activeModalWidget())
                    raise();
            });
    }
    return QWidget::eventFilter(watched, event);
}

ScreenRecordingWindow::~ScreenRecordingWindow() {
    closeOverlays();
}

void ScreenRecordingWindow::applyWindowState() {
    if (m_controller->windowPosition() != pos())
        move(m_controller->windowPosition());
    bool raised = false;
    if (isVisible() && m_controller->windowLevel() > 1020) {
        raise();
        raised = true;
    }
    if (m_controller->windowVisible() != isVisible() && !m_preparing) {
        if (m_controller->windowVisible()) {
            m_applying = true;
            show();
            m_applying = false;
            raise();
            raised = true;
        } else {
            hide();
        }
    }
    // Kept above everything, the window must not cover the alert the user has to answer.
    if (raised)
        if (QWidget* alert = QApplication::activeModalWidget(); alert && alert != this)
            alert->raise();
}

void ScreenRecordingWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_applying || m_preparing)
        return;
    // A recording under way keeps its session; the window keeps the state it has for it.
    switch (m_controller->state()) {
    case VXScreenCapture::State::Starting:
    case VXScreenCapture::State::Recording:
    case VXScreenCapture::State::Paused:
    case VXScreenCapture::State::Stopping:
    case VXScreenCapture::State::Restarting:
        QTimer::singleShot(0, this, [this] { applyWindowState(); });
        return;
    default:
        break;
    }
    // Every opening from outside prepares a new session, whatever the last one left behind (an
    // Escape in the selection closes the session but leaves the window's state visible); the
    // window shows again once a choice is made, and on the first run it stays beside the stop
    // help.
    m_controller->windowShownByApplication();
    m_preparing = true;
    QTimer::singleShot(0, this, [this] {
        m_preparing = false;
        m_controller->initCapture();
        applyWindowState();
    });
}

void ScreenRecordingWindow::closeEvent(QCloseEvent* event) {
    m_controller->cancelSelection();
    m_controller->forceStop();
    m_controller->close();
    closeOverlays();
    QWidget::closeEvent(event);
}

// The window grows after it was built (the style's polish, the microphone's line): every place
// the controller works out takes the size it has now.
void ScreenRecordingWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_controller->setWindowSize(size());
}

void ScreenRecordingWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_dragOffset = event->globalPosition().toPoint() - pos();
    }
}

void ScreenRecordingWindow::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        m_controller->setWindowPosition(event->globalPosition().toPoint() - m_dragOffset);
}

void ScreenRecordingWindow::openOverlays() {
    closeOverlays();
    int index = 0;
    for (QScreen* screen : orderedScreens()) {
        auto* overlay = new RecordingSelectionOverlay(m_controller, index++, screen);
        overlay->show();
        overlay->raise();
        overlay->activateWindow();
        overlay->setFocus();
        // No window manager gives it the keys (Escape, Return, Space): it takes them.
        overlayinput::takeInput(overlay, false);
        m_overlays.emplace_back(overlay);
    }
}

void ScreenRecordingWindow::closeOverlays() {
    for (const auto& overlay : m_overlays)
        if (overlay)
            overlay->close();
    m_overlays.clear();
}

void ScreenRecordingWindow::openChooser(int preselected) {
    // The overlays go first (at most 20 × 40 ms), then the chooser.
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [this, preselected, attempt](int tries) {
        bool visible = false;
        for (const auto& overlay : m_overlays)
            visible = visible || (overlay && overlay->isVisible());
        if (visible && tries < 20) {
            QTimer::singleShot(40, this, [attempt, tries] { (*attempt)(tries + 1); });
            return;
        }
        auto* model = new ScreenChooserModel(currentScreens(), preselected);
        auto* dialog = new ScreenChooserDialog(model);
        model->setParent(dialog);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(model, &ScreenChooserModel::chosen, m_controller, &VXScreenCapture::screenChosen);
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
    };
    (*attempt)(0);
}

void ScreenRecordingWindow::openWindowsMenu() {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setTitle(texts::windowsMenuTitle);
    for (const WindowMenuEntry& entry : m_controller->windowsMenu()) {
        QAction* action = menu->addAction(menus::actionText(entry.title));
        action->setCheckable(true);
        action->setChecked(entry.checked);
        if (!entry.icon.isNull())
            action->setIcon(QIcon(QPixmap::fromImage(entry.icon)));
        const quint32 id = entry.id;
        connect(action, &QAction::triggered, m_controller,
                [this, id] { m_controller->selectWindow(id); });
    }
    menu->addSeparator();
    menu->addAction(m_controller->showAllApps() ? texts::showLessApps : texts::showAllApps,
                    m_controller, &VXScreenCapture::toggleShowAllApps);
    const QPoint at = isVisible() && m_windowButton
                          ? m_windowButton->mapToGlobal(QPoint(0, m_windowButton->height()))
                          : QCursor::pos();
    menu->popup(at);
}

void ScreenRecordingWindow::openPixelationHelp() {
    if (m_pixelationHelp) {
        m_pixelationHelp->raise();
        return;
    }
    auto* model = new PixelationHelpModel;
    auto* window = new PixelationHelpWindow(model);
    connect(model, &PixelationHelpModel::continued, m_controller,
            &VXScreenCapture::addPixelationWindow);
    m_pixelationHelp = window;
    window->show();
    window->raise();
    window->activateWindow();
}

void ScreenRecordingWindow::openStopHelp() {
    if (m_stopHelp) {
        m_stopHelp->raise();
        return;
    }
    auto* model = new StopHelpModel(
        [] { return UserDefaults::standard().stringForKey(kScreenRecordingShortcutKey); });
    auto* window = new StopHelpWindow(model);
    model->setParent(window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    connect(model, &StopHelpModel::continued, m_controller, &VXScreenCapture::initCapture);
    m_stopHelp = window;
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace sv
