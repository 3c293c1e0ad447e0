// A popover row's menu and what its entries do: the aborted, encrypted and ordinary forms, the
// image condition, access restriction, the delete titles and scheduled deletion; the copies and
// what they announce, the decryption key, deletion only after the remote side agreed, and the
// queue and retry entries.
#include "TestEnvironment.h"
#include "links/LinkCopy.h"
#include "platform/DateText.h"
#include "platform/Dispatch.h"
#include "platform/UserDefaults.h"
#include "popover/RowActions.h"
#include "upload/UploadKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace sv;

namespace {

Upload record(const QString& type = QStringLiteral("s3"),
              const QString& name = QStringLiteral("report.txt")) {
    Upload u;
    u.identifier = QStringLiteral("id-1");
    u.originalFilename = name;
    u.uploadType = type;
    u.url = QStringLiteral("https://l.example/p#dec=KEY123");
    u.directUrl = QStringLiteral("https://d.example/") + name;
    u.connectionKey = QStringLiteral("k1");
    return u;
}

QStringList titles(const QList<RowMenuItem>& items) {
    QStringList out;
    for (const RowMenuItem& i : items)
        out << (i.separator ? QStringLiteral("-") : i.title);
    return out;
}

const RowMenuItem* find(const QList<RowMenuItem>& items, const QString& title) {
    for (const RowMenuItem& i : items)
        if (i.title == title)
            return &i;
    return nullptr;
}

// Services that record what the actions asked for and touch nothing else.
struct Recorder {
    QStringList calls;
    QString copied;
    LinkCopyOptions options;
    std::optional<QString> presigned;
    bool encrypted = false;
    bool remoteAgrees = true;
    bool queuedStillThere = true;

    RowActionServices services() {
        RowActionServices s;
        s.copyThenShorten = [this](const QString& t, const LinkCopyOptions& o) {
            copied = t;
            options = o;
            calls << QStringLiteral("copy+shorten");
        };
        s.copy = [this](const QString& t) {
            copied = t;
            calls << QStringLiteral("copy");
        };
        s.copyImage = [this](const QImage&) { calls << QStringLiteral("image"); };
        s.post = [this](const QString& n, const Dict& info) {
            calls << (info.isEmpty() ? n : n + QLatin1Char(' ') + dict::getString(info, "text"));
        };
        s.notify = [this](const QString& t, const QString&) {
            calls << QStringLiteral("notify ") + t;
        };
        s.alert = [this](const Alert& a) { calls << QStringLiteral("alert ") + a.title; };
        s.reveal = [this](const QString&) { calls << QStringLiteral("reveal"); };
        s.openUrl = [this](const QString& u) { calls << QStringLiteral("open ") + u; };
        s.presignedUrl = [this](const Upload&) { return presigned; };
        s.encrypted = [this](const Upload&) { return encrypted; };
        s.deleteRemote = [this](const Upload&, std::function<void(bool)> done) {
            calls << QStringLiteral("deleteRemote");
            done(remoteAgrees);
        };
        s.removeFromHistory = [this](const Upload&) {
            calls << QStringLiteral("removeFromHistory");
        };
        s.removeAutoDeletion = [this](const QString& id) {
            calls << QStringLiteral("unschedule ") + id;
        };
        s.annotate = [this](const QImage&) { calls << QStringLiteral("annotate"); };
        s.removeQueued = [this](qsizetype p, const QString& path) {
            calls << QStringLiteral("removeQueued %1 %2").arg(p).arg(path);
            return queuedStillThere;
        };
        s.upload = [this](const QString& p, const QString& c) {
            calls << QStringLiteral("upload %1 %2").arg(p, c);
        };
        s.clearUploadInProgress = [this] { calls << QStringLiteral("clearInProgress"); };
        s.share = [this](const QString& service, const QUrl& link) {
            calls
                << QStringLiteral("share %1 %2").arg(service, QString::fromUtf8(link.toEncoded()));
            return Status();
        };
        return s;
    }
    RowActions finishedRow(const Upload& u) {
        RowTarget t;
        t.entry = u;
        t.fileLabel = u.originalFilename;
        return RowActions(t, services());
    }
};

} // namespace

