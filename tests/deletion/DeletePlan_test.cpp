// The delete dispatch as a table: for each upload type, with and without a landing page, the
// operations and targets it plans, and the alerts that end a deletion instead.

#include "deletion/DeletePlan.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

const QString kKey = QStringLiteral("K1");

Dict connections(const Dict& extra = {}) {
    Dict record{{QStringLiteral("key"), kKey}, {QStringLiteral("name"), QStringLiteral("Mine")}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        record.insert(it.key(), it.value());
    return {{kKey, record}};
}

Upload record(const QString& type, const QString& uploadedTo, const QString& page = {}) {
    Upload u;
    u.identifier = QStringLiteral("id1");
    u.originalFilename = QStringLiteral("a.png");
    u.uploadType = type;
    u.uploadedTo = uploadedTo;
    u.landingPageFolder = page;
    u.connectionKey = kKey;
    return u;
}

QString steps(const DeletePlan& plan) {
    QStringList out;
    for (const DeleteStep& s : plan.steps)
        out << s.operation.section(QLatin1Char(':'), 0, 0) + QLatin1Char(' ') + s.target +
                   (s.name.isEmpty() ? QString() : QLatin1Char(',') + s.name);
    return out.join(QStringLiteral(" | "));
}

struct Row {
    const char* type;
    const char* page; // landing-page folder, "" for none
    const char* uploadedTo;
    Dict payload;
    const char* expected; // the steps, or "alert: <text>" / "page: <url>"
};

} // namespace

