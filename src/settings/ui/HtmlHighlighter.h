#pragma once

// Colours HTML in a text editor: tags and their names, attribute names, quoted values, entities
// and comments (comments may span lines). Colours come from the palette, so dark mode works.

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace sv {

class HtmlHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit HtmlHighlighter(QTextDocument* document, bool dark);

protected:
    void highlightBlock(const QString& text) override;

private:
    QTextCharFormat m_tag;
    QTextCharFormat m_attribute;
    QTextCharFormat m_value;
    QTextCharFormat m_entity;
    QTextCharFormat m_comment;
    QTextCharFormat m_placeholder;
};

} // namespace sv