TEST(RowMenu, EncryptedUploadsStartWithTheKeyEntriesAndCannotBeRestricted) {
    Recorder r;
    r.encrypted = true;
    const QList<RowMenuItem> menu = r.finishedRow(record()).menu();
    EXPECT_EQ(titles(menu),
              (QStringList{"Encrypted Upload", "Copy Decryption Key", "Copy URL w/o Decryption Key",
                           "-", "Copy URL", "Create access-restricted URL", "Share URL", "-",
                           "Delete from S3"}));
    EXPECT_FALSE(menu[0].enabled);
    EXPECT_EQ(menu[1].action, QStringLiteral("copyEncKey"));
    EXPECT_FALSE(find(menu, "Create access-restricted URL")->enabled);

    Upload restricted = record();
    restricted.restrictedUrl = QStringLiteral("https://safe.example/r");
    const QList<RowMenuItem> withLink = r.finishedRow(restricted).menu();
    const RowMenuItem* sub = find(withLink, "Access-restricted URL");
    ASSERT_TRUE(sub);
    EXPECT_EQ(titles(sub->submenu),
              (QStringList{"Copy access-restricted URL", "Create new access-restricted URL"}));
}

TEST(RowMenu, AccessRestrictionAndDeleteTitlesFollowTheConnectionType) {
    struct Case {
        const char* type;
        bool restrictable;
        const char* deleteTitle;
    };
    for (const Case c :
         {Case{"s3", true, "Delete from S3"}, Case{"pcloud", false, "Delete from pCloud"},
          Case{"dropbox", false, "Delete from Dropbox"}, Case{"sftp", true, "Delete from Server"},
          Case{"wetransfer", false, "Delete from History"},
          Case{"lensdump", true, "Delete from History"},
          Case{"drive2", false, "Delete from Google Drive"}}) {
        Recorder r;
        const QList<RowMenuItem> menu = r.finishedRow(record(QString::fromLatin1(c.type))).menu();
        const RowMenuItem* create = find(menu, "Create access-restricted URL");
        ASSERT_TRUE(create) << c.type;
        EXPECT_EQ(create->enabled, c.restrictable) << c.type;
        EXPECT_EQ(menu.last().title, QString::fromLatin1(c.deleteTitle)) << c.type;
        EXPECT_EQ(menu.last().action, QStringLiteral("deleteFromServer"));
    }
}

TEST(RowMenu, ImageEntriesNeedAnImageLikeNameAndAnExistingLocalFile) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        bool isImage;
        bool fileThere;
        bool images;
    };
    for (const Case c : {Case{"clip.mov", false, true, true}, Case{"clip.MOV", false, true, false},
                         Case{"a.bin", true, true, true}, Case{"a.pdf", false, false, false},
                         Case{"a.txt", false, true, false}}) {
        Upload u = record(QStringLiteral("s3"), QString::fromLatin1(c.name));
        u.isImage = c.isImage;
        u.localUrl = dir.filePath(QString::fromLatin1(c.name));
        if (c.fileThere) {
            QFile f(u.localUrl);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        Recorder r;
        const QStringList t = titles(r.finishedRow(u).menu());
        for (const char* entry : {"Show in File Manager", "Copy Image to Clipboard", "Annotate…"})
            EXPECT_EQ(t.contains(QString::fromUtf8(entry)), c.images) << c.name << entry;
    }
}

TEST(RowMenu, OptionalEntriesAndScheduledDeletion) {
    Upload u = record();
    u.landingPageFolder = QStringLiteral("lp");
    u.autodeleteDate = QDateTime(QDate(2026, 5, 4), QTime(9, 30));
    u.autodeleteType = 2;
    Recorder r;
    RowTarget target;
    target.entry = u;
    target.shortenerEnabled = true;
    const QList<RowMenuItem> menu = RowActions(target, r.services()).menu();
    EXPECT_EQ(titles(menu).mid(0, 4),
              (QStringList{"Copy URL", "Copy Direct URL", "Copy Long URL", "Copy Markdown"}));
    const RowMenuItem* scheduled = find(menu, "Scheduled Automatic Deletion");
    ASSERT_TRUE(scheduled);
    EXPECT_EQ(titles(scheduled->submenu),
              (QStringList{"Remove scheduled deletion",
                           "History & Server - " + datetext::dateTime(u.autodeleteDate)}))
        << "the date as every window shows it";
    EXPECT_FALSE(scheduled->submenu[1].enabled);

    RowTarget aborted;
    aborted.kind = RowMenuFacts::Kind::Aborted;
    EXPECT_EQ(titles(RowActions(aborted, r.services()).menu()),
              (QStringList{"Show in File Manager", "Cancel Upload"}));
    for (auto kind : {RowMenuFacts::Kind::Running, RowMenuFacts::Kind::Queued}) {
        RowTarget t;
        t.kind = kind;
        EXPECT_TRUE(RowActions(t, r.services()).menu().isEmpty());
    }
}

