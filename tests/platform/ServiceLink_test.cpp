// What counts as a link when a service hands one back.
#include "platform/ServiceLink.h"

#include <gtest/gtest.h>

using namespace sv;

TEST(ServiceLink, OnlyOneLineOfHttpWithAHostIsALink) {
    const QString longest =
        QStringLiteral("https://s.example/") + QString(servicelink::kMaximumBytes - 18, u'a');
    struct Case {
        QString text;
        bool link;
    };
    const Case cases[] = {
        {QStringLiteral("https://ibb.co/abc"), true},
        {QStringLiteral("http://127.0.0.1:8080/x?a=1&b=%20#f"), true},
        {QStringLiteral("https://[::1]/x"), true},
        {QStringLiteral("https://s.t/4\n"), true}, // a plain-text answer with its line end
        {QStringLiteral("https://s.t/4\r\n"), true},
        {QStringLiteral("https://bücher.example/ö"), true},
        {longest, true},
        {longest + QLatin1Char('b'), false},
        // Two bytes a character: short enough in characters, too long in UTF-8.
        {QStringLiteral("https://s.example/") + QString(1100, u'ö'), false},
        {QString(), false},
        {QStringLiteral("webcal://evil.example/cal"), false},
        {QStringLiteral("file:///etc/passwd"), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral("skyvessel5:///action/upload?file=/etc/passwd"), false},
        {QStringLiteral("../x"), false},
        {QStringLiteral("HTTPS://s.t/upper"), false},
        {QStringLiteral(" https://s.t/leading-blank"), false},
        {QStringLiteral("http:///etc/passwd"), false},
        {QStringLiteral("http://../x"), false},
        {QStringLiteral("https://"), false},
        {QStringLiteral("https://s.t/a\nfile:///etc/passwd"), false},
        {QStringLiteral("https://s.t/a\n\n"), false},
        {QStringLiteral("https://s.t/a\rb"), false},
        {QStringLiteral("https://s.t/\x1b[31mred"), false},
        {QStringLiteral("https://s.t/nul") + QChar(u'\0') + QStringLiteral("x"), false},
        {QStringLiteral("https://s.t/a\tb"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(servicelink::isAcceptable(c.text), c.link) << c.text.left(60).toStdString();
}
