#include "history/ui/HistoryRowDelegate.h"

#include "history/ListHistoryTexts.h"
#include "platform/ui/SymbolIcons.h"
#include "store/ConnectionIcons.h"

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
    QString image;  // a bundled image (the connection's)
    QString text;
    QString help;
    QString connectionType; // the connection's kind, when the part is the connection's
};

int textLeft(const QRect& rect, bool hideImages) {
    return rect.left() + kMargin + (hideImages ? 0 : HistoryUploadListModel::kPreviewSize + kPreviewGap);
}

QList<DetailPart> detailParts(const HistoryRowLook& look, QPoint at, const QFontMetrics& fm) {
    QList<DetailPart> parts;
    int x = at.x();
    const int h = std::max(fm.height(), 16);
    const auto add = [&](const QString& symbol, const QString& image, const QString& text, const QString& help) {
        int width = fm.horizontalAdvance(text);
        if (!symbol.isEmpty() || !image.isEmpty())
            width += 16 + 4;
        parts.append({QRect(x, at.y(), width, h), symbol, image, text, help, {}});
        x += width + 8;
    };
    add({}, {}, look.age, {});
    if (!look.connectionName.isEmpty()) {
        add({}, look.connectionIcon.isEmpty() ? listhistorytexts::blankImage() : look.connectionIcon, look.connectionName, {});
        parts.last().connectionType = look.connectionType;
    }
    if (!look.deviceName.isEmpty())
        add(look.deviceSymbol, {}, look.deviceName, look.deviceHelp);
    if (!look.scheduledDate.isEmpty())
        add(QStringLiteral("trash"), {}, look.scheduledDate, look.scheduledHelp);
    return parts;
}

// Where QIcon::paint puts its pixmap: centred in the rectangle.
void drawCentred(QPainter* painter, const QRect& rect, const QPixmap& pixmap) {
    if (pixmap.isNull())
        return;
    const QSize size = pixmap.deviceIndependentSize().toSize();
    painter->drawPixmap(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, rect).topLeft(), pixmap);
}

QPixmap transparentPixmap(QSize size, qreal dpr) {
    QPixmap pixmap(size * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QString colourKey(const QColor& colour) {
    return QString::number(colour.rgba(), 16);
}

// The pixmap cache's keys: the kind of picture, then what it is drawn from.
enum class PixmapKind { Symbol, Connection, Chip };

QString pixmapKey(PixmapKind kind, const QStringList& parts) {
    return QString::number(int(kind)) + QLatin1Char('|') + parts.join(QLatin1Char('|'));
}

} // namespace

QPixmap HistoryRowDelegate::symbolPixmap(const QString& symbol, const QColor& colour, int size, qreal dpr) const {
    const QString key = pixmapKey(PixmapKind::Symbol, {symbol, colourKey(colour), QString::number(size), QString::number(dpr)});
    if (const QPixmap* cached = m_pixmaps.object(key))
        return *cached;
    QPixmap pixmap = symbolicons::templateIcon(symbol, colour, size).pixmap(QSize(size, size), dpr);
    m_pixmaps.insert(key, new QPixmap(pixmap));
    return pixmap;
}

QPixmap HistoryRowDelegate::connectionPixmap(const QString& icon, const QString& type, const QColor& colour,
                                             qreal dpr) const {
    const QString key = pixmapKey(PixmapKind::Connection, {icon, type, colourKey(colour), QString::number(dpr)});
    if (const QPixmap* cached = m_pixmaps.object(key))
        return *cached;
    // A known kind: its provider's mark or the kind's symbol, as the sidebar shows it.
    QPixmap pixmap =
        (type.isEmpty() ? HistoryFilterItem::make(HistoryFilterItem::Connection, {}, {}, icon)->getIcon()
                        : symbolicons::markOrSymbol(connectionicons::providerMark(type),
                                                    connectionicons::typeSymbol(type), colour))
            .pixmap(QSize(16, 16), dpr);
    m_pixmaps.insert(key, new QPixmap(pixmap));
    return pixmap;
}

QPixmap HistoryRowDelegate::chipPixmap(const HistoryTagChip& chip, const QFont& font, int width, int height,
                                       const QColor& fill, const QColor& text, qreal dpr) const {
    const QString key = pixmapKey(PixmapKind::Chip, {chip.symbol, chip.name, font.key(), colourKey(fill), colourKey(text),
                                                   QString::number(width), QString::number(height),
                                                   QString::number(dpr)});
    if (const QPixmap* cached = m_pixmaps.object(key))
        return *cached;
    QPixmap pixmap = transparentPixmap(QSize(width, height), dpr);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setFont(font);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRect(0, 0, width, height), height / 2.0, height / 2.0);
        drawCentred(&p, QRect(8, (height - 12) / 2, 12, 12), symbolPixmap(chip.symbol, text, 12, dpr));
        p.setPen(text);
        p.drawText(QRect(24, 0, width - 24, height), Qt::AlignLeft | Qt::AlignVCenter, chip.name);
    }
    m_pixmaps.insert(key, new QPixmap(pixmap));
    return pixmap;
}