TEST(DeletePlan, DispatchesEveryTypeWithAndWithoutLandingPage) {
    const QString U = QStringLiteral("up/F1/a.png");
    const std::vector<Row> rows = {
        {"sftp", "", "up/a.png", {}, "deleteFromSFTP up/a.png"},
        {"sftp",
         "F1",
         "up/F1/a.png",
         {},
         "deleteFromSFTP up/F1/a.png | deleteFromSFTP up/F1/index.html | deleteFromSFTP up/F1"},
        {"scp-new",
         "F1",
         "up/F1/a.png",
         {},
         "deleteFromSCP up/F1/a.png | deleteFromSCP up/F1/index.html | deleteFromSCP up/F1"},
        {"ftp",
         "F1",
         "up/F1/a.png",
         {},
         "deleteFromFTP up/F1/a.png | deleteFromFTP up/F1/index.html | deleteDirFromFTP up/F1"},
        {"ftp", "", "a.png", {}, "deleteFromFTP a.png"},
        {"s3",
         "F1",
         "k/a.png",
         {},
         "deleteFromS3 F1 | deleteFromS3 k/a.png | deleteFromS3 F1/k/a.png"},
        {"hetzner", "", "k/a.png", {}, "deleteFromS3 k/a.png"},
        {"minio",
         "x.html",
         "p/x.html/a.png",
         {},
         "deleteFromS3 x.html | deleteFromS3 x/p/x.html/a.png"},
        {"minio", "x.html", "p/a.png", {}, "deleteFromS3 x.html | deleteFromS3 p/a.png"},
        {"bunny",
         "x.html",
         "x.html/a.png",
         {},
         "deleteFromBunny x.html | deleteFromBunny x/x.html/a.png"},
        {"azure", "F1", "a.png", {}, "deleteFromAzure F1 | deleteFromAzure F1/a.png"},
        {"svcloud", "", "a.png", {}, "deleteFromSVCloud a.png"},
        {"webdav", "F1", "a.png", {}, "deleteFromWebDAV F1/a.png | deleteFromWebDAV F1/index.html"},
        {"fastmail",
         "F1",
         "a.png",
         {},
         "deleteFromFastmail F1/a.png | deleteFromFastmail F1/index.html | deleteFromFastmail F1"},
        {"drive",
         "F1",
         "a.png",
         {{QStringLiteral("driveIdentifier"), QStringLiteral("d9")}},
         "deleteFromDrive d9"},
        {"flickr", "", "a.png", {}, "deleteFromFlickr id1"},
        {"imgur",
         "",
         "a.png",
         {{QStringLiteral("deleteHash"), QStringLiteral("h1")}},
         "deleteFromImgur h1"},
        {"b2",
         "",
         "a.png",
         {{QStringLiteral("b2_fileId"), QStringLiteral("f1")},
          {QStringLiteral("b2_fileName"), QStringLiteral("a.png")}},
         "deleteFromB2 f1,a.png"},
        {"b2",
         "",
         "a.png",
         {{QStringLiteral("b2_fileId"), QStringLiteral("f1")},
          {QStringLiteral("b2_fileName"), QStringLiteral("a.png")},
          {QStringLiteral("b2_landingPageId"), QStringLiteral("p1")},
          {QStringLiteral("b2_landingPageName"), QStringLiteral("index.html")}},
         "deleteFromB2 p1,index.html | deleteFromB2 f1,a.png"},
        {"wetransfer", "", "a.png", {}, "alert: WeTransfer uploads cannot be deleted."},
        {"lensdump", "", "a.png", {}, "alert: Lensdump uploads cannot be deleted."},
        {"imgbb",
         "",
         "a.png",
         {{QStringLiteral("deleteUrl"), QStringLiteral("https://ibb.example/d/1")}},
         "page: https://ibb.example/d/1"},
        {"vgy",
         "",
         "a.png",
         {{QStringLiteral("deleteUrl"), QStringLiteral("javascript:alert(1)")}},
         "alert: The delete URL is invalid and cannot be opened: javascript:alert(1)"},
        {"api",
         "",
         "a.png",
         {},
         "alert: Custom API uploads cannot be deleted if no Delete URL has been specified."},
        {"api",
         "",
         "a.png",
         {{QStringLiteral("deleteHash"), QStringLiteral("not a link")}},
         "alert: The delete URL is invalid and cannot be opened: not a link"},
        {"api",
         "",
         "a.png",
         {{QStringLiteral("deleteHash"), QStringLiteral("https://api.example/del/1")}},
         "deleteFromAPI https://api.example/del/1"},
        {"scp", "F1", "up/F1", {}, "deleteFromServer up/F1"},
        {"", "", "up/a.png", {}, "deleteFromServer up/a.png"},
        {"something-new", "", "up/a.png", {}, "deleteFromServer up/a.png"},
    };
    for (const Row& row : rows) {
        const Upload u = record(QString::fromLatin1(row.type), QString::fromLatin1(row.uploadedTo),
                                QString::fromLatin1(row.page));
        // The custom API's connection deletes on the host of its request URL.
        const DeletePlan plan = DeletePlanner::plan(
            u, row.payload,
            connections({{QStringLiteral("requestUrl"), QStringLiteral("https://api.example/up")}}),
            false);
        QString got;
        switch (plan.action) {
        case DeletePlan::Action::Delete:
            got = steps(plan);
            EXPECT_EQ(plan.connectionKey, kKey);
            break;
        case DeletePlan::Action::Alert:
            got = QStringLiteral("alert: ") + plan.alert.text;
            EXPECT_EQ(plan.alert.title, QStringLiteral("a.png cannot be deleted"));
            EXPECT_EQ(plan.alert.buttons,
                      (QStringList{QStringLiteral("Delete From History"), QStringLiteral("Keep")}));
            break;
        case DeletePlan::Action::OpenPage:
            got = QStringLiteral("page: ") + plan.pageUrl;
            break;
        case DeletePlan::Action::Refuse:
            got = QStringLiteral("refuse");
            break;
        }
        EXPECT_EQ(got.toStdString(), row.expected) << row.type << " page=" << row.page;
    }
}

