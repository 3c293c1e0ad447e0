#include "app/ui/StatusItemPopupWindow.h"

#include "app/RecentUploadTile.h"
#include "app/StatusItemModel.h"
#include "app/StatusItemPopup.h"
#include "app/StatusMenuModel.h"
#include "app/ui/SmallViews.h"
#include "platform/ui/MenuBuilder.h"
#include "platform/ui/WindowActivation.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QCursor>
#include <algorithm>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace sv {

namespace {

constexpr int kWidth = 340;

QWidget* importView(StatusItemPopupModel& model, QWidget* parent) {
    auto* view = new QWidget(parent);
    view->setObjectName(QStringLiteral("importFromSkyvessel3"));
    auto* layout = new QVBoxLayout(view);
    auto* text = new QLabel(StatusItemPopupModel::olderPreferencesText(), view);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* button = new QPushButton(StatusItemPopupModel::importTitle(), view);
    button->setObjectName(QStringLiteral("importAction"));
    QObject::connect(button, &QPushButton::clicked, &model, &StatusItemPopupModel::importOlderPreferences);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    return view;
}

QWidget* noUploadsView(QWidget* parent) {
    auto* view = new QWidget(parent);
    view->setObjectName(QStringLiteral("noUploads"));
    auto* layout = new QVBoxLayout(view);
    auto* text = new VXNoEventsTextView(StatusItemPopupModel::noUploadsText(), view);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(text);
    return view;
}

} // namespace

StatusItemPopupWindow::StatusItemPopupWindow(StatusItemPopupModel& model, StatusItemModel& item, StatusMenuModel& menu,
                                             std::function<QRect()> iconPlace, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), m_model(model),
      m_item(item), m_menu(menu), m_iconPlace(std::move(iconPlace)) {
    setObjectName(QStringLiteral("statusItemPopup"));
    setAttribute(Qt::WA_TranslucentBackground);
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
    auto* header = new PopupBackgroundView(frame);
    auto* headerLayout = new QHBoxLayout(header);
    auto* title = new QLabel(StatusItemPopupModel::heading(), header);
    title->setObjectName(QStringLiteral("heading"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    headerLayout->addWidget(title);
    m_status = new QLabel(header);
    m_status->setObjectName(QStringLiteral("statusLine"));
    m_status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    headerLayout->addWidget(m_status, 1);
    content->addWidget(header);

    m_body = new QWidget(frame);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);
    content->addWidget(m_body, 1);

    auto* footer = new PopupBackgroundView(frame);
    auto* buttons = new QHBoxLayout(footer);
    auto addButton = [&](const QString& name, const QString& title, std::function<void()> action) {
        auto* b = new QPushButton(menus::actionText(title), footer);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, [this, action] {
            m_model.hidePopover();
            action();
        });
        buttons->addWidget(b);
        return b;
    };
    // The status menu's items, by their names and titles.
    for (const QString& item : StatusItemPopupModel::buttonItems())
        addButton(item, StatusMenuModel::title(item), [this, item] { m_menu.trigger(item); });
    buttons->addStretch(1);
    QPushButton* more = addButton(QStringLiteral("menu"), StatusItemPopupModel::menuTitle(), [this] { Q_EMIT menuRequested(); });
    more->setToolTip(StatusItemPopupModel::menuToolTip());
    content->addWidget(footer);

    auto statusText = [this] { return StatusItemPopupModel::statusLine(m_item.toolTip()); };
    m_status->setText(statusText());
    connect(&m_item, &StatusItemModel::toolTipChanged, this,
            [this, statusText] { setAnimatedStringValue(m_status, statusText()); });
    connect(&m_model, &StatusItemPopupModel::showRequested, this, &StatusItemPopupWindow::showAtIcon);
    connect(&m_model, &StatusItemPopupModel::hideRequested, this, &QWidget::hide);
    QPointer<StatusItemPopupWindow> self(this);
    for (const QString& name : {notes::reloadPopover, notes::uploadEndDone, notes::reloadHistory})
        m_observers.push_back(std::make_unique<ScopedObserver>(name, [self](const Notification&) {
            dispatch::mainOrNow([self] {
                if (self && self->isVisible())
                    self->reload();
            });
        }));
    reload();
}

StatusItemPopupWindow::~StatusItemPopupWindow() = default;

void StatusItemPopupWindow::reload() {
    while (QLayoutItem* old = m_bodyLayout->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    const PopoverContent content = popoverContent();
    switch (content.kind) {
    case PopoverContent::ImportOlderPreferences:
        m_bodyLayout->addWidget(importView(m_model, m_body));
        break;
    case PopoverContent::NoUploads:
        m_bodyLayout->addWidget(noUploadsView(m_body));
        break;
    case PopoverContent::RecentUploads:
        for (const Upload& upload : content.uploads) {
            auto* tile = new VXRecentUploadView(RecentUploadTile(upload), m_body);
            connect(tile, &VXRecentUploadView::copyRequested, &m_model, &StatusItemPopupModel::copyLink);
            connect(tile, &VXRecentUploadView::openRequested, &m_model, &StatusItemPopupModel::openLink);
            m_bodyLayout->addWidget(tile);
        }
        break;
    }
    adjustSize();
}

void StatusItemPopupWindow::showAtIcon() {
    reload();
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
    adjustSize();
    const QPoint topLeft = m_model.place(icon, size(), visible, icon.width()).topLeft;
    // The pointer over the icon, also where the screen's edge moved the window.
    const int arrowX = std::clamp(icon.center().x() - topLeft.x() - 35 / 2, 0, std::max(0, width() - 35));
    m_topArrow->move(arrowX, 0);
    m_bottomArrow->move(arrowX, 0);
    move(topLeft);
    windowactivation::prepare(this);
    show();
    windowactivation::activate(this);
}

void StatusItemPopupWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Closed by a click elsewhere: the model hears of it.
    m_model.popoverClosed();
}

} // namespace sv
