#include "popover/ui/StatusItemPopupWindow.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/ui/MenuBuilder.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/WindowActivation.h"
#include "platform/ui/WindowTranslucency.h"
#include "popover/PopoverListModel.h"
#include "popover/PopoverLook.h"
#include "popover/PopoverTexts.h"
#include "popover/QuickDial.h"
#include "popover/StatusItemPopup.h"
#include "popover/ui/PCProgressView.h"
#include "popover/ui/PopoverListView.h"
#include "popover/ui/PopupMenuButton.h"
#include "popover/ui/SmallViews.h"
#include "popover/ui/VXRecentUploadView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QAction>
#include <QKeySequence>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace sv {

namespace {

constexpr int kWidth = 340;

} // namespace

StatusItemPopupWindow::StatusItemPopupWindow(StatusItemPopupModel& model, PopoverListModel& list,
                                             PopoverMenuItems menu,
                                             std::function<QRect()> iconPlace,
                                             PreviewPopoverRegistry* previews, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , m_look(new WindowTranslucency(this))
    , m_model(model)
    , m_listModel(list)
    , m_menu(std::move(menu))
    , m_iconPlace(std::move(iconPlace)) {
    setObjectName(QStringLiteral("statusItemPopup"));
    setWindowTitle(m_listModel.windowTitle());
    connect(m_look, &WindowTranslucency::changed, this, &StatusItemPopupWindow::applyShape);
    // At least this wide; wider when the buttons need more room (a larger font, another language).
    setMinimumWidth(kWidth);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The pointer rows: the pointer is placed in them by hand, over the icon.
    auto arrowRow = [this, outer](bool down) {
        auto* row = new QWidget(this);
        row->setFixedHeight(15);
        auto* arrow = new PyramidView(row);
        arrow->setPointsDown(down);
        outer->addWidget(row);
        return arrow;
    };
    m_topArrow = arrowRow(false);
    auto* frame = new VXOpaqueGrayView(this);
    outer->addWidget(frame);
    m_bottomArrow = arrowRow(true);

    auto* content = new QVBoxLayout(frame);
    content->setContentsMargins(1, 1, 1, 1);
    content->setSpacing(0);
    content->addWidget(new VXHeaderBarView(frame));
    auto* header = new PopupBackgroundView(frame);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setSpacing(6);
    auto* title = new QLabel(StatusItemPopupModel::heading(), header);
    title->setObjectName(QStringLiteral("heading"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    headerLayout->addWidget(title);

    // The status area: ring or tick, the status line, the queue and the recording.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    const QColor tint = popoverlook::colour(popoverlook::Colour::popupButtonTintColor, dark);
    m_ringWrapper = new QWidget(header);
    m_ringWrapper->setObjectName(QStringLiteral("progressWrapperView"));
    m_ringWrapper->setFixedSize(18, 18);
    m_ring = new PCProgressView(m_ringWrapper);
    m_ring->setObjectName(QStringLiteral("progressView"));
    m_ring->setGeometry(m_ringWrapper->rect());
    m_ring->setProgressLineWidth(2);
    m_ring->setBackgroundLineWidth(2);
    m_ring->setProgressLineColor(tint);
    m_ring->setBackgroundLineColor(Qt::transparent);
    m_ring->hide();
    headerLayout->addWidget(m_ringWrapper);
    m_tick = new QLabel(header);
    m_tick->setObjectName(QStringLiteral("successImage"));
    m_tick->setPixmap(symbolicons::themedIcon(QStringLiteral("emblem-ok-symbolic")).pixmap(16, 16));
    m_tick->hide();
    headerLayout->addWidget(m_tick);
    m_status = new QLabel(header);
    m_status->setObjectName(QStringLiteral("statusText"));
    m_status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    headerLayout->addWidget(m_status, 1);
    m_queueImage = new QLabel(header);
    m_queueImage->setObjectName(QStringLiteral("queueImage"));
    m_queueImage->setPixmap(symbolicons::themedIcon(QStringLiteral("view-list-symbolic"),
                                                    QStringLiteral("format-justify-fill"))
                                .pixmap(14, 14));
    headerLayout->addWidget(m_queueImage);
    m_queueText = new QLabel(header);
    m_queueText->setObjectName(QStringLiteral("queueText"));
    headerLayout->addWidget(m_queueText);
    m_recordingTimer = new QLabel(header);
    m_recordingTimer->setObjectName(QStringLiteral("recordingTimer"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(11);
    m_recordingTimer->setFont(mono);
    headerLayout->addWidget(m_recordingTimer);
    auto* stop = new PopupMenuButton(header);
    m_recordingStop = stop;
    stop->setObjectName(QStringLiteral("recordingStopButton"));
    stop->setIcon(symbolicons::themedIcon(QStringLiteral("media-playback-stop-symbolic")));
    stop->setIconSize(QSize(14, 14));
    stop->setToolTip(popovertexts::stopRecording());
    stop->setAccessibleName(popovertexts::stopRecording());
    connect(stop, &QToolButton::clicked, &m_listModel, &PopoverListModel::stopRecording);
    headerLayout->addWidget(stop);
    content->addWidget(header);

    m_list = new PopoverListView(m_listModel, previews, frame);
    connect(m_list, &PopoverListView::copyRequested, &m_model, &StatusItemPopupModel::copyLink);
    connect(m_list, &PopoverListView::openRequested, &m_model, &StatusItemPopupModel::openLink);
    content->addWidget(m_list, 1, Qt::AlignHCenter);

    // The quick-dial row and the "…" menu are filled by the popover's menus; until then the
    // status menu's upload items and the whole menu.
    auto* footer = new PopupBackgroundView(frame);
    // Two rows, so the popover stays about as wide as its list.
    auto* buttons = new QGridLayout(footer);
    buttons->setContentsMargins(8, 6, 8, 6);
    buttons->setHorizontalSpacing(6);
    buttons->setVerticalSpacing(4);
    auto addButton = [&](const QString& name, const QString& title, std::function<void()> action) {
        auto* b = new QPushButton(menus::actionText(title), footer);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, [this, action] {
            m_model.hidePopover();
            action();
        });
        return b;
    };
    int slot = 0;
    for (const QString& entry : StatusItemPopupModel::buttonItems()) {
        QPushButton* b =
            addButton(entry, m_menu.title ? m_menu.title(entry) : entry, [this, entry] {
                if (m_menu.trigger)
                    m_menu.trigger(entry);
            });
        buttons->addWidget(b, slot / 2, slot % 2);
        ++slot;
    }
    // The quick-dial buttons, each shown while its setting is on (read at every showing).
    auto* dial = new QHBoxLayout;
    dial->setSpacing(2);
    for (const QuickDialButton& entry : quickdial::buttons()) {
        auto* b = new PopupMenuButton(footer);
        b->setObjectName(QStringLiteral("quickdial-") + entry.name);
        b->setIconSize(QSize(16, 16));
        const QString label =
            entry.toolTip.isEmpty() && m_menu.title ? m_menu.title(entry.name) : entry.toolTip;
        b->setToolTip(entry.toolTip);
        b->setAccessibleName(label);
        const QString name = entry.name;
        connect(b, &QToolButton::clicked, this, [this, name] {
            m_model.hidePopover();
            // The stand-alone window keeps out of its own captures, as the popover does.
            if (m_standalone && quickdial::capturesScreen(name))
                hide();
            if (m_menu.trigger)
                m_menu.trigger(name);
        });
        m_quickDial.insert(name, b);
        dial->addWidget(b);
    }
    dial->addStretch(1);
    buttons->addLayout(dial, slot / 2 + 1, 0, 1, 2);
    QPushButton* more = addButton(QStringLiteral("menu"), StatusItemPopupModel::menuTitle(),
                                  [this] { Q_EMIT menuRequested(); });
    m_menuButton = more;
    more->setToolTip(StatusItemPopupModel::menuToolTip());
    buttons->addWidget(more, slot / 2, 1, Qt::AlignRight);
    content->addWidget(footer);

    connect(&m_listModel, &PopoverListModel::statusChanged, this,
            &StatusItemPopupWindow::applyStatus);
    connect(&m_listModel, &PopoverListModel::ringProgressChanged, this,
            [this](bool animated) { m_ring->setProgress(m_listModel.ringProgress(), animated); });
    connect(&m_listModel, &PopoverListModel::statusTextChanged, this, [this] {
        if (m_listModel.statusAnimated())
            setAnimatedStringValue(m_status, m_listModel.statusText());
        else
            m_status->setText(m_listModel.statusText());
    });
    connect(&m_model, &StatusItemPopupModel::showRequested, this,
            &StatusItemPopupWindow::showAtIcon);
    connect(&m_model, &StatusItemPopupModel::hideRequested, this, &QWidget::hide);
    m_status->setText(m_listModel.statusText());
    m_listModel.refresh();
    m_list->installNow();
    applyStatus();
}

StatusItemPopupWindow::~StatusItemPopupWindow() = default;

void StatusItemPopupWindow::applyStatus() {
    m_ring->setVisible(m_listModel.ringVisible());
    m_tick->setVisible(m_listModel.tickVisible());
    m_queueImage->setVisible(m_listModel.queueVisible());
    m_queueText->setText(m_listModel.queueText());
    m_queueText->setVisible(m_listModel.queueVisible());
    m_recordingTimer->setText(m_listModel.recordingText());
    m_recordingTimer->setVisible(m_listModel.recordingVisible());
    m_recordingStop->setVisible(m_listModel.recordingVisible());
}

void StatusItemPopupWindow::makeStandalone(QMenu* trayMenu) {
    if (m_standalone)
        return;
    m_standalone = true;
    // A framed window of the palette's colour: nothing of it is see-through.
    setWindowFlags(Qt::Window);
    setAttribute(Qt::WA_TranslucentBackground, false);
    setAutoFillBackground(true);
    setWindowTitle(popovertexts::standaloneWindowTitle());
    m_topArrow->parentWidget()->hide();
    m_bottomArrow->parentWidget()->hide();
    // Its buttons leave it open: only the user closes it.
    disconnect(&m_model, &StatusItemPopupModel::hideRequested, this, &QWidget::hide);
    if (trayMenu) {
        auto* bar = new QMenuBar(this);
        trayMenu->setTitle(popovertexts::standaloneMenuTitle());
        bar->addMenu(trayMenu);
        // A capture runs in a process of its own, started by the item: the window is gone
        // before it looks.
        connect(trayMenu, &QMenu::triggered, this, [this](QAction* item) {
            if (item && quickdial::capturesScreen(item->objectName()))
                hide();
        });
        layout()->setMenuBar(bar);
    }
    // A second start while it is open (behind others, on another desktop) raises it.
    m_raiseObserver = std::make_unique<ScopedObserver>(notes::popoverWillBeShown, [this](const Notification&) {
        QMetaObject::invokeMethod(this, [this] {
            if (isVisible())
                showAsWindow();
        }, Qt::QueuedConnection);
    });
    auto* close = new QAction(this);
    close->setShortcuts({QKeySequence::Close, QKeySequence(Qt::Key_Escape)});
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
}

void StatusItemPopupWindow::showAsWindow() {
    if (!isVisible()) {
        adjustSize();
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            // A margin from the panel's corner, wholly within the free area.
            constexpr int kMargin = 24;
            const QRect area = screen->availableGeometry();
            const int x = std::max(area.left(), area.right() + 1 - kMargin - frameGeometry().width());
            move(x, area.top() + std::min(kMargin, std::max(0, area.height() - frameGeometry().height())));
        }
    }
    windowactivation::prepare(this);
    show();
    raise();
    windowactivation::activate(this);
}

void StatusItemPopupWindow::showAtIcon() {
    if (m_standalone) {
        showAsWindow();
        return;
    }
    QRect icon = m_iconPlace ? m_iconPlace() : QRect();
    if (!icon.isValid() || icon.isEmpty())
        icon = QRect(QCursor::pos() - QPoint(11, 11), QSize(22, 22));
    QScreen* screen = QGuiApplication::screenAt(icon.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect visible = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    const PopoverPlacement place = m_model.place(icon, sizeHint(), visible, icon.width());
    m_topArrow->parentWidget()->setVisible(place.below);
    m_bottomArrow->parentWidget()->setVisible(!place.below);
    // On a short screen (or at a large scale) the list gives up rows, so that all of the popover
    // lies within the screen's available area on its side of the icon.
    const int room = place.below ? visible.bottom() - icon.bottom() : icon.top() - visible.top();
    m_list->fitHeight(room - (sizeHint().height() - m_list->maximumHeight()));
    adjustSize();
    const QPoint topLeft = m_model.place(icon, size(), visible, icon.width()).topLeft;
    // The pointer over the icon, also where the screen's edge moved the window.
    const int arrowX =
        std::clamp(icon.center().x() - topLeft.x() - 35 / 2, 0, std::max(0, width() - 35));
    m_topArrow->move(arrowX, 0);
    m_bottomArrow->move(arrowX, 0);
    move(topLeft);
    applyShape();
    windowactivation::prepare(this);
    show();
    windowactivation::activate(this);
    // The keyboard comes here, as to any pop-up; no row is chosen until an arrow chooses one.
    setFocus(Qt::PopupFocusReason);
}

QList<QWidget*> StatusItemPopupWindow::keyboardStops() const {
    const auto usable = [this](QWidget* w) { return w->isVisibleTo(this) && w->isEnabled(); };
    const auto byPlace = [](QWidget* within) {
        return [within](QWidget* a, QWidget* b) {
            const QPoint pa = a->mapTo(within, QPoint(0, 0));
            const QPoint pb = b->mapTo(within, QPoint(0, 0));
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        };
    };
    QList<QWidget*> inList;
    if (QWidget* doc = m_list->document()) {
        for (QWidget* w : doc->findChildren<QWidget*>()) {
            // A row is one stop; its own buttons are reached by its keys (Return, the menu).
            const bool row = qobject_cast<VXRecentUploadView*>(w) != nullptr;
            const bool button = qobject_cast<QAbstractButton*>(w) != nullptr;
            bool inRow = false;
            for (QWidget* p = w->parentWidget(); p && p != doc; p = p->parentWidget())
                inRow = inRow || qobject_cast<VXRecentUploadView*>(p) != nullptr;
            if ((row || (button && !inRow)) && usable(w))
                inList.append(w);
        }
        std::sort(inList.begin(), inList.end(), byPlace(doc));
    }
    QList<QWidget*> buttons;
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        if (!m_list->isAncestorOf(b) && usable(b))
            buttons.append(b);
    std::sort(buttons.begin(), buttons.end(), byPlace(const_cast<StatusItemPopupWindow*>(this)));
    return inList + buttons;
}

void StatusItemPopupWindow::moveFocus(int step) {
    const QList<QWidget*> stops = keyboardStops();
    if (stops.isEmpty())
        return;
    qsizetype at = -1;
    for (QWidget* w = focusWidget(); w && at < 0 && w != this; w = w->parentWidget())
        at = stops.indexOf(w);
    const qsizetype next = at < 0 ? (step > 0 ? 0 : stops.size() - 1)
                                  : std::clamp<qsizetype>(at + step, 0, stops.size() - 1);
    QWidget* target = stops.at(next);
    target->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    if (m_list->isAncestorOf(target))
        m_list->ensureWidgetVisible(target, 0, 0);
}

bool StatusItemPopupWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only keys meant for this window (a menu it opened has its own).
    if (!widget || widget->window() != this)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~(Qt::KeypadModifier))
        return QWidget::eventFilter(watched, event);
    QWidget* focus = focusWidget();
    // A pop-up button keeps its arrows.
    if (qobject_cast<QComboBox*>(focus))
        return QWidget::eventFilter(watched, event);
    const bool onButton = qobject_cast<QAbstractButton*>(focus) && !m_list->isAncestorOf(focus);
    switch (key->key()) {
    case Qt::Key_Down:
        moveFocus(1);
        return true;
    case Qt::Key_Up:
        moveFocus(-1);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Left:
        if (!onButton)
            return QWidget::eventFilter(watched, event);
        moveFocus(key->key() == Qt::Key_Right ? 1 : -1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto* button = qobject_cast<QAbstractButton*>(focus);
            button && !qobject_cast<VXRecentUploadView*>(focus)) {
            button->click();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void StatusItemPopupWindow::applyShape() {
    if (m_look->translucent() || m_standalone) {
        clearMask();
        return;
    }
    // The pointer's row is see-through beside the pointer: only its triangle (tip 2 from the
    // row's far edge, base across its near one) is kept.
    QRegion shape(rect());
    for (PyramidView* arrow : {m_topArrow, m_bottomArrow}) {
        QWidget* row = arrow->parentWidget();
        if (!row->isVisibleTo(this))
            continue;
        // The rows lie at the window's top and bottom edges (placed here before the layout
        // may have moved them).
        const bool down = arrow == m_bottomArrow;
        const int h = arrow->height(), w = arrow->width();
        const QRect place(0, down ? height() - h : 0, width(), h);
        shape -= QRegion(place);
        const QPoint origin(arrow->x(), place.y());
        const QPolygon triangle({origin + QPoint(w / 2, down ? h - 2 : 2),
                                 origin + QPoint(w, down ? 0 : h), origin + QPoint(0, down ? 0 : h)});
        shape += QRegion(triangle);
    }
    setMask(shape);
}

void StatusItemPopupWindow::keyPressEvent(QKeyEvent* event) {
    // Escape closes the popover, as a click elsewhere does (the stand-alone window's own action
    // closes it).
    if (event->key() == Qt::Key_Escape && !m_standalone) {
        m_model.hidePopover();
        return;
    }
    // The stand-alone window's keys, when they reach it before its action could take them (the
    // window manager made it active before the toolkit heard of it).
    if (m_standalone && (event->matches(QKeySequence::Close) || event->key() == Qt::Key_Escape)) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void StatusItemPopupWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    applyShape();
    qApp->installEventFilter(this);
    // Each showing: the buttons in the popover's tint, then shown by their settings.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    const QColor tint = popoverlook::colour(popoverlook::Colour::popupButtonTintColor, dark);
    const QStringList shown = quickdial::visible();
    for (const QuickDialButton& entry : quickdial::buttons()) {
        auto* button = qobject_cast<QToolButton*>(m_quickDial.value(entry.name));
        if (!button)
            continue;
        button->setIcon(symbolicons::templateIcon(entry.symbol, tint, 16));
        button->setVisible(shown.contains(entry.name));
    }
    m_listModel.popoverDidAppear();
}

void StatusItemPopupWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    qApp->removeEventFilter(this);
    m_listModel.popoverDidDisappear();
    // Closed by a click elsewhere: the model hears of it.
    m_model.popoverClosed();
}

QPoint StatusItemPopupWindow::menuAnchor() const {
    if (!m_menuButton || !m_menuButton->isVisible())
        return QCursor::pos();
    return m_menuButton->mapToGlobal(QPoint(20, 10));
}

} // namespace sv
