#pragma once

// How big a text is when laid out: the size of its bounding rectangle for a box of a given width
// and unlimited height, lines laid out from the top of the box with the font's leading and
// wrapped at word boundaries. The text measuring of the canvas asks through this interface, so
// tests can answer with fixed bounds.

#include <QFont>
#include <QSizeF>
#include <QString>

namespace sv {

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual QSizeF boundingSize(const QString& text, const QFont& font, double wrapWidth) const = 0;
};

// Qt's font metrics with the installed fonts (through fontconfig); metrics are cached per font.
// Needs a QGuiApplication.
class QtTextMeasurer : public TextMeasurer {
public:
    QSizeF boundingSize(const QString& text, const QFont& font, double wrapWidth) const override;
    static const QtTextMeasurer& shared();
};

// The same bounds for every text and width.
class FixedTextMeasurer : public TextMeasurer {
public:
    explicit FixedTextMeasurer(QSizeF bounds)
        : m_bounds(bounds) {}
    QSizeF boundingSize(const QString&, const QFont&, double) const override { return m_bounds; }

private:
    QSizeF m_bounds;
};

} // namespace sv
