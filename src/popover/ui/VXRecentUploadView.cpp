#include "popover/ui/VXRecentUploadView.h"

#include "platform/Dispatch.h"
#include "platform/ShareServices.h"
#include "platform/ui/ElidedLabel.h"
#include "platform/ui/MenuBuilder.h"
#include "platform/ui/SymbolIcons.h"
#include "popover/PopoverLook.h"
#include "popover/PopoverTexts.h"
#include "popover/RecentUploadRowModel.h"
#include "popover/ui/PopupMenuButton.h"
#include "popover/ui/VXPreviewImageView.h"
#include "upload/Thumbnails.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace sv {

namespace {

bool isDark(const QWidget* widget) {
    return widget->palette().color(QPalette::Window).lightness() < 128;
}

double devicePixel(const QWidget* widget) {
    return 1.0 / std::max(1.0, widget->devicePixelRatioF());
}

void keepRoom(QWidget* widget) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

} // namespace

VXRecentUploadView::VXRecentUploadView(RecentUploadRowModel& model,
                                       PreviewPopoverRegistry* previews, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    setObjectName(QStringLiteral("recentUpload"));
    m_made.start();
    setAttribute(Qt::WA_Hover);
    // The popover's arrows move the focus through its rows (and a click gives it too).
    setFocusPolicy(m_model.isSample() ? Qt::NoFocus : Qt::ClickFocus);
    setToolTip(m_model.toolTip());
    const bool condensed = m_model.condensed();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, condensed ? 3 : 8, 10, condensed ? 3 : 8);
    row->setSpacing(8);

    m_image = new VXPreviewImageView(this);
    m_image->setObjectName(QStringLiteral("image"));
    const int side = condensed ? 24 : 40;
    m_image->setFixedSize(side, side);
    const RecentUploadPicture picture = m_model.picture();
    m_image->setImage(picture.image);
    if (picture.source == QLatin1String("previewImage") ||
        picture.source == QLatin1String("medium")) {
        m_image->setUpload(*m_model.input().upload);
        m_image->setSmall(true);
        m_image->setInPopoverRow(true);
        m_image->setRegistry(previews);
        m_image->setOpenUrl([this](const QString& link) { Q_EMIT openRequested(link); });
        m_image->setThumbnailPath(
            [](const QString& identifier) { return Thumbnails::mediumPreviewPath(identifier); });
    } else {
        m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    row->addWidget(m_image);

    auto* text = new QVBoxLayout;
    text->setSpacing(condensed ? 0 : 2);
    m_name = new ElidedLabel(m_model.title(), this);
    m_name->setObjectName(QStringLiteral("filename"));
    m_name->setElideMode(Qt::ElideMiddle);
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    text->addWidget(m_name);
    // One line under the name: the subtitle, the progress bar or the connection, in turn.
    auto* second = new QHBoxLayout;
    second->setContentsMargins(0, 0, 0, 0);
    m_subtitle = new ElidedLabel(m_model.subtitle(), this);
    m_subtitle->setObjectName(QStringLiteral("timestamp"));
    m_subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette dim = m_subtitle->palette();
    dim.setColor(QPalette::WindowText, dim.color(QPalette::PlaceholderText));
    m_subtitle->setPalette(dim);
    second->addWidget(m_subtitle, 1);
    // The bar and the connection only where the row can show them.
    const bool moving = m_model.kind() == RecentUploadRowModel::Kind::Running ||
                        m_model.kind() == RecentUploadRowModel::Kind::Queued;
    if (moving) {
        m_progress = new QProgressBar(this);
        m_progress->setObjectName(QStringLiteral("progress"));
        m_progress->setTextVisible(false);
        m_progress->setMaximumHeight(6);
        if (m_model.progressIndeterminate())
            m_progress->setRange(0, 0);
        else
            m_progress->setRange(0, 100);
        m_progress->setValue(int(m_model.progressValue()));
        second->addWidget(m_progress, 1);
    }
    if (!m_model.connectionLabel().isEmpty()) {
        m_connection = new QWidget(this);
        m_connection->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* connection = new QHBoxLayout(m_connection);
        connection->setContentsMargins(0, 0, 0, 0);
        connection->setSpacing(4);
        m_connectionImage = new QLabel(m_connection);
        m_connectionImage->setObjectName(QStringLiteral("connectionImage"));
        if (!m_model.connectionIcon().isEmpty())
            m_connectionImage->setPixmap(
                symbolicons::themedIcon(m_model.connectionIcon()).pixmap(12, 12));
        connection->addWidget(m_connectionImage);
        m_connectionLabel = new ElidedLabel(m_model.connectionLabel(), m_connection);
        m_connectionLabel->setObjectName(QStringLiteral("connectionLabel"));
        m_connectionLabel->setPalette(dim);
        connection->addWidget(m_connectionLabel, 1);
        second->addWidget(m_connection, 1);
    }
    text->addLayout(second);
    row->addLayout(text, 1);

    // The buttons; hidden ones keep their room, so the texts never move.
    m_trailing = new QWidget(this);
    auto* buttons = new QHBoxLayout(m_trailing);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    const QColor tint =
        popoverlook::colour(popoverlook::Colour::popupButtonTintColor, isDark(this));
    m_copy = new PopupMenuButton(m_trailing);
    m_copy->setObjectName(QStringLiteral("cpyButton"));
    m_copy->setText(popovertexts::copy());
    m_copy->setToolTip(popovertexts::copyLink());
    m_copy->setMinimumWidth(44);
    keepRoom(m_copy);
    const QString link = m_model.input().upload ? m_model.input().upload->url : QString();
    m_copy->setEnabled(!link.isEmpty() && !m_model.isSample());
    connect(m_copy, &QToolButton::clicked, this, [this, link] { Q_EMIT copyRequested(link); });
    buttons->addWidget(m_copy);
    m_menu = new PopupMenuButton(m_trailing);
    m_menu->setObjectName(QStringLiteral("menuButton"));
    const QString symbol = m_model.menuSymbol() == QLatin1String("trash")
                               ? QStringLiteral("user-trash-symbolic")
                               : QStringLiteral("view-more-symbolic");
    m_menu->setIcon(symbolicons::themedIcon(symbol));
    m_menu->setIconSize(QSize(m_model.menuSymbolSize(), m_model.menuSymbolSize()));
    m_menu->setToolTip(popovertexts::rowMenu());
    m_menu->setEnabled(!m_model.isSample());
    (void)tint;
    connect(m_menu, &QToolButton::clicked, &m_model, &RecentUploadRowModel::menu);
    connect(&m_model, &RecentUploadRowModel::menuRequested, this,
            [this] { openRowMenu(m_menu->mapToGlobal(QPoint(0, m_menu->height()))); });
    buttons->addWidget(m_menu);
    row->addWidget(m_trailing);

    connect(&m_model, &RecentUploadRowModel::subtitleChanged, this,
            [this] { m_subtitle->setText(m_model.subtitle()); });
    connect(&m_model, &RecentUploadRowModel::progressValueChanged, this, [this] {
        if (m_progress)
            m_progress->setValue(int(m_model.progressValue()));
    });
    connect(&m_model, &RecentUploadRowModel::hoveredChanged, this, &VXRecentUploadView::applyLook);
    applyLook();
}

