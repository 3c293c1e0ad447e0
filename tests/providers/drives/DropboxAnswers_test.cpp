// The first line of a plain-text 400 from Dropbox, as the alert shows it: cut after 300
// characters, never between the two halves of one outside the basic plane.

#include "providers/drives/DropboxAnswers.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

HttpResponse plain400(const QString& text) {
    HttpResponse response;
    response.status = 400;
    response.body = text.toUtf8();
    response.bodySize = response.body.size();
    return response;
}

} // namespace

TEST(DropboxAnswers, ALongFirstLineIsCutWholeCharactersOnly) {
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
    const struct {
        const char* name;
        QString line;
        QString shown;
    } cases[] = {
        {"short", QStringLiteral("bad argument"), QStringLiteral("bad argument")},
        {"ascii", QString(320, QLatin1Char('a')), QString(300, QLatin1Char('a')) + u'…'},
        {"pair across the cut", QString(299, QLatin1Char('a')) + face + QStringLiteral("bbb"),
         QString(299, QLatin1Char('a')) + u'…'},
        {"pair before the cut", QString(298, QLatin1Char('a')) + face + QStringLiteral("bbb"),
         QString(298, QLatin1Char('a')) + face + u'…'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Error e = dropboxanswers::answerError(plain400(c.line + QStringLiteral("\nmore")));
        EXPECT_EQ(e.domain, kDropboxErrorDomain);
        EXPECT_EQ(e.code, 400);
        EXPECT_EQ(e.message, QStringLiteral("Dropbox refused the request (HTTP 400): ") + c.shown);
        EXPECT_TRUE(e.message.isValidUtf16());
    }
}
