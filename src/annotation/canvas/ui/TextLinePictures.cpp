#include "annotation/canvas/ui/TextLinePictures.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <cmath>

namespace sv {

namespace {

// How far a line's ink reaches past its advance box: an outline, italic overhang, an underline.
double inkRoom(const QTextLine& line) {
    return std::ceil(line.height() / 4) + 2;
}

QRectF inkArea(const QTextLine& line) {
    const double room = inkRoom(line);
    return line.naturalTextRect().adjusted(-room, -room, room, room);
}

} // namespace

quint64 TextLinePictures::key(const QTextBlock& block, int line) {
    return (quint64(quint32(block.blockNumber())) << 32) | quint32(line);
}

std::optional<double> TextLinePictures::changedFrom(const Line& kept, const QTextLine& line,
                                                    const QString& text, double ratio) {
    const QRectF now = line.naturalTextRect();
    if (kept.picture.isNull() || kept.ratio != ratio || kept.rect.topLeft() != now.topLeft() ||
        kept.rect.height() != now.height() || text.isRightToLeft() || kept.text.isRightToLeft())
        return std::nullopt;
    qsizetype same = 0;
    while (same < kept.text.size() && same < text.size() && kept.text.at(same) == text.at(same))
        ++same;
    // The last unchanged character may be shaped with the first changed one (a ligature, a
    // kerning pair): it is drawn again too.
    if (same < 2)
        return std::nullopt;
    // On a whole device pixel, where the kept part and the new one meet without a seam.
    const double x = line.cursorToX(line.textStart() + int(same - 1)) - inkRoom(line);
    return std::floor(x * ratio) / ratio;
}

QRectF TextLinePictures::staleArea(const QTextBlock& block, const QPointF& topLeft,
                                   const QRectF& visible) const {
    const QTextLayout* layout = block.layout();
    QRectF area;
    const QString text = block.text();
    const int lines = layout ? layout->lineCount() : 0;
    for (int i = 0; i < lines; ++i) {
        const QTextLine line = layout->lineAt(i);
        const auto kept = m_lines.constFind(key(block, i));
        const bool shown =
            visible.intersects(inkArea(line).translated(topLeft)) ||
            (kept != m_lines.constEnd() &&
             visible.intersects(
                 QRectF(kept->at, kept->picture.deviceIndependentSize()).translated(topLeft)));
        if (!shown)
            continue;
        const QString now = text.mid(line.textStart(), line.textLength());
        const bool same = kept != m_lines.constEnd() && !kept->picture.isNull() &&
                          kept->rect == line.naturalTextRect() && kept->text == now;
        if (same)
            continue;
        QRectF changed = inkArea(line);
        if (kept != m_lines.constEnd() && !kept->picture.isNull())
            changed |= QRectF(kept->at, kept->picture.deviceIndependentSize());
        if (kept != m_lines.constEnd())
            if (const std::optional<double> from = changedFrom(*kept, line, now, kept->ratio))
                changed.setLeft(std::max(changed.left(), *from));
        area |= changed.translated(topLeft);
    }
    // Lines a shorter text no longer has.
    for (int i = lines;; ++i) {
        const auto kept = m_lines.constFind(key(block, i));
        if (kept == m_lines.constEnd())
            break;
        area |= QRectF(kept->at, kept->picture.deviceIndependentSize()).translated(topLeft);
    }
    return area.intersected(visible);
}

void TextLinePictures::draw(QPainter& painter, const QTextBlock& block, const QPointF& topLeft,
                            const QRectF& clip) {
    const QTextLayout* layout = block.layout();
    if (!layout)
        return;
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QString text = block.text();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const QRectF area = inkArea(line);
        if (!clip.intersects(area.translated(topLeft)))
            continue;
        Line& kept = m_lines[key(block, i)];
        const QString shown = text.mid(line.textStart(), line.textLength());
        if (kept.picture.isNull() || kept.text != shown || kept.rect != line.naturalTextRect() ||
            kept.ratio != ratio) {
            QImage picture((area.size() * ratio).toSize().expandedTo(QSize(1, 1)),
                           QImage::Format_ARGB32_Premultiplied);
            picture.setDevicePixelRatio(ratio);
            picture.fill(Qt::transparent);
            QPainter lines(&picture);
            lines.setRenderHints(painter.renderHints());
            lines.setPen(painter.pen());
            lines.translate(-area.topLeft());
            if (const std::optional<double> from = changedFrom(kept, line, shown, ratio)) {
                // The unchanged start as it was; only the rest drawn anew.
                lines.setCompositionMode(QPainter::CompositionMode_Source);
                lines.drawImage(kept.at, kept.picture);
                QRectF rest = area;
                rest.setLeft(*from);
                lines.fillRect(rest, Qt::transparent);
                lines.setCompositionMode(QPainter::CompositionMode_SourceOver);
                lines.setClipRect(rest);
            }
            line.draw(&lines, QPointF(0, 0));
            lines.end();
            kept = Line{shown, line.naturalTextRect(), ratio, std::move(picture), area.topLeft()};
        }
        painter.drawImage(topLeft + kept.at, kept.picture);
    }
    // Lines past the block's end, left by a shorter text, are pictures of nothing.
    for (int i = layout->lineCount(); m_lines.remove(key(block, i)); ++i) {
    }
}

} // namespace sv
