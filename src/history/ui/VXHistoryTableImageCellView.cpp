#include "history/ui/VXHistoryTableImageCellView.h"

#include "history/HistoryFilterItem.h"
#include "history/ListHistoryTexts.h"
#include "platform/SymbolNames.h"
#include "platform/ui/SymbolIcons.h"
#include "store/ConnectionIcons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace sv {
namespace {

constexpr int kMargin = 8;
constexpr int kGap = 10;
constexpr int kButton = 18;
constexpr int kButtonStep = 28;

QFont sized(const QFont& base, int pixels, bool bold) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

VXHistoryTableImageCellView::VXHistoryTableImageCellView(ListHistoryRowsModel* model,
                                                         QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model) {}

QRect VXHistoryTableImageCellView::previewRect(const QRect& row) {
    const int side = ListHistoryRowsModel::kPreviewSize;
    return {row.left() + kMargin, row.top() + (row.height() - side) / 2, side, side};
}

QRect VXHistoryTableImageCellView::menuRect(const QRect& row) {
    return {row.right() - kMargin - kButton, row.top() + (row.height() - kButton) / 2, kButton,
            kButton};
}

QRect VXHistoryTableImageCellView::deleteRect(const QRect& row) {
    return menuRect(row).translated(-kButtonStep, 0);
}

VXHistoryTableImageCellView::Part
VXHistoryTableImageCellView::partAt(const QRect& row, const QPoint& point, bool deleteVisible) {
    if (menuRect(row).adjusted(-4, -4, 4, 4).contains(point))
        return Part::Menu;
    if (deleteVisible && deleteRect(row).adjusted(-4, -4, 4, 4).contains(point))
        return Part::Delete;
    if (previewRect(row).contains(point))
        return Part::Preview;
    return Part::None;
}

QSize VXHistoryTableImageCellView::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {300, ListHistoryRowsModel::kRowHeight};
}

void VXHistoryTableImageCellView::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

    const ListHistoryRowLook look = m_model->look(index.row());
    const QRect rect = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    const QColor text = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    QColor secondary = text;
    secondary.setAlphaF(0.65f);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);

    const QRect preview = previewRect(rect);
    const QImage picture = m_model->preview(index.row());
    {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(preview), 4, 4);
        painter->save();
        painter->setClipPath(clip);
        if (!picture.isNull()) {
            const QSizeF scaled =
                QSizeF(picture.size())
                    .scaled(QSizeF(preview.size()), Qt::KeepAspectRatioByExpanding);
            painter->drawImage(
                QRectF(QPointF(preview.center()) - QPointF(scaled.width() / 2, scaled.height() / 2),
                       scaled),
                picture);
        } else {
            painter->fillRect(preview, palette.color(QPalette::AlternateBase));
        }
        painter->restore();
    }

    const int left = preview.right() + kGap;
    const int right = (look.deleteVisible ? deleteRect(rect) : menuRect(rect)).left() - kGap;
    const QFont nameFont = sized(option.font, 13, true);
    const QFontMetrics nameMetrics(nameFont);
    const QFont detailFont = sized(option.font, 11, false);
    const QFontMetrics detailMetrics(detailFont);
    const int block = nameMetrics.height() + 4 + std::max(detailMetrics.height(), 16);
    int y = rect.top() + (rect.height() - block) / 2;
    painter->setFont(nameFont);
    painter->setPen(text);
    painter->drawText(QRect(left, y, right - left, nameMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(look.filename, Qt::ElideMiddle, right - left));
    y += nameMetrics.height() + 4;

    // The date, then the connection's icon and name.
    painter->setFont(detailFont);
    painter->setPen(secondary);
    const int lineHeight = std::max(detailMetrics.height(), 16);
    const int dateWidth = std::min(detailMetrics.horizontalAdvance(look.date), (right - left) / 2);
    painter->drawText(QRect(left, y, dateWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      detailMetrics.elidedText(look.date, Qt::ElideRight, dateWidth));
    int x = left + dateWidth + 12;
    // A known connection: its provider's mark or its kind's symbol.
    const QIcon icon =
        look.connectionIcon == listhistorytexts::failedUploadImage()
            ? HistoryFilterItem::make(HistoryFilterItem::Connection, {}, {}, look.connectionIcon)->getIcon()
            : symbolicons::markOrSymbol(connectionicons::providerMark(look.connectionType),
                                        connectionicons::typeSymbol(look.connectionType), secondary);
    if (x + 16 < right) {
        icon.paint(painter, QRect(x, y + (lineHeight - 16) / 2, 16, 16));
        x += 20;
        painter->drawText(
            QRect(x, y, std::max(0, right - x), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
            detailMetrics.elidedText(look.connectionName, Qt::ElideRight, std::max(0, right - x)));
    }

    if (look.deleteVisible)
        symbolicons::templateIcon(QStringLiteral("trash"), secondary, kButton)
            .paint(painter, deleteRect(rect));
    symbolicons::templateIcon(symbols::ellipsisCircle, secondary, kButton)
        .paint(painter, menuRect(rect));

    // The separator: one device pixel.
    const qreal pixel =
        1.0 /
        std::max<qreal>(1.0, painter->device() ? painter->device()->devicePixelRatioF() : 1.0);
    QColor line = palette.color(QPalette::Text);
    line.setAlphaF(0.12f);
    painter->fillRect(
        QRectF(rect.left() + kMargin, rect.bottom() + 1 - pixel, rect.width() - 2 * kMargin, pixel),
        line);
    painter->restore();
}

} // namespace sv
