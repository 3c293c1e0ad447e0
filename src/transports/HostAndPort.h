#pragma once

// A connection's server text split into host and port, as the FTP and SSH connections store
// it: "host", "host:port", or an IPv6 address in square brackets with an optional ":port"
// ("[::1]:2222"). Where an unbracketed text has several colons differs per connection type,
// so the caller names the rule; the callers also decide what an odd form means to them.

#include <QString>

namespace sv {

struct HostAndPort {
    // Where an unbracketed text is split.
    enum class Colons {
        First,        // host before the first ":", the port read from the rest
        FirstAndLast, // host before the first ":", port after the last
        OnlyOne,      // only a single ":" splits; with more the whole text is an IPv6 host
    };

    QString host;
    int port = 0;                  // the default when none is named; 0 when it is unusable
    bool bracketed = false;        // the "[address]" form
    bool textAfterBracket = false; // "[address]" followed by something else than ":port"
    bool unclosedBracket = false;  // a "[" without its "]"; the text is split as unbracketed

    static HostAndPort split(const QString& text, int defaultPort, Colons colons);

    // The number at the start of `text` after any blanks (an optional "+"), as a port: 0 when
    // there is none or it lies outside 1…65535.
    static int portValue(const QString& text);
};

} // namespace sv
