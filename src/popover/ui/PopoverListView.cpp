#include "popover/ui/PopoverListView.h"

#include "popover/PopoverListModel.h"
#include "popover/PopoverLook.h"
#include "popover/PopoverTexts.h"
#include "popover/ui/PopupMenuButton.h"
#include "popover/ui/VXRecentUploadView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace sv {

namespace {

bool isDark(const QWidget* widget) {
    return widget->palette().color(QPalette::Window).lightness() < 128;
}

// Filled with the popover's background.
class ListBackground : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(
            event->rect(),
            popoverlook::colour(popoverlook::Colour::popupBackgroundColor, isDark(this)));
    }
};

} // namespace

MoreUploadsInHistoryView::MoreUploadsInHistoryView(MoreUploadsInHistoryModel& model,
                                                   QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("moreUploadsInHistory"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 10, 4);
    auto* button = new PopupMenuButton(this);
    button->setObjectName(QStringLiteral("button"));
    button->setText(model.buttonTitle());
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 16);
    connect(button, &QToolButton::clicked, &model, &MoreUploadsInHistoryModel::openHistoryWindow);
    row->addWidget(button);
    row->addStretch(1);
    auto* number = new QComboBox(this);
    number->setObjectName(QStringLiteral("numberOfUploadsInHistory"));
    number->addItems(model.entries());
    number->setCurrentIndex(model.entry());
    number->setToolTip(model.toolTip());
    connect(number, &QComboBox::activated, &model,
            &MoreUploadsInHistoryModel::saveNumberOfUploadsInHistory);
    connect(&model, &MoreUploadsInHistoryModel::entryChanged, number,
            [number, &model] { number->setCurrentIndex(model.entry()); });
    row->addWidget(number);
}

PopoverListView::PopoverListView(PopoverListModel& model, PreviewPopoverRegistry* previews,
                                 QWidget* parent)
    : QScrollArea(parent)
    , m_model(model)
    , m_previews(previews) {
    setObjectName(QStringLiteral("recentUploadsView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    // The list is as wide as its rows; the scroll bar draws over them.
    setFixedWidth(PopoverListModel::kWidth);
    // The list's own height: the rows are laid out for it.
    setFixedHeight(kViewportHeight);
    m_model.setViewportHeight(kViewportHeight);
    connect(&m_model, &PopoverListModel::listRebuilt, this, [this] {
        delete m_pending;
        m_pending = nullptr;
        if (!m_model.emptyState().isEmpty()) {
            // The empty view goes in at once.
            setWidget(buildEmptyView());
            return;
        }
        m_pending = buildDocument();
    });
    connect(&m_model, &PopoverListModel::installRequested, this, &PopoverListView::installNow);
}

int PopoverListView::visibleBottomY() const {
    const QWidget* doc = widget();
    if (!doc)
        return 0;
    return std::max(0, doc->height() - verticalScrollBar()->value() - viewport()->height());
}

void PopoverListView::fitHeight(int height) {
    const int fitted = std::clamp(height, kLeastViewportHeight, kViewportHeight);
    if (fitted == m_model.viewportHeight())
        return;
    setFixedHeight(fitted);
    // The views around the list are as tall as it is at once, not once their layouts' next
    // turn comes: the window is sized and placed from them now.
    for (QWidget* w = parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        w->updateGeometry();
    m_model.setViewportHeight(fitted);
    // Rows laid out for the old height may now need the scroll bar beside them.
    if (!m_pending && widget() && m_model.emptyState().isEmpty()) {
        m_pending = buildDocument();
        installNow();
    }
}

void PopoverListView::installNow(bool scrollToBottom) {
    if (!m_pending)
        return;
    const int y0 = visibleBottomY();
    QWidget* doc = m_pending;
    m_pending = nullptr;
    setWidget(doc);
    doc->show();
    const int target = scrollToBottom ? 0 : m_model.scrollPosition(double(y0));
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(
        std::clamp(doc->height() - viewport()->height() - target, bar->minimum(), bar->maximum()));
}

QWidget* PopoverListView::buildDocument() {
    auto* doc = new ListBackground;
    doc->setObjectName(QStringLiteral("documentView"));
    const int height = m_model.documentHeight();
    // As wide as the list less its scroll bar when the rows need one, so no row runs under it.
    const int width = height > m_model.viewportHeight()
                          ? PopoverListModel::kWidth - verticalScrollBar()->sizeHint().width()
                          : PopoverListModel::kWidth;
    doc->resize(width, height);
    for (const PopoverListEntry& entry : m_model.entries()) {
        QWidget* view = nullptr;
        if (entry.kind == PopoverListEntry::Footer) {
            view = new MoreUploadsInHistoryView(m_model.footer(), doc);
        } else {
            auto* row = new VXRecentUploadView(*entry.row, m_previews, doc);
            connect(row, &VXRecentUploadView::copyRequested, this, &PopoverListView::copyRequested);
            connect(row, &VXRecentUploadView::openRequested, this, &PopoverListView::openRequested);
            view = row;
        }
        // Bottom-up to top-down.
        view->setGeometry(entry.frame.x(), height - entry.frame.y() - entry.frame.height(),
                          entry.frame.width() - (PopoverListModel::kWidth - width),
                          entry.frame.height());
    }
    return doc;
}

QWidget* PopoverListView::buildEmptyView() {
    auto* view = new ListBackground;
    const QString state = m_model.emptyState();
    view->setObjectName(state);
    view->resize(PopoverListModel::kWidth,
                 std::max(m_model.viewportHeight(), viewport()->height()));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch(1);
    auto addText = [&](const QString& text, bool bold) {
        auto* label = new QLabel(text, view);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        if (bold) {
            QFont font = label->font();
            font.setBold(true);
            font.setPointSizeF(font.pointSizeF() * 1.15);
            label->setFont(font);
        }
        column->addWidget(label);
        return label;
    };
    auto addButton = [&](const QString& name, const QString& title,
                         void (PopoverListModel::*action)()) {
        auto* button = new QPushButton(title, view);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, &m_model, action);
        column->addWidget(button, 0, Qt::AlignHCenter);
        return button;
    };
    if (state == popoverempty::import3View) {
        addText(popovertexts::olderPreferencesText(), false);
        addButton(QStringLiteral("importAction"), popovertexts::importOlderPreferences(),
                  &PopoverListModel::importOlderPreferences);
    } else if (state == popoverempty::noUploadsView2) {
        addText(popovertexts::noUploadsTitle(), true);
        addText(popovertexts::noUploadsText(), false);
        addButton(QStringLiteral("openUserGuide"), popovertexts::userGuide(),
                  &PopoverListModel::openUserGuide);
    } else {
        addText(popovertexts::noUploadsTitle(), true);
        addText(popovertexts::noConnectionText(), false);
        addButton(QStringLiteral("openConnectionPreferences"), popovertexts::addConnection(),
                  &PopoverListModel::openConnectionPreferences);
    }
    column->addStretch(1);
    return view;
}

} // namespace sv
