// One row of the popover: its kind by the flags, the relative dates, the running upload's
// progress line, the progress it follows, the look at rest and under the pointer, the picture
// it picks, what a click and the menu button do, and what a drag carries.
#include "TestEnvironment.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "popover/RecentUploadRowModel.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QThread>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

using namespace sv;

namespace {

const QDateTime kNow(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

// Services that touch nothing outside the test, and record what the row asked for.
struct Recorder {
    QStringList calls;
    Dict connections;
    QString medium;
    QHash<QString, QImage> icons;

    RecentUploadRowServices services() {
        RecentUploadRowServices s;
        s.now = [] { return kNow; };
        s.connections = [this] { return connections; };
        s.openUrl = [this](const QString& url) { calls << QStringLiteral("open ") + url; };
        s.fileTypeIcon = [this](const QString& type) { return icons.value(type); };
        s.mediumPreviewPath = [this](const QString&) { return medium; };
        s.abortUpload = [this] { calls << QStringLiteral("abort"); };
        s.removeFromQueue = [this](const Dict& queued) {
            calls << QStringLiteral("remove ") +
                         dict::getString(queued, QStringLiteral("originalFilename"));
        };
        s.retry = [this](const Dict& d) {
            calls << QStringLiteral("retry ") +
                         dict::getString(d, QStringLiteral("originalFilename"));
        };
        s.showMenu = [this] { calls << QStringLiteral("menu"); };
        return s;
    }
};

Upload finished(const QString& name = QStringLiteral("report.pdf")) {
    Upload u;
    u.identifier = QStringLiteral("abcdefghijklmnopqrstuvwxyz012345");
    u.originalFilename = name;
    u.url = QStringLiteral("https://x.example/") + name;
    u.date = kNow.addSecs(-180);
    u.connectionKey = QStringLiteral("k1");
    u.uploadedTo = QStringLiteral("me@host");
    return u;
}

RecentUploadRowInput finishedInput(const Upload& u = finished()) {
    RecentUploadRowInput in;
    in.upload = u;
    in.filenameStr = u.originalFilename;
    return in;
}

RecentUploadRowInput running(qint64 size = 1000000) {
    RecentUploadRowInput in;
    in.inProgress = true;
    in.filenameStr = QStringLiteral("movie.mov");
    in.startDate = kNow.addSecs(-120);
    in.tmpDict = Dict{{QStringLiteral("filename"), in.filenameStr}, {QStringLiteral("size"), size}};
    return in;
}

RecentUploadRowInput waiting(bool queued,
                             const QString& path = QStringLiteral("/tmp/wait ing.png")) {
    RecentUploadRowInput in;
    (queued ? in.inQueue : in.isAborted) = true;
    in.filenameStr = QFileInfo(path).fileName();
    in.uploadPercentage = -1;
    in.tmpDict = Dict{{QStringLiteral("originalFilename"), path},
                      {QStringLiteral("date"), kNow},
                      {QStringLiteral("connectionId"), QStringLiteral("k1")}};
    return in;
}

TEST(RecentUploadRowDates, TheLongAndShortFormsFollowTheThresholds) {
    struct Case {
        double seconds;
        const char* longForm;
        const char* shortForm;
    };
    const Case cases[] = {
        {0, "Just now", "0s"},
        {4.9, "Just now", "4s"},
        {5, "5 seconds ago", "5s"},
        {59, "59 seconds ago", "59s"},
        {60, "A minute ago", "1m"},
        {119, "A minute ago", "1m"},
        {120, "2 minutes ago", "2m"},
        {3599, "59 minutes ago", "59m"},
        {3600, "An hour ago", "1h"},
        {7200, "2 hours ago", "2h"},
        {86399, "23 hours ago", "23h"},
        {86400, "Yesterday", "1d"},
        {172800, "2 days ago", "2d"},
        {604800, "Last week", "1w"},
        {1209600, "2 weeks ago", "2w"},
        {44640 * 60.0, "Last month", "1mo"},
        {87840 * 60.0, "2 months ago", "2mo"},
        {525960 * 60.0, "Last year", "1yr"},
        {1052640 * 60.0, "2 years ago", "2yr"},
        {-59, "59 seconds ago", "59s"}, // a date ahead of the clock counts its distance
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(RecentUploadRowModel::relativeText(c.seconds), QString::fromUtf8(c.longForm));
        EXPECT_EQ(RecentUploadRowModel::shortRelativeText(c.seconds),
                  QString::fromUtf8(c.shortForm));
    }
    EXPECT_EQ(RecentUploadRowModel::relativeText(std::nan("")), QStringLiteral("Just now"));
}

TEST(RecentUploadRowProgress,
     TheLineGainsTheEstimateAfterAMinuteAndAnUnknownSizeNeverDividesByZero) {
    struct Case {
        qint64 size;
        double fraction;
        std::optional<double> elapsed;
        const char* expected;
    };
    const Case cases[] = {
        {1000000, 0.5, 30.0, "500 KB / 1 MB"},
        {1000000, 0.5, 59.9, "500 KB / 1 MB"},
        {1000000, 0.05, 120.0, "50 KB / 1 MB - calculating…"},
        {1000000, 0.5, std::nullopt, "500 KB / 1 MB - calculating…"},
        {1000000, 0.5, 120.0, "500 KB / 1 MB - 2m remaining"},
        {1000000, 0.9, 90.0, "900 KB / 1 MB - finishing…"},
        {1000000, 0.9, 99.0, "900 KB / 1 MB - 11s remaining"},
        {2500000000, 0.1, 3600.0, "250 MB / 2.5 GB - 9h remaining"},
        {0, 0.5, 120.0, "Zero KB / Zero KB"},
        {0, 0.0, 0.0, "Zero KB / Zero KB"},
        {-5, 0.5, 120.0, "Zero KB / Zero KB"},
        {1000000, std::nan(""), 120.0, "Zero KB / 1 MB - calculating…"},
        {1000000, 1.5, 120.0, "1 MB / 1 MB - finishing…"},
        {1000000, 0.5, std::nan(""), "500 KB / 1 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.size).arg(c.fraction).toStdString());
        const QString text = RecentUploadRowModel::progressText(c.size, c.fraction, c.elapsed);
        EXPECT_EQ(text, QString::fromUtf8(c.expected));
        EXPECT_FALSE(text.contains(QLatin1String("nan")) || text.contains(QLatin1String("inf")));
    }
    struct Bytes {
        qint64 bytes;
        const char* text;
    };
    for (const Bytes& b : {Bytes{0, "Zero KB"}, Bytes{1, "1 byte"}, Bytes{999, "999 bytes"},
                           Bytes{1000, "1 KB"}, Bytes{999499, "999 KB"}, Bytes{999999, "1 MB"},
                           Bytes{1500000, "1.5 MB"}, Bytes{1230000000, "1.23 GB"}})
        EXPECT_EQ(RecentUploadRowModel::byteCount(b.bytes), QString::fromUtf8(b.text)) << b.bytes;
}

TEST(RecentUploadRowKinds, TheFlagsAreReadRunningFirstAndEachKindShowsItsOwnLine) {
    Recorder r;
    struct Case {
        const char* name;
        RecentUploadRowInput input;
        RecentUploadRowModel::Kind kind;
        QString subtitle;
        QString symbol;
        bool indeterminate;
    };
    RecentUploadRowInput both = waiting(true);
    both.isAborted = true;
    RecentUploadRowInput all = running();
    all.inQueue = true;
    all.isAborted = true;
    const Case cases[] = {
        {"finished", finishedInput(), RecentUploadRowModel::Kind::Finished,
         QStringLiteral("3 minutes ago"), QStringLiteral("ellipsis"), false},
        {"running", running(), RecentUploadRowModel::Kind::Running, QString(),
         QStringLiteral("trash"), false},
        {"queued", waiting(true), RecentUploadRowModel::Kind::Queued, QString(),
         QStringLiteral("trash"), true},
        {"aborted", waiting(false), RecentUploadRowModel::Kind::Aborted,
         QStringLiteral("Click to retry"), QStringLiteral("ellipsis"), false},
        {"queued and aborted", both, RecentUploadRowModel::Kind::Queued, QString(),
         QStringLiteral("trash"), true},
        {"every flag", all, RecentUploadRowModel::Kind::Running, QString(), QStringLiteral("trash"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecentUploadRowModel row(c.input, r.services());
        EXPECT_EQ(row.kind(), c.kind);
        EXPECT_EQ(row.subtitle(), c.subtitle);
        EXPECT_EQ(row.menuSymbol(), c.symbol);
        EXPECT_EQ(row.progressIndeterminate(), c.indeterminate);
    }
    RecentUploadRowInput condensed = running();
    condensed.condensed = true;
    EXPECT_EQ(RecentUploadRowModel(condensed, r.services()).menuSymbolSize(), 14);
    EXPECT_EQ(RecentUploadRowModel(running(), r.services()).menuSymbolSize(), 18);
}

TEST(RecentUploadRowLook, HoverShowsTheConnectionOnlyWhenTwoOrMoreConnectionsGiveItAName) {
    Recorder r;
    const Dict one{
        {QStringLiteral("k1"), Dict{{QStringLiteral("name"), QStringLiteral("R&D server")},
                                    {QStringLiteral("uploadMethod"), QStringLiteral("sftp")}}}};
    Dict two = one;
    two.insert(QStringLiteral("k2"), Dict{{QStringLiteral("name"), QStringLiteral("Bucket")}});
    struct Case {
        const char* name;
        RecentUploadRowInput input;
        Dict connections;
        RecentUploadLook rest;
        RecentUploadLook hover;
        QString label;
    };
    const RecentUploadLook rest{false, false, true, false, true, false, 10};
    const RecentUploadLook hoverNamed{true, true, false, true, true, false, 116};
    const RecentUploadLook hoverUnnamed{true, false, true, true, true, false, 116};
    const RecentUploadLook runningRest{false, false, false, false, false, true, 10};
    const RecentUploadLook runningHover{true, false, true, true, false, false, 116};
    const RecentUploadLook queuedRest{false, false, false, false, false, true, 10};
    const RecentUploadLook queuedHover{true, false, false, true, false, true, 116};
    const RecentUploadLook abortedRest{false, false, true, false, false, false, 10};
    const RecentUploadLook abortedHover{true, true, false, true, false, false, 116};
    const Case cases[] = {
        {"two connections", finishedInput(), two, rest, hoverNamed, QStringLiteral("R&D server")},
        {"one connection", finishedInput(), one, rest, hoverUnnamed, QString()},
        {"a connection that is gone", finishedInput(),
         Dict{{QStringLiteral("k3"), Dict{}}, {QStringLiteral("k4"), Dict{}}}, rest, hoverUnnamed,
         QString()},
        {"running", running(), two, runningRest, runningHover, QString()},
        {"queued", waiting(true), two, queuedRest, queuedHover, QString()},
        {"aborted", waiting(false), two, abortedRest, abortedHover, QStringLiteral("R&D server")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.connections = c.connections;
        RecentUploadRowModel row(c.input, r.services());
        EXPECT_EQ(row.connectionLabel(), c.label);
        EXPECT_EQ(row.look(), c.rest);
        row.setHovered(true);
        EXPECT_EQ(row.look(), c.hover);
        row.setHovered(false);
        EXPECT_EQ(row.look(), c.rest);
    }
}

TEST(RecentUploadRowProgress,
     RisesUnderHalfAPointAndFallsAreIgnoredAndAWorkersPostReachesTheBarOnTheMainThread) {
    Recorder r;
    RecentUploadRowInput in = running();
    in.uploadPercentage = 10;
    RecentUploadRowModel row(in, r.services());
    row.setUploadFilesize(1000000, 0.1);
    EXPECT_EQ(row.subtitle(), QStringLiteral("100 KB / 1 MB - 18m remaining"));
    QSignalSpy bar(&row, &RecentUploadRowModel::progressValueChanged);
    row.changeUploadPercentage(10.4);
    row.changeUploadPercentage(5);
    EXPECT_EQ(bar.size(), 0);
    EXPECT_EQ(row.uploadPercentage(), 10);

    std::thread worker([] {
        NotificationCenter::defaultCenter().post(notes::setUploadPercentage,
                                                 Dict{{QStringLiteral("percentage"), 50.0}});
    });
    worker.join();
    EXPECT_EQ(row.uploadPercentage(), 50) << "stored on the poster's thread";
    EXPECT_EQ(bar.size(), 0) << "the bar moves on the main thread only";
    ASSERT_TRUE(test::waitUntil([&] { return bar.size() == 1; }, 5000));
    EXPECT_EQ(row.progressValue(), 50);
    EXPECT_EQ(row.subtitle(), QStringLiteral("500 KB / 1 MB - 2m remaining"));

    // A row that goes away while a post is on its way is not touched.
    auto gone = std::make_unique<RecentUploadRowModel>(running(), r.services());
    std::thread late([] {
        NotificationCenter::defaultCenter().post(notes::setUploadPercentage,
                                                 Dict{{QStringLiteral("percentage"), 80.0}});
    });
    late.join();
    gone.reset();
    QCoreApplication::processEvents();
}

// "Copy Long URL" follows the shortener chosen for every upload, read as the row is made; the
// record's own flag (was its link shortened) does not matter.
TEST(RecentUploadRowActions, CopyLongUrlFollowsTheGlobalShortenerWhenTheRowIsMade) {
    struct Case {
        qint64 shortener; // "shortener_5"; -1: not set
        bool recordShortened;
        bool offered;
    };
    for (const Case c :
         {Case{-1, true, false}, Case{0, true, false}, Case{3, false, true}, Case{1, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.shortener << " " << c.recordShortened);
        if (c.shortener < 0)
            UserDefaults::standard().remove(QStringLiteral("shortener_5"));
        else
            UserDefaults::standard().setInteger(QStringLiteral("shortener_5"), c.shortener);
        Recorder r;
        RecentUploadRowServices services = r.services();
        services.shortenerEnabled = RecentUploadRowServices::standard().shortenerEnabled;
        Upload u = finished();
        u.shortener = c.recordShortened;
        RecentUploadRowModel row(finishedInput(u), services);
        // Changed after the row was made: the row keeps what it read.
        UserDefaults::standard().setInteger(QStringLiteral("shortener_5"), c.offered ? 0 : 2);
        QStringList titles;
        for (const RowMenuItem& item : row.menuItems())
            titles << item.title;
        EXPECT_EQ(titles.contains(QStringLiteral("Copy Long URL")), c.offered)
            << titles.join(QLatin1Char('|')).toStdString();
    }
    UserDefaults::standard().remove(QStringLiteral("shortener_5"));
}

TEST(RecentUploadRowActions,
     AClickOpensTheEscapedLinkAfterClosingThePopoverAndTheMenuButtonHandsOver) {
    Recorder r;
    QStringList order;
    ScopedObserver closing(notes::closePopover,
                           [&](const Notification&) { order << QStringLiteral("close"); });
    auto openRecorded = [&](const QString& url) { order << QStringLiteral("open ") + url; };
    struct Case {
        const char* name;
        RecentUploadRowInput input;
        QStringList clicked;
        QStringList menu;
    };
    Upload spaced = finished(QStringLiteral("my file.png"));
    spaced.url = QStringLiteral("https://x.example/my file ä.png?a=1&b=2");
    Upload unlinked = finished();
    unlinked.url.clear();
    RecentUploadRowInput sample = finishedInput();
    sample.preview = true;
    const Case cases[] = {
        {"plain link",
         finishedInput(),
         {QStringLiteral("close"), QStringLiteral("open https://x.example/report.pdf")},
         {QStringLiteral("menu")}},
        {"link with spaces",
         finishedInput(spaced),
         {QStringLiteral("close"),
          QStringLiteral("open https://x.example/my%20file%20%C3%A4.png?a=1&b=2")},
         {QStringLiteral("menu")}},
        {"no link", finishedInput(unlinked), {}, {QStringLiteral("menu")}},
        {"running", running(), {}, {QStringLiteral("abort")}},
        {"queued", waiting(true), {}, {QStringLiteral("remove /tmp/wait ing.png")}},
        {"aborted",
         waiting(false),
         {QStringLiteral("retry /tmp/wait ing.png")},
         {QStringLiteral("menu")}},
        {"sample", sample, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecentUploadRowServices services = r.services();
        services.openUrl = openRecorded;
        r.calls.clear();
        order.clear();
        RecentUploadRowModel row(c.input, services);
        row.click();
        EXPECT_EQ(order + r.calls, c.clicked);
        r.calls.clear();
        order.clear();
        row.menu();
        EXPECT_EQ(r.calls, c.menu);
    }
}

TEST(RecentUploadRowPicture,
     ThePreviewThenTheThumbnailThenTheTypesIconThenBlankAndRetryForAborted) {
    Recorder r;
    QImage red(8, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
    }
    const QString medium = test::home() + QStringLiteral("/thumb-medium.png");
    QImage blue(6, 6, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(medium));
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::green);
    r.icons.insert(QStringLiteral("pdf"), icon);
    r.icons.insert(QStringLiteral("zip"), icon);

    struct Case {
        const char* name;
        RecentUploadRowInput input;
        QString medium;
        const char* source;
        const char* type;
    };
    Upload withPreview = finished();
    withPreview.previewImage = png;
    Upload brokenPreview = finished();
    brokenPreview.previewImage = QByteArrayLiteral("not an image");
    Upload folder = finished(QStringLiteral("photos"));
    folder.isDirectory = true;
    Upload unknown = finished(QStringLiteral("notes.xyz"));
    Upload noExtension = finished(QStringLiteral("Makefile"));
    Upload noIdentifier = withPreview;
    noIdentifier.identifier.clear();
    RecentUploadRowInput condensed = finishedInput(withPreview);
    condensed.condensed = true;
    const Case cases[] = {
        {"preview data", finishedInput(withPreview), medium, "previewImage", ""},
        {"broken preview, thumbnail file", finishedInput(brokenPreview), medium, "medium", ""},
        {"no thumbnail file", finishedInput(brokenPreview),
         test::home() + QStringLiteral("/none.png"), "icon", "pdf"},
        {"condensed", condensed, medium, "icon", "pdf"},
        {"no identifier", finishedInput(noIdentifier), medium, "icon", "pdf"},
        {"a directory", finishedInput(folder), QString(), "icon", "zip"},
        {"a type without an icon", finishedInput(unknown), QString(), "_blank", "xyz"},
        {"a name without an extension", finishedInput(noExtension), QString(), "_blank", ""},
        {"aborted", waiting(false), medium, "ic-retry", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.medium = c.medium;
        const RecentUploadPicture picture = RecentUploadRowModel(c.input, r.services()).picture();
        EXPECT_EQ(picture.source, QString::fromUtf8(c.source));
        if (*c.type) {
            EXPECT_EQ(picture.name, QString::fromUtf8(c.type));
        }
        EXPECT_FALSE(picture.image.isNull());
        // Every picture shows something: the row never looks as if it had lost its icon.
        bool ink = false;
        for (int y = 0; y < picture.image.height() && !ink; ++y)
            for (int x = 0; x < picture.image.width() && !ink; ++x)
                ink = picture.image.pixelColor(x, y).alpha() > 0;
        EXPECT_TRUE(ink);
    }
    r.medium = medium;
    EXPECT_EQ(RecentUploadRowModel(finishedInput(withPreview), r.services())
                  .picture()
                  .image.pixelColor(0, 0),
              QColor(Qt::red));
    // The retry picture is tinted with the buttons' colour where it is drawn, clear elsewhere.
    const QImage retry = RecentUploadRowModel(waiting(false), r.services()).picture().image;
    bool tinted = false;
    for (int y = 0; y < retry.height(); ++y)
        for (int x = 0; x < retry.width(); ++x)
            if (QColor c = retry.pixelColor(x, y); c.alpha() == 255)
                tinted = tinted || c.rgb() == QColor(0x3A, 0x38, 0x3A).rgb();
    EXPECT_TRUE(tinted);
    EXPECT_EQ(retry.pixelColor(0, retry.height() - 1).alpha(), 0);
    RecentUploadRowModel tip(finishedInput([] {
                                 Upload u = finished();
                                 u.aiDescription = QStringLiteral("A red square");
                                 return u;
                             }()),
                             r.services());
    EXPECT_EQ(tip.toolTip(), QStringLiteral("A red square"));
}

TEST(RecentUploadRowDrag, AnImageDragsItsFileAGoneFileItsLinkAndOnlyFinishedRowsDrag) {
    Recorder r;
    const QString png = test::home() + QStringLiteral("/shot.png");
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(png));
    Upload upload = finished();
    upload.isScreenshot = true;
    upload.localUrl = png;
    upload.directUrl = QStringLiteral("https://x.example/shot.png");
    // The press reads the picture on a worker; a drag carries the file, and the picture once
    // it has been read.
    RecentUploadRowModel pressed(finishedInput(upload), r.services());
    EXPECT_TRUE(pressed.mouseDown());
    EXPECT_EQ(pressed.dragContent().kind, RecentUploadDrag::Image);
    ASSERT_TRUE(test::waitUntil([&] { return !pressed.dragContent().image.isNull(); }));
    RecentUploadDrag drag = pressed.dragContent();
    EXPECT_EQ(drag.kind, RecentUploadDrag::Image);
    EXPECT_EQ(drag.image.size(), QSize(8, 6));
    EXPECT_EQ(drag.fileUrl, QUrl::fromLocalFile(png).toString());
    QFile::remove(png);
    drag = RecentUploadRowModel(finishedInput(upload), r.services()).dragContent();
    EXPECT_EQ(drag.kind, RecentUploadDrag::Text);
    EXPECT_EQ(drag.text, upload.directUrl);
    // A FIFO or a link in its place (a record from another computer) is never read: the row
    // drags its link.
    const std::function<bool()> hazards[] = {
        [&] { return ::mkfifo(QFile::encodeName(png).constData(), 0600) == 0; },
        [&] { return QFile::remove(png) && QFile::link(QStringLiteral("/dev/zero"), png); },
    };
    for (const auto& make : hazards) {
        ASSERT_TRUE(make());
        RecentUploadRowModel row(finishedInput(upload), r.services());
        EXPECT_TRUE(row.mouseDown());
        dispatch::waitForGlobalQueues();
        QCoreApplication::processEvents();
        EXPECT_EQ(row.dragContent().kind, RecentUploadDrag::Text);
        EXPECT_EQ(row.dragContent().text, upload.directUrl);
        row.dragEnded();
    }
    QFile::remove(png);

    // A quick click clicks and starts no drag; a drag that went out is no click.
    RecentUploadRowModel row(finishedInput(upload), r.services());
    EXPECT_TRUE(row.mouseDown());
    EXPECT_TRUE(row.dragStartDue());
    row.mouseUp();
    EXPECT_FALSE(row.dragStartDue());
    EXPECT_EQ(r.calls, QStringList{QStringLiteral("open https://x.example/report.pdf")});
    r.calls.clear();
    EXPECT_TRUE(row.mouseDown());
    row.dragEnded();
    EXPECT_FALSE(row.dragStartDue());
    EXPECT_TRUE(r.calls.isEmpty());

    for (const RecentUploadRowInput& other : {running(), waiting(true), waiting(false)})
        EXPECT_FALSE(RecentUploadRowModel(other, r.services()).mouseDown());
    RecentUploadRowInput sample = finishedInput(upload);
    sample.preview = true;
    RecentUploadRowModel preview(sample, r.services());
    EXPECT_FALSE(preview.mouseDown());
    preview.mouseUp();
    EXPECT_TRUE(r.calls.isEmpty());
    EXPECT_TRUE(RecentUploadRowModel(finishedInput(upload), r.services()).hasContextMenu());
    EXPECT_FALSE(preview.hasContextMenu());
}

} // namespace