QPixmap HistoryRowDelegate::roundedPreview(qint64 key, const QImage* image, const QColor& fill, qreal dpr) const {
    const qint64 imageKey = image ? image->cacheKey() : 0;
    if (const Preview* cached = m_previews.object(key);
        cached && cached->image == imageKey && cached->fill == fill.rgba() && cached->dpr == dpr)
        return cached->pixmap;
    const int size = HistoryUploadListModel::kPreviewSize;
    const QRectF square(0, 0, size, size);
    QPixmap pixmap = transparentPixmap(QSize(size, size), dpr);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(square, 4, 4);
        p.setClipPath(clip);
        if (image) {
            // Filled: the picture's shorter side spans the square.
            const QSizeF scaled = QSizeF(image->size()).scaled(square.size(), Qt::KeepAspectRatioByExpanding);
            p.drawImage(QRectF(square.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), *image);
        } else {
            p.fillRect(square, fill);
        }
    }
    m_previews.insert(key, new Preview{imageKey, fill.rgba(), dpr, pixmap});
    return pixmap;
}

QString HistoryRowDelegate::elidedName(qint64 key, const QString& name, const QFontMetrics& metrics,
                                       const QFont& font, int width) const {
    const QString fontKey = font.key();
    if (const Elided* cached = m_elided.object(key);
        cached && cached->width == width && cached->name == name && cached->font == fontKey)
        return cached->text;
    QString text = metrics.elidedText(name, Qt::ElideMiddle, width);
    m_elided.insert(key, new Elided{name, fontKey, width, text});
    return text;
}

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

    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    if (!m_hideImages) {
        const QImage* image = look.preview && !look.preview->isNull() ? &*look.preview : nullptr;
        painter->drawPixmap(previewRect(rect).topLeft(),
                            roundedPreview(look.key, image, palette.color(QPalette::AlternateBase), dpr));
    }

    const int left = textLeft(rect, m_hideImages);
    const int right = buttonRect(rect, 0).left() - 8;
    const QFont nameFont = sized(option.font, 13);
    const QFontMetrics nameMetrics(nameFont);
    int y = rect.top() + 6;
    painter->setFont(nameFont);
    painter->setPen(text);
    painter->drawText(QRect(left, y, right - left, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      elidedName(look.key, look.name, nameMetrics, nameFont, right - left));
    y += nameMetrics.height() + 4;

    const QFont detailFont = sized(option.font, 11);
    const QFontMetrics detailMetrics(detailFont);
    painter->setFont(detailFont);
    painter->setPen(secondary);
    painter->save();
    painter->setClipRect(QRect(left, rect.top(), right - left, rect.height()));
    for (const DetailPart& part : detailParts(look, QPoint(left, y), detailMetrics)) {
        int x = part.rect.left();
        if (!part.symbol.isEmpty() || !part.image.isEmpty()) {
            const QPixmap icon = part.image.isEmpty() ? symbolPixmap(part.symbol, secondary, 16, dpr)
                                                      : connectionPixmap(part.image, part.connectionType, secondary, dpr);
            drawCentred(painter, QRect(x, part.rect.top() + (part.rect.height() - 16) / 2, 16, 16), icon);
            x += 20;
        }
        // A part that runs into the buttons ends in an ellipsis where the room ends.
        const int end = std::min(part.rect.right() + 1, right);
        if (x >= end)
            continue;
        const QString shown = part.rect.right() + 1 > right
                                  ? detailMetrics.elidedText(part.text, Qt::ElideRight, end - x)
                                  : part.text;
        painter->drawText(QRect(x, part.rect.top(), end - x, part.rect.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, shown);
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
            painter->drawPixmap(QPoint(x, y), chipPixmap(chip, chipFont, width, chipHeight, chipFill, text, dpr));
            x += width + 6;
        }
    }

    static const QStringList symbols = HistoryUploadListModel::buttonSymbols();
    for (int b = 0; b < HistoryRowLook::kButtons; ++b)
        drawCentred(painter, buttonRect(rect, b), symbolPixmap(symbols.at(b), text, 16, dpr));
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
