#pragma once

// The conformance table: one row per connection type the upload dispatch knows, naming what
// stands in for the type's service in the tests, and for each case of the suite either nothing
// (the case runs) or why it does not run here. Rows whose peer has no driver in the suite yet
// give one reason for all their cases.

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace sv::test::conformance {

enum class Case {
    SmallFile,
    LargeFile,
    Link,
    Delete,
    ConnectionTest,
    WrongCredentials,
    ServerError,
    CutConnection,
    AwkwardName,
    NonsenseAnswer,
};

// In the order they run: the link and the deletion take the small file's record.
inline constexpr Case kCases[] = {Case::SmallFile,        Case::Link,        Case::Delete,
                                  Case::LargeFile,        Case::ConnectionTest,
                                  Case::WrongCredentials, Case::ServerError, Case::CutConnection,
                                  Case::AwkwardName,      Case::NonsenseAnswer};

inline const char* caseName(Case c) {
    switch (c) {
    case Case::SmallFile: return "small file";
    case Case::LargeFile: return "over chunk size";
    case Case::Link: return "link answers";
    case Case::Delete: return "delete";
    case Case::ConnectionTest: return "connection test";
    case Case::WrongCredentials: return "wrong credentials";
    case Case::ServerError: return "server error";
    case Case::CutConnection: return "cut connection";
    case Case::AwkwardName: return "spaces, non-ASCII name";
    case Case::NonsenseAnswer: return "nonsense answer";
    }
    return "?";
}

// The case's column heading in the printed table.
inline const char* caseColumn(Case c) {
    switch (c) {
    case Case::SmallFile: return "small";
    case Case::LargeFile: return "chunked";
    case Case::Link: return "link";
    case Case::Delete: return "delete";
    case Case::ConnectionTest: return "test";
    case Case::WrongCredentials: return "creds";
    case Case::ServerError: return "error";
    case Case::CutConnection: return "cut";
    case Case::AwkwardName: return "name";
    case Case::NonsenseAnswer: return "nonsense";
    }
    return "?";
}

// The servers the suite drives; None: the row's stand-in is not wired into the suite yet.
enum class Peer { None, Folder, Sshd, PureFtpd, ModDav, S3rver, Azurite, FakeDropbox, FakeKoofr,
                  FakeKDrive, FakeMicrosoft, FakeGoogleDrive, FakeBox, FakeB2,
                  FakeGoogleCloudStorage, FakeRackspace, FakeBunnyStorage,
                  FakeNextcloud };

struct Skip {
    enum Kind { NotApplicable, NotYetCovered };
    Kind kind = NotApplicable;
    const char* reason = "";
};

struct Row {
    const char* type;
    Peer peer;
    const char* standIn; // the real server or the project's fake of the service's API
    std::map<Case, Skip> skips;
    Skip whole{}; // with Peer::None: why no case runs

    // The case's skip, or none when it runs.
    const Skip* skip(Case c) const {
        if (peer == Peer::None)
            return &whole;
        auto it = skips.find(c);
        return it == skips.end() ? nullptr : &it->second;
    }
    QString reason(Case c) const {
        const Skip* s = skip(c);
        if (!s)
            return {};
        return QString::fromUtf8(s->reason);
    }
};

namespace reasons {
inline constexpr Skip oneRequest{Skip::NotApplicable,
                                 "sends a file in one piece: no chunk size of its own"};
inline constexpr Skip configuredLink{Skip::NotApplicable,
                                     "the link is the web address the user gives; the peer serves "
                                     "no web pages"};
inline constexpr Skip noConnectionTest{Skip::NotApplicable,
                                       "the test-only type has no connection test"};
inline constexpr Skip noCredentials{Skip::NotApplicable, "a folder asks for no credentials"};
inline constexpr Skip noConnection{Skip::NotApplicable, "no connection: the copy stays on this machine"};
inline constexpr Skip noAnswer{Skip::NotApplicable, "no server answers"};
inline constexpr Skip davLink{Skip::NotYetCovered,
                              "the peer serves its folder to its account only (Basic "
                              "authentication), so the link cannot be fetched as a visitor would"};
inline constexpr Skip privateContainer{Skip::NotYetCovered,
                                       "the suite's Azurite container is private (the project's "
                                       "Azure client makes no public containers)"};
inline constexpr Skip providerLink{Skip::NotApplicable,
                                   "the shared link is on the provider's web site, which the fake "
                                   "of its API does not serve"};
inline constexpr Skip signInPage{Skip::NotApplicable,
                                 "the type has no connection test: its page signs in instead"};
inline constexpr Skip noDownloads{Skip::NotYetCovered,
                                  "the link is on the service's download host, which the fake of "
                                  "its API does not serve"};
inline constexpr Skip b2Session{Skip::NotYetCovered,
                                "the B2 client keeps the account's session and upload address "
                                "from the earlier cases, so a relay put in front of the fake is "
                                "not on its way"};
inline constexpr Skip cdnLink{Skip::NotApplicable,
                              "the link is on a CDN host (the container's, the zone's pull "
                              "host), which the fake of the storage API does not serve"};
} // namespace reasons

inline constexpr Skip kFixedHttps{
    Skip::NotYetCovered,
    "its endpoint is the provider's HTTPS host; s3rver speaks plain HTTP on loopback"};
inline constexpr Skip kFakeWithoutStore{
    Skip::NotYetCovered,
    "its fake keeps no store of what it received (the last form or digest at most), so what "
    "lands and what a failure leaves cannot be read back; the fake needs one before the row runs"};

inline constexpr Skip kEnded{Skip::NotApplicable,
                             "an ended kind: every upload ends with its notice, nothing is sent"};

inline std::map<Case, Skip> serverSkips() {
    return {{Case::LargeFile, reasons::oneRequest}, {Case::Link, reasons::configuredLink}};
}

// A drive whose client sends a file in one request and links it on the provider's site.
inline std::map<Case, Skip> driveSkips() {
    return {{Case::LargeFile, reasons::oneRequest}, {Case::Link, reasons::providerLink}};
}


inline const std::vector<Row>& rows() {
    using P = Peer;
    static const std::vector<Row> table = {
        {"local", P::Folder, "a folder in the test's home",
         {{Case::LargeFile, reasons::oneRequest},
          {Case::ConnectionTest, reasons::noConnectionTest},
          {Case::WrongCredentials, reasons::noCredentials},
          {Case::CutConnection, reasons::noConnection},
          {Case::NonsenseAnswer, reasons::noAnswer}}},
        {"sftp", P::Sshd, "OpenSSH sshd", serverSkips()},
        {"scp-new", P::Sshd, "OpenSSH sshd", serverSkips()},
        {"scp", P::Sshd, "OpenSSH sshd", serverSkips()},
        {"ftp", P::PureFtpd, "pure-ftpd", serverSkips()},
        {"webdav", P::ModDav, "Apache mod_dav",
         {{Case::LargeFile, reasons::oneRequest}, {Case::Link, reasons::davLink}}},
        {"customs3", P::S3rver, "s3rver", {}},
        {"minio", P::S3rver, "s3rver", {}},
        {"azure", P::Azurite, "Azurite", {{Case::Link, reasons::privateContainer}}},
        {"s3", P::S3rver, "s3rver", {}},
        {"filebase", P::None, "s3rver", {}, kFixedHttps},
        {"scaleway", P::None, "s3rver", {}, kFixedHttps},
        {"hetzner", P::None, "s3rver", {}, kFixedHttps},
        {"mega", P::None, "s3rver", {}, kFixedHttps},
        {"alibaba", P::None, "s3rver", {}, kFixedHttps},
        {"idrivee2", P::None, "s3rver", {}, kFixedHttps},
        {"linode", P::None, "s3rver", {}, kFixedHttps},
        {"spaces", P::None, "s3rver", {}, kFixedHttps},
        {"contabo", P::None, "s3rver", {}, kFixedHttps},
        {"fastmail", P::None, "Apache mod_dav over TLS", {},
         {Skip::NotYetCovered,
          "Apache answers 405 to the MKCOL of a folder that exists (as RFC 4918 says) where the "
          "Fastmail client takes only 2xx or 409, so every upload after the first fails here; to "
          "be settled against what the service answers"}},
        {"nextcloud", P::FakeNextcloud, "FakeNextcloud", {{Case::Link, reasons::providerLink}}},
        {"b2", P::FakeB2, "FakeB2",
         {{Case::Link, reasons::noDownloads}, {Case::CutConnection, reasons::b2Session}}},
        {"googlecloud", P::FakeGoogleCloudStorage, "FakeGoogleCloudStorage",
         {{Case::LargeFile, reasons::oneRequest}, {Case::Link, reasons::noDownloads}}},
        {"bunny", P::FakeBunnyStorage, "FakeBunnyStorage",
         {{Case::LargeFile, reasons::oneRequest}, {Case::Link, reasons::cdnLink}}},
        {"rackspace", P::FakeRackspace, "FakeRackspace",
         {{Case::LargeFile, reasons::oneRequest}, {Case::Link, reasons::cdnLink}}},
        {"pcloud", P::None, "FakePcloud", {}, kFakeWithoutStore},
        {"koofr", P::FakeKoofr, "FakeKoofr", driveSkips()},
        {"kdrive", P::FakeKDrive, "FakeKDrive", driveSkips()},
        {"zoho", P::None, "FakeZoho", {}, kFakeWithoutStore},
        {"onedrive", P::FakeMicrosoft, "FakeMicrosoft",
         {{Case::Link, reasons::providerLink}, {Case::ConnectionTest, reasons::signInPage}}},
        {"box", P::FakeBox, "FakeBox",
         {{Case::Link, reasons::providerLink}, {Case::ConnectionTest, reasons::signInPage}}},
        {"wetransfer", P::None, "FakeWeTransfer", {}, kFakeWithoutStore},
        {"dropbox", P::FakeDropbox, "FakeDropbox",
         {{Case::Link, reasons::providerLink}, {Case::ConnectionTest, reasons::signInPage}}},
        {"drive2", P::FakeGoogleDrive, "FakeGoogleDrive",
         {{Case::LargeFile, reasons::oneRequest},
          {Case::Link, reasons::providerLink},
          {Case::ConnectionTest, reasons::signInPage}}},
        {"imgbb", P::None, "FakeImageHost", {}, kFakeWithoutStore},
        {"vgy", P::None, "FakeImageHost", {}, kFakeWithoutStore},
        {"lensdump", P::None, "FakeImageHost", {}, kFakeWithoutStore},
        {"imgur", P::None, "FakeImageHost", {}, kFakeWithoutStore},
        {"horizon", P::None, "FakeImageHost", {}, kFakeWithoutStore},
        {"flickr", P::None, "FakeFlickr", {}, kFakeWithoutStore},
        {"api", P::None, "FakeCustomApi", {}, kFakeWithoutStore},
        {"icloud", P::None, "none", {},
         {Skip::NotYetCovered,
          "needs the platform's synced document container, which the suite does not make"}},
        {"svcloud", P::None, "none", {}, kEnded},
        {"drive", P::None, "none", {}, kEnded},
    };
    return table;
}

// The table as text: a line per row with a cell per case ("runs", or "n/a" or "not yet" with
// the number of its reason), then the reasons.
inline QString printedTable() {
    QStringList reasons;
    QString out = QStringLiteral("%1 %2").arg(QStringLiteral("type"), -12).arg(QStringLiteral("stand-in"), -26);
    for (Case c : kCases)
        out += QStringLiteral(" %1").arg(QString::fromLatin1(caseColumn(c)), -10);
    out += QLatin1Char('\n');
    for (const Row& row : rows()) {
        out += QStringLiteral("%1 %2").arg(QString::fromLatin1(row.type), -12)
                   .arg(QString::fromUtf8(row.standIn).left(26), -26);
        for (Case c : kCases) {
            QString cell = QStringLiteral("runs");
            if (const Skip* skip = row.skip(c)) {
                const QString reason = QString::fromUtf8(skip->reason);
                qsizetype n = reasons.indexOf(reason);
                if (n < 0) {
                    reasons << reason;
                    n = reasons.size() - 1;
                }
                cell = QStringLiteral("%1 %2")
                           .arg(skip->kind == Skip::NotApplicable ? QStringLiteral("n/a")
                                                                  : QStringLiteral("not yet"))
                           .arg(n + 1);
            }
            out += QStringLiteral(" %1").arg(cell, -10);
        }
        out += QLatin1Char('\n');
    }
    for (qsizetype i = 0; i < reasons.size(); ++i)
        out += QStringLiteral("%1. %2\n").arg(i + 1).arg(reasons[i]);
    return out;
}

inline const Row* rowFor(const QString& type) {
    for (const Row& row : rows())
        if (QString::fromLatin1(row.type) == type)
            return &row;
    return nullptr;
}

} // namespace sv::test::conformance
