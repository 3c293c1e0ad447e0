#include "settings/ui/HtmlHighlighter.h"

#include "settings/landing/HtmlSyntax.h"

#include <QRegularExpression>

namespace sv {

namespace {
QTextCharFormat charFormat(QColor colour, bool bold = false, bool italic = false) {
    QTextCharFormat f;
    f.setForeground(colour);
    if (bold)
        f.setFontWeight(QFont::Bold);
    f.setFontItalic(italic);
    return f;
}
enum State { Plain = 0, InComment = 1 };
} // namespace

HtmlHighlighter::HtmlHighlighter(QTextDocument* document, bool dark)
    : QSyntaxHighlighter(document) {
    m_tag = charFormat(dark ? QColor(0xff, 0x7a, 0xb2) : QColor(0xaa, 0x0d, 0x91), true);
    m_attribute = charFormat(dark ? QColor(0x67, 0xb7, 0xa4) : QColor(0x83, 0x6c, 0x28));
    m_value = charFormat(dark ? QColor(0xfc, 0x6a, 0x5d) : QColor(0xc4, 0x1a, 0x16));
    m_entity = charFormat(dark ? QColor(0xd0, 0xbf, 0x69) : QColor(0x1c, 0x00, 0xcf));
    m_comment = charFormat(dark ? QColor(0x7f, 0x8c, 0x98) : QColor(0x5d, 0x6c, 0x79), false, true);
    m_placeholder = charFormat(dark ? QColor(0x5d, 0xd8, 0xff) : QColor(0x0b, 0x4f, 0x79), true);
}

void HtmlHighlighter::highlightBlock(const QString& text) {
    const QRegularExpression& tag = htmlsyntax::tag();
    const QRegularExpression& attribute = htmlsyntax::attribute();
    const QRegularExpression& value = htmlsyntax::value();
    const QRegularExpression& entity = htmlsyntax::entity();
    const QRegularExpression& placeholder = htmlsyntax::placeholder();

    const auto apply = [&](const QRegularExpression& pattern, const QTextCharFormat& f, int group) {
        for (auto it = pattern.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            setFormat(int(m.capturedStart(group)), int(m.capturedLength(group)), f);
        }
    };
    apply(tag, m_tag, 0);
    apply(attribute, m_attribute, 1);
    apply(value, m_value, 0);
    apply(entity, m_entity, 0);
    apply(placeholder, m_placeholder, 0);

    // Comments last, over everything, continued from the block before.
    setCurrentBlockState(Plain);
    qsizetype start = previousBlockState() == InComment ? 0 : text.indexOf(QLatin1String("<!--"));
    while (start >= 0) {
        const qsizetype end = text.indexOf(QLatin1String("-->"), start);
        if (end < 0) {
            setCurrentBlockState(InComment);
            setFormat(int(start), int(text.size() - start), m_comment);
            break;
        }
        setFormat(int(start), int(end + 3 - start), m_comment);
        start = text.indexOf(QLatin1String("<!--"), end + 3);
    }
}

} // namespace sv