TEST(DeletePlan, ApiWithBrowserMethodOpensThePageAndOtherMethodsCarryTheirBodies) {
    const Dict payload{{QStringLiteral("deleteHash"), QStringLiteral("https://api.example/del/1")},
                       {QStringLiteral("api_rawbody"), QStringLiteral("{\"id\":1}")}};
    const Upload u = record(QStringLiteral("api"), QStringLiteral("a.png"));
    const DeletePlan browser = DeletePlanner::plan(
        u, payload,
        connections(
            {{QStringLiteral("deleteMethod"), QStringLiteral("Browser")},
             {QStringLiteral("deleteUrl"), QStringLiteral("https://api.example/del/%id%")}}),
        false);
    EXPECT_EQ(browser.action, DeletePlan::Action::OpenPage);
    EXPECT_EQ(browser.pageUrl, QStringLiteral("https://api.example/del/1"));

    const DeletePlan http = DeletePlanner::plan(
        u, payload,
        connections({{QStringLiteral("deleteMethod"), QStringLiteral("DELETE")},
                     {QStringLiteral("deleteBody"), QStringLiteral("id=$json:id$")},
                     {QStringLiteral("requestUrl"), QStringLiteral("https://api.example/up")}}),
        false);
    ASSERT_EQ(http.steps.size(), 1);
    EXPECT_EQ(http.steps[0].method, QStringLiteral("DELETE"));
    EXPECT_EQ(http.steps[0].rawBody, QStringLiteral("{\"id\":1}"));
    EXPECT_EQ(http.steps[0].deleteBody, QStringLiteral("id=$json:id$"));
}

TEST(DeletePlan, MissingConnectionAsksOrRefusesAndSvcloudIsFoundByEmail) {
    Upload gone = record(QStringLiteral("sftp"), QStringLiteral("a.png"));
    gone.connectionKey = QStringLiteral("nope");

    const DeletePlan asked = DeletePlanner::plan(gone, {}, connections(), false);
    EXPECT_EQ(asked.action, DeletePlan::Action::Alert);
    EXPECT_EQ(asked.alert.title,
              QStringLiteral("a.png cannot be deleted since the connection it has "
                             "been uploaded with does no longer exist"));
    EXPECT_EQ(asked.alert.style, AlertStyle::Informational);

    const DeletePlan synced = DeletePlanner::plan(gone, {}, connections(), false, true);
    EXPECT_EQ(synced.alert.title, QStringLiteral("a.png cannot be deleted"));
    EXPECT_EQ(
        synced.alert.text,
        QStringLiteral("The connection which was used to upload the file does no longer exist."));

    EXPECT_EQ(DeletePlanner::plan(gone, {}, connections(), true).action,
              DeletePlan::Action::Refuse);

    Upload cloud = gone;
    cloud.uploadType = QStringLiteral("svcloud");
    cloud.svcEmail = QStringLiteral("me@example.test");
    Dict all = connections();
    all.insert(QStringLiteral("K2"),
               Dict{{QStringLiteral("key"), QStringLiteral("K2")},
                    {QStringLiteral("email"), QStringLiteral("me@example.test")}});
    const DeletePlan found = DeletePlanner::plan(cloud, {}, all, true);
    EXPECT_EQ(found.action, DeletePlan::Action::Delete);
    EXPECT_EQ(found.connectionKey, QStringLiteral("K2"));
}