void VXRecentUploadView::applyLook() {
    const RecentUploadLook look = m_model.look();
    if (m_progress)
        m_progress->setVisible(look.progress);
    if (m_connection)
        m_connection->setVisible(look.connectionLabel);
    m_subtitle->setVisible(look.timestamp && !look.connectionLabel);
    m_copy->setVisible(look.copyButton);
    m_menu->setVisible(look.menuView || look.trashButton);
    keepRoom(m_menu);
    if (QLayout* l = layout()) {
        QMargins margins = l->contentsMargins();
        margins.setRight(look.trailingMargin == 10 ? 10 : 6);
        l->setContentsMargins(margins);
    }
    update();
}

QString VXRecentUploadView::subtitleShown() const {
    return m_subtitle->isVisibleTo(this) ? m_subtitle->text() : QString();
}

void VXRecentUploadView::enterEvent(QEnterEvent*) {
    m_model.setHovered(true);
}

void VXRecentUploadView::leaveEvent(QEvent*) {
    if (!hasFocus())
        m_model.setHovered(false);
}

void VXRecentUploadView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    m_model.setHovered(true);
}

void VXRecentUploadView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    if (!underMouse())
        m_model.setHovered(false);
}

void VXRecentUploadView::keyPressEvent(QKeyEvent* event) {
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey) {
        // The row's "…" menu, under its button (a running or queued row has none).
        const auto kind = m_model.kind();
        if (kind == RecentUploadRowModel::Kind::Finished ||
            kind == RecentUploadRowModel::Kind::Aborted)
            openRowMenu(m_menu->mapToGlobal(QPoint(0, m_menu->height())));
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        if (m_copy->isEnabled())
            m_copy->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void VXRecentUploadView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    if (m_model.mouseDown()) {
        QPointer<VXRecentUploadView> self(this);
        QTimer::singleShot(RecentUploadRowModel::kDragDelayMs, this, [self] {
            if (self && self->m_model.dragStartDue())
                self->startDrag();
        });
    }
}

