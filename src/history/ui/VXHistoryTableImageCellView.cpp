#include "history/ui/VXHistoryTableImageCellView.h"

#include "history/HistoryDateFormat.h"
#include "history/HistoryFilterItem.h"
#include "history/ListHistoryTexts.h"
#include "platform/SymbolNames.h"
#include "platform/ui/SymbolIcons.h"
#include "store/ConnectionIcons.h"

#include <QApplication>
#include <QHash>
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

struct TextLines {
    QFont nameFont, detailFont;
    int left = 0, right = 0, nameTop = 0, detailTop = 0, nameHeight = 0, detailHeight = 0;
};

// Where a row's file name and details line lie, and their fonts.
TextLines textLines(const QRect& row, const QFont& base, bool deleteVisible) {
    TextLines lines;
    lines.nameFont = sized(base, 13, true);
    lines.detailFont = VXHistoryTableImageCellView::detailFont(base);
    const QFontMetrics nameMetrics(lines.nameFont);
    const QFontMetrics detailMetrics(lines.detailFont);
    lines.left = VXHistoryTableImageCellView::previewRect(row).right() + kGap;
    lines.right = (deleteVisible ? VXHistoryTableImageCellView::deleteRect(row)
                                 : VXHistoryTableImageCellView::menuRect(row))
                      .left() -
                  kGap;
    lines.nameHeight = nameMetrics.height();
    lines.detailHeight = std::max(detailMetrics.height(), 16);
    const int block = lines.nameHeight + 4 + lines.detailHeight;
    lines.nameTop = row.top() + (row.height() - block) / 2;
    lines.detailTop = lines.nameTop + lines.nameHeight + 4;
    return lines;
}

} // namespace

int VXHistoryTableImageCellView::dateColumnWidth(const QFont& font) {
    // Measured once per font: the rows' dates beyond two days are the date and time as windows
    // show them in the user's locale.
    static QHash<QString, int> widths;
    const QString key = font.key();
    if (const auto it = widths.constFind(key); it != widths.constEnd())
        return *it;
    static const QStringList samples = HistoryDateFormat::wideSamples();
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& sample : samples)
        widest = std::max(widest, metrics.horizontalAdvance(sample));
    widths.insert(key, widest);
    return widest;
}

QRect VXHistoryTableImageCellView::dateRect(const QRect& row, const QFont& font,
                                            const ListHistoryRowLook& look) {
    const TextLines lines = textLines(row, font, look.deleteVisible);
    const int wanted = std::max(dateColumnWidth(lines.detailFont),
                                QFontMetrics(lines.detailFont).horizontalAdvance(look.date));
    return {lines.left, lines.detailTop, std::max(0, std::min(wanted, lines.right - lines.left)),
            lines.detailHeight};
}

QFont VXHistoryTableImageCellView::detailFont(const QFont& font) {
    return sized(font, 11, false);
}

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

    const TextLines lines = textLines(rect, option.font, look.deleteVisible);
    const int left = lines.left;
    const int right = lines.right;
    const QFontMetrics nameMetrics(lines.nameFont);
    const QFontMetrics detailMetrics(lines.detailFont);
    painter->setFont(lines.nameFont);
    painter->setPen(text);
    painter->drawText(QRect(left, lines.nameTop, right - left, lines.nameHeight),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(look.filename, Qt::ElideMiddle, right - left));

    // The date in a column wide enough for every date, then the connection's icon and name
    // (which give way first when the row is narrow).
    painter->setFont(lines.detailFont);
    painter->setPen(secondary);
    const int y = lines.detailTop;
    const int lineHeight = lines.detailHeight;
    const QRect date = dateRect(rect, option.font, look);
    painter->drawText(date, Qt::AlignLeft | Qt::AlignVCenter,
                      detailMetrics.elidedText(look.date, Qt::ElideRight, date.width()));
    int x = date.right() + 1 + 12;
    // A known connection: its provider's mark or its kind's symbol.
    const QIcon icon =
        look.connectionIcon == listhistorytexts::failedUploadImage()
            ? HistoryFilterItem::make(HistoryFilterItem::Connection, {}, {}, look.connectionIcon)
                  ->getIcon()
            : symbolicons::markOrSymbol(connectionicons::providerMark(look.connectionType),
                                        connectionicons::typeSymbol(look.connectionType),
                                        secondary);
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