// Whatever a record names (it may come from the sync folder), nothing outside its connection's
// folder is planned: with someone watching the alert says why, unattended the record stays.
TEST(DeletePlan, APathOutsideTheConnectionsFolderIsNeverPlanned) {
    struct Row {
        const char* type;
        Dict connection;
        const char* uploadedTo;
        const char* page;
        bool planned;
    };
    const Dict sshFolder{{QStringLiteral("savePath"), QStringLiteral("/srv/up/%year%")}};
    const Dict ftpFolder{{QStringLiteral("ftp_path"), QStringLiteral("up")}};
    const Dict prefix{{QStringLiteral("s3_bucket"), QStringLiteral("b/shots")}};
    const std::vector<Row> rows = {
        {"sftp", sshFolder, "/srv/up/2026/a.png", "", true},
        {"sftp", sshFolder, "/home/u/important.txt", "", false},
        {"sftp", sshFolder, "/srv/up/../../home/u/important.txt", "", false},
        {"sftp", {}, "/home/u/important.txt", "", false},
        {"sftp", {}, "up/a.png", "", true},
        // A landing page's folder is removed too: it must lie inside as well.
        {"sftp", sshFolder, "/srv/up/F1/a.png", "F1", true},
        {"sftp", sshFolder, "/srv/up/a.png", "F1", false}, // its folder is the folder itself
        {"scp-new", sshFolder, "/etc/passwd", "", false},
        {"scp", sshFolder, "/srv/up/..", "", false},
        {"some-unknown-type", sshFolder, "/etc/passwd", "", false},
        {"local", sshFolder, "/srv/up/a.png", "", true},
        {"local", sshFolder, "/home/u/important.txt", "", false},
        {"ftp", ftpFolder, "up/a.png", "", true},
        {"ftp", ftpFolder, "/up/a.png", "", false},
        {"s3", prefix, "shots/a.png", "", true},
        {"s3", prefix, "other/a.png", "", false},
        {"s3", prefix, "shots/a.png", "shots/F1", true},
        {"s3", prefix, "shots/a.png", "../F1", false},
        // The WebDAV family and the drives name a file by its name in the connection's own
        // folder: nothing absolute, nothing climbing out, no other folder below it.
        {"webdav", {}, "a.png", "", true},
        {"webdav", {}, "/remote.php/dav/files/u/important.txt", "", false},
        {"webdav", {}, "../other/a.png", "", false},
        {"webdav", {}, "Private/a.png", "", false},
        {"webdav", {}, "a.png", "F1", true},
        {"webdav", {}, "a.png", "../F1", false},
        {"webdav", {}, "a.png", "F1/Private", false},
        {"nextcloud", {}, "a.png", "", true},
        {"nextcloud", {}, "/a.png", "", false},
        {"nextcloud", {}, "x/../../a.png", "", false},
        {"nextcloud", {}, "Documents/a.png", "", false},
        {"fastmail", {}, "a.png", "F1", true},
        {"fastmail", {}, "a.png", "/F1", false},
        {"fastmail", {}, "..", "", false},
        {"fastmail", {}, "Private/a.png", "", false},
        {"dropbox", {}, "/a.png", "", true},
        {"dropbox", {}, "a.png", "", false},
        {"dropbox", {}, "/Private/a.png", "", false},
        {"dropbox", {}, "/x/../../a.png", "", false},
        {"koofr", {}, "/Skyvessel/a.png", "", true},
        {"koofr", {}, "/Documents/a.png", "", false},
        {"koofr", {}, "/Skyvessel/../a.png", "", false},
        {"koofr", {}, "/Skyvessel/Private/a.png", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.type) + " " + row.uploadedTo + " page=" + row.page);
        const Upload u = record(QString::fromLatin1(row.type), QString::fromLatin1(row.uploadedTo),
                                QString::fromLatin1(row.page));
        const DeletePlan attended = DeletePlanner::plan(u, {}, connections(row.connection), false);
        const DeletePlan unattended = DeletePlanner::plan(u, {}, connections(row.connection), true);
        if (row.planned) {
            EXPECT_EQ(attended.action, DeletePlan::Action::Delete);
            EXPECT_EQ(unattended.action, DeletePlan::Action::Delete);
            continue;
        }
        EXPECT_TRUE(attended.steps.isEmpty());
        EXPECT_EQ(attended.action, DeletePlan::Action::Alert);
        EXPECT_EQ(attended.alert.title, QStringLiteral("a.png cannot be deleted"));
        EXPECT_TRUE(
            attended.alert.text.contains(QLatin1String("outside the folder of its connection")))
            << attended.alert.text.toStdString();
        EXPECT_EQ(unattended.action, DeletePlan::Action::Refuse);
        EXPECT_TRUE(unattended.steps.isEmpty());
    }
}