void VXRecentUploadView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_model.mouseUp();
}

bool VXRecentUploadView::holdsPicture() const {
    return !m_image->image().isNull();
}

void VXRecentUploadView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!m_pictureReleased && m_made.elapsed() > m_releaseDelayMs) {
        m_image->setImage(QImage());
        m_pictureReleased = true;
    }
}

void VXRecentUploadView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_pictureReleased) {
        m_image->setImage(m_model.picture().image);
        m_pictureReleased = false;
    }
}

void VXRecentUploadView::startDrag() {
    const RecentUploadDrag content = m_model.dragContent();
    auto* mime = new QMimeData;
    if (content.kind == RecentUploadDrag::Image) {
        if (!content.image.isNull())
            mime->setImageData(content.image);
        mime->setUrls({QUrl(content.fileUrl)});
    } else if (content.kind == RecentUploadDrag::Text) {
        mime->setText(content.text);
    } else {
        delete mime;
        return;
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(grab());
    m_model.dragEnded();
    drag->exec(Qt::CopyAction);
}

namespace {

// The row menu's entries as menu actions; each runs its row action by name.
void fill(QMenu* menu, const QList<RowMenuItem>& items, RecentUploadRowModel* model) {
    for (const RowMenuItem& item : items) {
        if (item.separator) {
            menu->addSeparator();
            continue;
        }
        if (item.shareServices) {
            // Filled off the main thread, entry by entry, while the menu is open.
            QMenu* sub = menu->addMenu(menus::actionText(item.title));
            const QUrl link =
                model->input().upload ? RowActions::shareLink(model->input().upload->url) : QUrl();
            QPointer<QMenu> target(sub);
            QPointer<RecentUploadRowModel> row(model);
            dispatch::global(dispatch::QoS::Low, [link, target, row] {
                if (link.isEmpty())
                    return;
                for (const ShareService& service : ShareServices::shared()->servicesFor(link))
                    dispatch::main([service, target, row] {
                        if (!target || !row)
                            return;
                        QAction* action = target->addAction(menus::actionText(service.title));
                        QObject::connect(action, &QAction::triggered, row, [row, service] {
                            if (row)
                                row->perform(RowActions::shareAction(service.identifier));
                        });
                    });
            });
            continue;
        }
        if (!item.submenu.isEmpty()) {
            QMenu* sub = menu->addMenu(menus::actionText(item.title));
            sub->setToolTipsVisible(true);
            fill(sub, item.submenu, model);
            continue;
        }
        QAction* action = menu->addAction(menus::actionText(item.title));
        action->setToolTip(item.toolTip);
        action->setEnabled(item.enabled);
        if (!item.action.isEmpty()) {
            const QString name = item.action;
            QObject::connect(action, &QAction::triggered, model,
                             [model, name] { model->perform(name); });
        }
    }
}

} // namespace

void VXRecentUploadView::openRowMenu(const QPoint& globalPos) {
    const QList<RowMenuItem> items = m_model.menuItems();
    if (items.isEmpty())
        return;
    QMenu menu;
    menu.setToolTipsVisible(true);
    fill(&menu, items, &m_model);
    // Opened from the keyboard: its first entry is chosen, so the arrows start there.
    if (!menu.actions().isEmpty() && !underMouse())
        menu.setActiveAction(menu.actions().first());
    menu.exec(globalPos);
}

void VXRecentUploadView::contextMenuEvent(QContextMenuEvent* event) {
    if (m_model.isSample() || !m_model.hasContextMenu())
        return;
    openRowMenu(event->globalPos());
}

void VXRecentUploadView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const bool dark = isDark(this);
    const auto which = m_model.hovered() ? popoverlook::Colour::popupActiveBackgroundColor
                                         : popoverlook::Colour::popupBackgroundColor;
    painter.fillRect(event->rect(), popoverlook::colour(which, dark));
    if (m_model.isSample())
        return;
    const double px = devicePixel(this);
    painter.setPen(QPen(popoverlook::colour(popoverlook::Colour::popupSeparatorColor, dark), px));
    painter.drawLine(QPointF(0, height() - px / 2), QPointF(width(), height() - px / 2));
}

} // namespace sv
