#pragma once

// The string literals of a C++ source, for the tests that read the project's own sources.

#include <QList>
#include <QString>

namespace sv::test {

struct Literal {
    int line;
    QString text;
};

// Every string literal of a C++ source with its line, comments skipped. A raw literal is read
// whole; an ordinary one keeps its escapes as written.
QList<Literal> literals(const QString& source);

} // namespace sv::test
