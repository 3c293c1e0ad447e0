// Host and port of a server text under each colon rule, the bracketed IPv6 form and its odd
// variants, and the port reading shared by the FTP and SSH connections.

#include "transports/HostAndPort.h"

#include <gtest/gtest.h>

using namespace sv;

TEST(HostAndPort, SplitsByTheCallersColonRuleAndFlagsOddBrackets) {
    using Colons = HostAndPort::Colons;
    struct Case {
        const char* text;
        Colons colons;
        const char* host;
        int port;
        bool bracketed, textAfter, unclosed;
    };
    const Case cases[] = {
        {"h", Colons::First, "h", 99, false, false, false},
        {"h:2222", Colons::OnlyOne, "h", 2222, false, false, false},
        {"a:b:2121", Colons::FirstAndLast, "a", 2121, false, false, false},
        {"a:b:2121", Colons::First, "a", 0, false, false, false}, // "b:2121" is no number
        {"a:b:2121", Colons::OnlyOne, "a:b:2121", 99, false, false, false},
        {"h:", Colons::First, "h", 0, false, false, false},
        {"h: +21x", Colons::First, "h", 21, false, false, false},
        {"h:65536", Colons::First, "h", 0, false, false, false},
        {"h:99999999999999999999", Colons::First, "h", 0, false, false, false},
        {"[::1]", Colons::First, "::1", 99, true, false, false},
        {"[::1]:2222", Colons::OnlyOne, "::1", 2222, true, false, false},
        {"[::1]x", Colons::FirstAndLast, "::1", 0, true, true, false},
        {"[::1", Colons::OnlyOne, "[::1", 99, false, false, true},
        {"[::1", Colons::First, "[", 0, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " rule " + std::to_string(int(c.colons)));
        const HostAndPort a = HostAndPort::split(QString::fromLatin1(c.text), 99, c.colons);
        EXPECT_EQ(a.host, QString::fromLatin1(c.host));
        EXPECT_EQ(a.port, c.port);
        EXPECT_EQ(a.bracketed, c.bracketed);
        EXPECT_EQ(a.textAfterBracket, c.textAfter);
        EXPECT_EQ(a.unclosedBracket, c.unclosed);
    }
}