TEST(RowActions, MarkdownUsesTheImageFormOnlyForImageLikeNames) {
    for (const auto& [name, expected] : {std::pair{"a.pdf", "![a.pdf](https://d.example/a.pdf)"},
                                         std::pair{"a.PDF", "[a.PDF](https://d.example/a.PDF)"}}) {
        Recorder r;
        r.finishedRow(record(QStringLiteral("s3"), QString::fromLatin1(name)))
            .perform("pbCopyMarkdown");
        EXPECT_EQ(r.copied, QString::fromLatin1(expected));
        EXPECT_EQ(r.calls,
                  (QStringList{"copy", "setStatus Markdown copied to clipboard!",
                               "notify Markdown has been copied to clipboard!", "closePopover"}));
    }
}

TEST(RowActions, DecryptionKeyAndLinkWithoutItOrTheAlert) {
    Recorder r;
    RowActions row = r.finishedRow(record());
    ASSERT_TRUE(row.perform("copyEncKey"));
    EXPECT_EQ(r.copied, QStringLiteral("KEY123"));
    ASSERT_TRUE(row.perform("copyUrlWOEncKey"));
    EXPECT_EQ(r.copied, QStringLiteral("https://l.example/p"));

    for (const char* url : {"https://l.example/p", ""}) {
        Recorder plain;
        Upload u = record();
        u.url = QString::fromLatin1(url);
        for (const char* action : {"copyEncKey", "copyUrlWOEncKey"}) {
            plain.calls.clear();
            plain.finishedRow(u).perform(action);
            EXPECT_EQ(plain.calls, QStringList{QStringLiteral(
                                       "alert Failed to read decryption key for report.txt")});
        }
    }
}

TEST(RowActions, CopiesShortenAFreshPresignedLinkAndRewriteDropboxDirectLinks) {
    Recorder r;
    r.presigned = QStringLiteral("https://b.s3.example/k?X-Amz-Signature=1");
    r.finishedRow(record()).perform("pbCopy");
    EXPECT_EQ(r.copied, *r.presigned);
    EXPECT_TRUE(r.options.icloudShorten);
    EXPECT_EQ(r.calls.mid(1),
              (QStringList{"setStatus URL copied to clipboard!",
                           "notify URL has been copied to clipboard!", "closePopover"}));

    Recorder d;
    Upload box = record(QStringLiteral("dropbox"));
    box.directUrl = QStringLiteral("https://www.dropbox.com/s/a?dl=0");
    d.finishedRow(box).perform("pbCopyDirect");
    EXPECT_EQ(d.copied, box.directUrl);
    EXPECT_TRUE(d.options.dropboxRaw);
    EXPECT_FALSE(d.options.icloudShorten);
    EXPECT_TRUE(d.calls.contains("notify Direct URL has been copied to clipboard!"));

    Recorder old;
    Upload early = record();
    early.directUrl.clear();
    for (const char* action : {"pbCopyDirect", "pbCopyMarkdown", "createAccessRestrictedURL"})
        old.finishedRow(early).perform(action);
    EXPECT_EQ(old.calls.size(), 3);
    for (const QString& call : old.calls)
        EXPECT_TRUE(call.startsWith("alert ") && call.contains("3.7 or later"))
            << call.toStdString();
}

TEST(RowActions, TheRecordLeavesTheHistoryOnlyWhenTheRemoteDeletionAgreed) {
    Recorder kept;
    kept.remoteAgrees = false;
    kept.finishedRow(record()).perform("deleteFromServer");
    EXPECT_EQ(kept.calls, QStringList{"deleteRemote"});

    Recorder gone;
    gone.finishedRow(record()).perform("deleteFromServer");
    EXPECT_EQ(gone.calls,
              (QStringList{"deleteRemote", "removeFromHistory", "uploadEndDone", "reloadHistory"}));

    Recorder unscheduled;
    unscheduled.finishedRow(record()).perform("removeAutoDeletion");
    EXPECT_EQ(unscheduled.calls,
              (QStringList{"unschedule id-1", "reloadHistory", "historyReload"}));
}

TEST(RowActions, QueueAbortAndRetryEntries) {
    Recorder r;
    RowTarget queued;
    queued.kind = RowMenuFacts::Kind::Queued;
    queued.tmpDict = Dict{{"originalFilename", "/f/b.txt"}, {"queueIndex", 1}};
    EXPECT_TRUE(RowActions(queued, r.services()).perform("removeFromQueue"));
    EXPECT_EQ(r.calls, (QStringList{"removeQueued 1 /f/b.txt", "reloadPopover"}));

    r.calls.clear();
    RowTarget running;
    running.kind = RowMenuFacts::Kind::Running;
    EXPECT_TRUE(RowActions(running, r.services()).perform("abortUpload"));
    EXPECT_EQ(r.calls, (QStringList{"clearInProgress", "abortUpload", "uploadQueue"}));
    EXPECT_FALSE(RowActions(running, r.services()).perform("pbCopy"));
}

