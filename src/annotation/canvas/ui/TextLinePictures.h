#pragma once

// Pictures of the lines of a text editor's paragraphs, each drawn once and reused while the line
// shows the same text at the same place in the same look. Qt draws glyphs of 64 device pixels
// and more as outlines, without its glyph cache, and a plain-text editor repaints the whole
// paragraph at each key: without the pictures typing into a long text in large type redraws
// every glyph of it per key.
//
//   pictures.draw(painter, block, offset, clip);   // in the viewport's paintEvent, per block
//   viewport->update(pictures.staleArea(block, offset, shown).toAlignedRect()); // after an edit
//   pictures.clear();                              // when the look changes

#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>

class QPainter;
class QTextBlock;
class QTextLine;

namespace sv {

class TextLinePictures {
public:
    // Qt's glyph cache holds glyphs below this size in device pixels.
    static constexpr double kOutlineGlyphPixels = 64;

    // Draws the lines of `block` (laid out, its layout at `topLeft`) that meet `clip`.
    void draw(QPainter& painter, const QTextBlock& block, const QPointF& topLeft,
              const QRectF& clip);
    // Where the lines of `block` (laid out anew, at `topLeft`) that meet `visible` differ from
    // their pictures: each such line's new place and its picture's old one.
    QRectF staleArea(const QTextBlock& block, const QPointF& topLeft, const QRectF& visible) const;
    // Forgets every picture: the font, the colours or the scale changed.
    void clear() { m_lines.clear(); }

private:
    struct Line {
        QString text;
        QRectF rect; // in the block's layout
        double ratio = 1;
        QImage picture;
        QPointF at; // the picture's top left in the block's layout
    };
    static quint64 key(const QTextBlock& block, int line);
    // Where, in the block's layout, `kept` stops being right for `line` showing `text` now: an
    // edit that leaves the line's start in place leaves its picture's left part right. None when
    // all of it is to be drawn anew.
    static std::optional<double> changedFrom(const Line& kept, const QTextLine& line,
                                             const QString& text, double ratio);

    QHash<quint64, Line> m_lines; // by block number and line
};

} // namespace sv