// A record from the sync folder names whatever its writer wanted. For the types whose targets
// are no paths of a folder the plan is bound to the connection all the same: Bunny and Azure
// keys stay below the zone or the container (and go normalised), the drives take only
// identifiers of their service's form, and the custom API's link only its connection's host.
TEST(DeletePlan, ATargetTheConnectionDoesNotHoldIsNeverPlanned) {
    const Dict api{{QStringLiteral("requestUrl"), QStringLiteral("http://127.0.0.1:37301/up")},
                   {QStringLiteral("basicUsername"), QStringLiteral("me")}};
    const auto link = [](const char* target) {
        return Dict{{QStringLiteral("deleteHash"), QString::fromUtf8(target)}};
    };
    const auto id = [](const char* key, const char* target) {
        return Dict{{QString::fromLatin1(key), QString::fromUtf8(target)}};
    };
    struct Row {
        const char* type;
        const char* uploadedTo;
        const char* page;
        Dict payload;
        const char* expected; // the steps, or the reason in the alert
    };
    const std::vector<Row> rows = {
        {"api", "", "", link("http://127.0.0.1:37301/del/1"),
         "deleteFromAPI http://127.0.0.1:37301/del/1"},
        {"api", "", "", link("http://127.0.0.2:37302/steal2"),
         "Its delete link leads to http://127.0.0.2:37302, not to the host of its connection, so "
         "it is not deleted."},
        {"api", "", "", link("http://[::1]:37301/del/1"), "host"},
        {"api", "", "", link("http://127.0.0.1:1/del/1"), "host"},
        {"api", "", "", link("https://127.0.0.1:37301/del/1"), "host"},
        {"api", "", "", link("http://me@127.0.0.1:37301/del/1"), "host"},
        {"bunny", "a.png", "", {}, "deleteFromBunny a.png"},
        {"bunny", "u/./a.png", "", {}, "deleteFromBunny u/a.png"},
        {"bunny", "../otherzone/index.html", "", {}, "outside"},
        {"bunny", "/index.html", "", {}, "outside"},
        {"bunny", "x/a.png", "../index.html", {}, "outside"},
        {"azure", "a.png", "", {}, "deleteFromAzure a.png"},
        {"azure", "../site/index.html", "", {}, "outside"},
        {"azure", "a.png", "F1/../../site", {}, "outside"},
        {"azure", "/site/index.html", "", {}, "outside"},
        {"drive2", "a.png", "", id("driveIdentifier", "1AbC_d-9"), "deleteFromDrive2 1AbC_d-9"},
        {"drive2", "a.png", "", id("driveIdentifier", "../about"), "identifier"},
        {"drive2", "a.png", "", id("driveIdentifier", "1AbC?alt=media"), "identifier"},
        {"onedrive", "", "", id("onedrive_fileid", "D4648F06C91D9D3D!54927"),
         "deleteFromOneDrive D4648F06C91D9D3D!54927"},
        {"onedrive", "", "", id("onedrive_fileid", "root:/Documents:"), "identifier"},
        {"onedrive", "", "", id("onedrive_fileid", "ITEM1/children"), "identifier"},
        {"box", "", "", id("box_fileId", "../folders/0"), "identifier"},
        {"box", "", "", id("box_fileId", "12#x"), "identifier"},
        {"box", "", "", {}, "The record names no file of its connection, so nothing is deleted."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.type) + " " + row.uploadedTo + " page=" + row.page);
        const Upload u = record(QString::fromLatin1(row.type), QString::fromUtf8(row.uploadedTo),
                                QString::fromUtf8(row.page));
        const DeletePlan attended =
            DeletePlanner::plan(u, row.payload, connections(api), false, true);
        const DeletePlan unattended =
            DeletePlanner::plan(u, row.payload, connections(api), true, true);
        const QString expected = QString::fromUtf8(row.expected);
        if (expected.startsWith(QLatin1String("deleteFrom"))) {
            EXPECT_EQ(attended.action, DeletePlan::Action::Delete)
                << attended.alert.text.toStdString();
            EXPECT_EQ(steps(attended), expected);
            EXPECT_EQ(unattended.action, DeletePlan::Action::Delete);
            continue;
        }
        EXPECT_TRUE(attended.steps.isEmpty());
        EXPECT_EQ(attended.action, DeletePlan::Action::Alert);
        EXPECT_EQ(attended.alert.title, QStringLiteral("a.png cannot be deleted"));
        if (expected.contains(QLatin1Char(' ')))
            EXPECT_EQ(attended.alert.text, expected);
        else
            EXPECT_TRUE(attended.alert.text.contains(expected))
                << attended.alert.text.toStdString();
        EXPECT_EQ(unattended.action, DeletePlan::Action::Refuse);
        EXPECT_TRUE(unattended.steps.isEmpty());
    }
}