TEST(RowActions, CancelUploadRemovesEveryEqualAbortedEntryAndRetryUploadsAgain) {
    const Dict entry{{"path", "/f/a.txt"}, {"connectionId", "k1"}};
    const Dict other{{"path", "/f/a.txt"}, {"connectionId", "k2"}};
    for (const char* action : {"removeFromRetries", "retry"}) {
        UserDefaults::standard().setObject(uploadkeys::aborted, List{entry, other, entry});
        Recorder r;
        RowTarget aborted;
        aborted.kind = RowMenuFacts::Kind::Aborted;
        aborted.tmpDict = Dict{{"originalFilename", "/f/a.txt"}, {"connectionId", "k1"}};
        EXPECT_TRUE(RowActions(aborted, r.services()).perform(action));
        EXPECT_EQ(UserDefaults::standard().arrayForKey(uploadkeys::aborted), List{other}) << action;
        EXPECT_EQ(r.calls.contains("upload /f/a.txt k1"), QString::fromLatin1(action) == "retry");
    }
    UserDefaults::standard().remove(uploadkeys::aborted);
}

TEST(RowActions, ShareHandsTheEscapedLinkToTheChosenService) {
    Recorder r;
    Upload u = record();
    u.url = QStringLiteral("https://x.example/my file ä.png?a=1&b=2");
    EXPECT_TRUE(r.finishedRow(u).perform(RowActions::shareAction(QStringLiteral("email"))));
    EXPECT_EQ(r.calls, QStringList{QStringLiteral(
                           "share email https://x.example/my%20file%20%C3%A4.png?a=1&b=2")});
    r.calls.clear();
    u.url.clear();
    r.finishedRow(u).perform(RowActions::shareAction(QStringLiteral("email")));
    EXPECT_TRUE(r.calls.isEmpty());
}

// Copy Image and Annotate read the record's local file on a worker and go on on the main
// thread; a file that is no regular file of its own (it may have come with a record from
// another computer) is neither offered in the menu nor read, and the user is told why.
TEST(RowActions, CopyImageAndAnnotateReadOnlyARegularFileAndTellWhyOtherwise) {
    QTemporaryDir dir;
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString png = dir.filePath(QStringLiteral("real.png"));
    ASSERT_TRUE(picture.save(png));
    const struct {
        const char* what;
        std::function<bool(const QString&)> make;
        bool offered;
        const char* outcome; // the call the action ends in, "" for none
    } cases[] = {
        {"a picture", [&](const QString& p) { return QFile::copy(png, p); }, true, "done"},
        {"a FIFO",
         [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
         false, "alert"},
        {"a link to /dev/zero", [](const QString& p) { return QFile::link("/dev/zero", p); }, false,
         "alert"},
        {"a 3 GB sparse file",
         [](const QString& p) {
             QFile f(p);
             return f.open(QIODevice::WriteOnly) && f.resize(3LL * 1024 * 1024 * 1024);
         },
         true, "alert"},
        {"a folder", [](const QString& p) { return QDir().mkpath(p); }, false, "alert"},
        {"gone", [](const QString&) { return true; }, false, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Upload u = record(QStringLiteral("s3"), QStringLiteral("holiday.png"));
        u.isImage = true;
        u.localUrl = dir.filePath(QStringLiteral("case%1.png").arg(++n));
        ASSERT_TRUE(c.make(u.localUrl));
        Recorder r;
        EXPECT_EQ(titles(r.finishedRow(u).menu()).contains("Copy Image to Clipboard"), c.offered);
        for (const bool annotate : {false, true}) {
            r.calls.clear();
            ASSERT_TRUE(r.finishedRow(u).perform(annotate ? QStringLiteral("annotate")
                                                          : QStringLiteral("pbCopyBinary")));
            EXPECT_TRUE(r.calls.isEmpty()) << "the file is read on a worker";
            dispatch::waitForGlobalQueues();
            QCoreApplication::processEvents();
            const QString outcome = QString::fromLatin1(c.outcome);
            if (outcome == QLatin1String("done") && annotate)
                EXPECT_EQ(r.calls, (QStringList{"annotate", "closePopover"}));
            else if (outcome == QLatin1String("done"))
                EXPECT_EQ(r.calls, (QStringList{"image", "setStatus Image copied to clipboard!",
                                                "notify Image has been copied to clipboard!",
                                                "closePopover"}));
            else if (outcome == QLatin1String("alert"))
                EXPECT_EQ(r.calls,
                          QStringList{annotate
                                          ? "alert The image of holiday.png cannot be annotated"
                                          : "alert The image of holiday.png cannot be copied"});
            else
                EXPECT_TRUE(r.calls.isEmpty()) << r.calls.join(", ").toStdString();
        }
    }
}
