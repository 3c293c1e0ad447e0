#pragma once

// CSS text cut into its tokens as the CSS syntax defines them (escapes decoded in names,
// strings and addresses; comments and white space kept as tokens of their own), each with the
// place in the text it came from. CssSanitizer judges style by them.

#include <QString>
#include <vector>

namespace sv::css {

enum class Kind {
    Whitespace,
    Comment,
    Ident,
    Function, // "name(": its value is the name
    AtKeyword,
    Hash,
    String,
    BadString,
    Url, // an unquoted url(…): its value is the address
    BadUrl,
    Delim,
    Number,
    Percentage,
    Dimension,
    Cdo,
    Cdc,
    Colon,
    Semicolon,
    Comma,
    OpenSquare,
    CloseSquare,
    OpenParen,
    CloseParen,
    OpenCurly,
    CloseCurly,
};

struct Token {
    Kind kind;
    qsizetype begin;
    qsizetype end;
    QString value; // decoded: names, strings and addresses
};

std::vector<Token> tokens(const QString& text);

} // namespace sv::css
