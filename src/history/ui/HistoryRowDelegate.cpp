#include "history/ui/HistoryRowDelegate.h"

#include "platform/ui/SymbolIcons.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace sv {
namespace {

constexpr int kMargin = 8;
constexpr int kPreviewGap = 12;
constexpr int kButtonSize = 16;
constexpr int kButtonStep = 24;
constexpr int kTrailing = 10;

QFont sized(const QFont& base, int pixels) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(false);
    return font;
}

// One part of the details line: where it lies, what it shows and its help text.
struct DetailPart {
    QRect rect;
    QString symbol; // theme symbol
    QIcon image;    // a bundled image (the connection's)
    QString text;
    QString help;
};

int textLeft(const QRect& rect, bool hideImages) {
    return rect.left() + kMargin + (hideImages ? 0 : HistoryUploadListModel::kPreviewSize + kPreviewGap);
}

QList<DetailPart> detailParts(const HistoryRowLook& look, QPoint at, const QFontMetrics& fm) {
    QList<DetailPart> parts;
    int x = at.x();
    const int h = std::max(fm.height(), 16);
    const auto add = [&](const QString& symbol, const QIcon& image, const QString& text, const QString& help) {
        int width = fm.horizontalAdvance(text);
        if (!symbol.isEmpty() || !image.isNull())
            width += 16 + 4;
        parts.append({QRect(x, at.y(), width, h), symbol, image, text, help});
        x += width + 8;
    };
    add({}, {}, look.age, {});
    if (!look.connectionName.isEmpty())
        add({}, HistoryFilterItem::make(HistoryFilterItem::Connection, {}, {}, look.connectionIcon)->getIcon(),
            look.connectionName, {});
    if (!look.deviceName.isEmpty())
        add(look.deviceSymbol, {}, look.deviceName, look.deviceHelp);
    if (!look.scheduledDate.isEmpty())
        add(QStringLiteral("trash"), {}, look.scheduledDate, look.scheduledHelp);
    return parts;
}

} // namespace

HistoryRowDelegate::HistoryRowDelegate(HistoryUploadListModel* model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model) {}

QRect HistoryRowDelegate::previewRect(const QRect& rect) {
    const int size = HistoryUploadListModel::kPreviewSize;
    return QRect(rect.left() + kMargin, rect.top() + (std::min(rect.height(), 50) - size) / 2, size, size);
}

QRect HistoryRowDelegate::buttonRect(const QRect& rect, int button) {
    const int right = rect.right() - kTrailing - kButtonSize;
    const int x = right - (HistoryRowLook::kButtons - 1 - button) * kButtonStep;
    return QRect(x, rect.top() + (rect.height() - kButtonSize) / 2, kButtonSize, kButtonSize);
}

int HistoryRowDelegate::buttonAt(const QRect& rect, const QPoint& point) {
    for (int b = 0; b < HistoryRowLook::kButtons; ++b)
        if (buttonRect(rect, b).adjusted(-4, -4, 4, 4).contains(point))
            return b;
    return -1;
}

QSize HistoryRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Asked once for every row when the list is placed: straight from the model, which knows it
    // without reading the row.
    if (index.model() == m_model)
        return QSize(option.rect.width(), m_model->rowHeight(index.row()));
    const QSize hint = index.data(Qt::SizeHintRole).toSize();
    return QSize(option.rect.width(), hint.height() > 0 ? hint.height() : HistoryUploadListModel::kRowHeight);
}

void HistoryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The selection and hover background only.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

    const HistoryRowLook look = m_model->look(index.row());
    const QRect rect = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    const QColor text = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    QColor secondary = text;
    secondary.setAlphaF(0.65f);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);

    if (!m_hideImages) {
        const QRect preview = previewRect(rect);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(preview), 4, 4);
        painter->save();
        painter->setClipPath(clip);
        if (look.preview && !look.preview->isNull()) {
            // Filled: the picture's shorter side spans the square.
            const QImage& image = *look.preview;
            const QSizeF scaled = QSizeF(image.size()).scaled(QSizeF(preview.size()), Qt::KeepAspectRatioByExpanding);
            const QRectF target(QPointF(preview.center()) - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
            painter->drawImage(target, image);
        } else {
            painter->fillRect(preview, palette.color(QPalette::AlternateBase));
        }
        painter->restore();
    }

    const int left = textLeft(rect, m_hideImages);
    const int right = buttonRect(rect, 0).left() - 8;
    const QFont nameFont = sized(option.font, 13);
    const QFontMetrics nameMetrics(nameFont);
    int y = rect.top() + 6;
    painter->setFont(nameFont);
    painter->setPen(text);
    painter->drawText(QRect(left, y, right - left, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(look.name, Qt::ElideMiddle, right - left));
    y += nameMetrics.height() + 4;

    const QFont detailFont = sized(option.font, 11);
    const QFontMetrics detailMetrics(detailFont);
    painter->setFont(detailFont);
    painter->setPen(secondary);
    painter->save();
    painter->setClipRect(QRect(left, rect.top(), right - left, rect.height()));
    for (const DetailPart& part : detailParts(look, QPoint(left, y), detailMetrics)) {
        int x = part.rect.left();
        if (!part.symbol.isEmpty() || !part.image.isNull()) {
            const QIcon icon = part.image.isNull() ? symbolicons::templateIcon(part.symbol, secondary) : part.image;
            icon.paint(painter, QRect(x, part.rect.top() + (part.rect.height() - 16) / 2, 16, 16));
            x += 20;
        }
        painter->drawText(QRect(x, part.rect.top(), part.rect.right() - x + 1, part.rect.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, part.text);
    }
    painter->restore();
    y += std::max(detailMetrics.height(), 16) + 4;

    if (!look.tags.isEmpty()) {
        const QFont chipFont = sized(option.font, 10);
        const QFontMetrics chipMetrics(chipFont);
        painter->setFont(chipFont);
        int x = left;
        const int chipHeight = std::max(chipMetrics.height(), 12) + 8;
        QColor chipFill = palette.color(QPalette::Highlight);
        chipFill.setAlphaF(selected ? 0.45f : 0.25f);
        for (const HistoryTagChip& chip : look.tags) {
            const int width = 8 + 12 + 4 + chipMetrics.horizontalAdvance(chip.name) + 8;
            if (x + width > right)
                break;
            const QRect chipRect(x, y, width, chipHeight);
            painter->setPen(Qt::NoPen);
            painter->setBrush(chipFill);
            painter->drawRoundedRect(chipRect, chipHeight / 2.0, chipHeight / 2.0);
            symbolicons::templateIcon(chip.symbol, text, 12)
                .paint(painter, QRect(x + 8, y + (chipHeight - 12) / 2, 12, 12));
            painter->setPen(text);
            painter->drawText(QRect(x + 24, y, width - 24, chipHeight), Qt::AlignLeft | Qt::AlignVCenter, chip.name);
            x += width + 6;
        }
    }

    const QStringList symbols = HistoryUploadListModel::buttonSymbols();
    for (int b = 0; b < HistoryRowLook::kButtons; ++b)
        symbolicons::templateIcon(symbols.at(b), text).paint(painter, buttonRect(rect, b));
    painter->restore();
}

QString HistoryRowDelegate::detailsHelpAt(const HistoryRowLook& look, const QRect& rect, const QPoint& point,
                                          const QFont& font) const {
    const QFontMetrics nameMetrics(sized(font, 13));
    const QFontMetrics detailMetrics(sized(font, 11));
    const QPoint at(textLeft(rect, m_hideImages), rect.top() + 6 + nameMetrics.height() + 4);
    for (const DetailPart& part : detailParts(look, at, detailMetrics))
        if (part.rect.contains(point))
            return part.help;
    return {};
}

bool HistoryRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    if (!event || event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QString help;
    const int button = buttonAt(option.rect, event->pos());
    if (button >= 0)
        help = HistoryUploadListModel::buttonHelps().at(button);
    else
        help = detailsHelpAt(m_model->look(index.row()), option.rect, event->pos(), option.font);
    if (help.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), help, view);
    return true;
}

} // namespace sv
