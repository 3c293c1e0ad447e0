// The drop router, case by case: what a drop on the status item, the drop zone or the older drop
// view hands on (uploads with the batch's size, the waiting list, archives, shortening, the web
// image, the chooser), which keys count, and which drops do nothing at all.
#include "popover/DropRouter.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace sv;

namespace {

class RecordingSink final : public DropSink {
public:
    QStringList actions;
    int iconUpdates = 0;
    QSet<QString> files{QStringLiteral("/h/a.png"), QStringLiteral("/h/b.png")};
    std::optional<ConnectionChooserSelection> choice; // none: dismissed
    bool imageReadable = true;

    static QString withOverrides(QString text, const DropOverrides& o) {
        if (!o.connectionKey.isEmpty())
            text += QStringLiteral(" to ") + o.connectionKey;
        if (o.forceUrlShortener)
            text += QStringLiteral(" shortener=%1").arg(*o.forceUrlShortener);
        if (o.forceExpiryDate)
            text += QStringLiteral(" expiry=") + o.forceExpiryDate->date().toString(Qt::ISODate);
        return text;
    }
    bool exists(const QString& path) override { return files.contains(path); }
    void updateMenuBarIcon() override { ++iconUpdates; }
    void setOmitLandingPage() override { actions << QStringLiteral("omit landing page"); }
    void showConnectionChooser(ConnectionChooserCallback callback) override {
        actions << QStringLiteral("chooser");
        callback(choice.value_or(ConnectionChooserSelection{}));
    }
    void upload(const QString& path, const DropOverrides& o, qint64 n) override {
        actions << withOverrides(QStringLiteral("upload %1 n=%2").arg(path).arg(n), o);
    }
    void enqueue(const QStringList& paths) override {
        actions << QStringLiteral("enqueue ") + paths.join(',');
    }
    void uploadArchive(const QStringList& paths, const DropOverrides& o) override {
        actions << withOverrides(QStringLiteral("archive ") + paths.join(','), o);
    }
    void shorten(const QString& text, bool base64, bool largeType) override {
        actions << QStringLiteral("shorten %1%2%3")
                       .arg(text, base64 ? QStringLiteral(" base64") : QString(),
                            largeType ? QStringLiteral(" large") : QString());
    }
    QString writeWebImage(const QByteArray&) override {
        actions << QStringLiteral("web image");
        return imageReadable ? QStringLiteral("/app/web-0123456789.png") : QString();
    }
    void track(const QString& event) override { actions << QStringLiteral("track ") + event; }
};

DropInput files(DropTarget target,
                QStringList paths = {QStringLiteral("/h/a.png"), QStringLiteral("/h/b.png")}) {
    DropInput in;
    in.target = target;
    in.paths = paths;
    return in;
}

DropInput text(DropTarget target, const QString& t, int items = 1) {
    DropInput in;
    in.target = target;
    in.text = t;
    in.textItems = items;
    return in;
}

DropInput with(DropInput in, const std::function<void(DropInput&)>& change) {
    change(in);
    return in;
}

TEST(DropRouter, EveryCase) {
    using T = DropTarget;
    ConnectionChooserSelection picked;
    picked.connectionKey = QStringLiteral("K");
    picked.forceUrlShortener = true;
    picked.filename = QStringLiteral("ignored.png");
    picked.forceExpiryDate = QDateTime(QDate(2030, 1, 2), QTime(3, 4), Qt::UTC);
    const auto zip = [](DropInput& in) { in.zipMultipleFiles = true; };
    const auto alt = [](DropInput& in) { in.alt = true; };
    const auto ctrl = [](DropInput& in) { in.ctrl = true; };
    const auto outside = [](DropInput& in) { in.overTarget = false; };
    struct Case {
        const char* name;
        DropInput input;
        bool chooserPicks;
        QStringList actions;
    };
    const QStringList one{QStringLiteral("/h/a.png")};
    const Case cases[] = {
        {"two files", files(T::StatusItem), false, {"upload /h/a.png n=2", "enqueue /h/b.png"}},
        {"two files zipped", with(files(T::StatusItem), zip), false, {"archive /h/a.png,/h/b.png"}},
        {"one file is never zipped",
         with(files(T::StatusItem, one), zip),
         false,
         {"upload /h/a.png n=1"}},
        {"Option",
         with(files(T::StatusItem, one), alt),
         false,
         {"omit landing page", "upload /h/a.png n=1"}},
        {"Option ignored by the setting",
         with(files(T::StatusItem, one),
              [](DropInput& in) { in.alt = in.alwaysIgnoreAltWhenDragging = true; }),
         false,
         {"upload /h/a.png n=1"}},
        {"Option and Command",
         with(with(files(T::StatusItem, one), alt), ctrl),
         false,
         {"omit landing page", "chooser"}},
        {"Command, dismissed", with(files(T::Zone), ctrl), false, {"chooser"}},
        {"Command, picked: files",
         with(files(T::StatusItem), ctrl),
         true,
         {"chooser", "upload /h/a.png n=2 to K shortener=1 expiry=2030-01-02", "enqueue /h/b.png"}},
        {"Command, picked: archive",
         with(with(files(T::Zone), ctrl), zip),
         true,
         {"chooser", "archive /h/a.png,/h/b.png to K shortener=1 expiry=2030-01-02"}},
        {"Command, picked: a path as text",
         with(text(T::StatusItem, "/h/b.png"), ctrl),
         true,
         {"chooser", "upload /h/b.png n=0 to K shortener=1 expiry=2030-01-02"}},
        {"Command, picked: a web image",
         with(with(DropInput{},
                   [](DropInput& in) {
                       in.url = "https://w.test/i.png";
                       in.imageData = "PNG";
                   }),
              ctrl),
         true,
         {"chooser", "web image",
          "upload /app/web-0123456789.png n=0 to K shortener=1 expiry=2030-01-02"}},
        {"the older view ignores Command",
         with(files(T::Legacy, one), ctrl),
         true,
         {"track zone", "upload /h/a.png n=1"}},
        {"ended beside the status item", with(with(files(T::StatusItem), alt), outside), false, {}},
        {"ended beside the zone: not even Option",
         with(with(files(T::Zone), alt), outside),
         false,
         {}},
        {"ended beside the older view", with(with(files(T::Legacy), alt), outside), false, {}},
        {"a path as text on the status item",
         text(T::StatusItem, "/h/a.png"),
         false,
         {"upload /h/a.png n=0"}},
        {"a path as text on the zone",
         text(T::Zone, "/h/a.png"),
         false,
         {"shorten /h/a.png base64"}},
        {"a link as text on the status item",
         text(T::StatusItem, "https://x.test/a"),
         false,
         {"shorten https://x.test/a large"}},
        {"a link as text on the zone",
         text(T::Zone, "https://x.test/a"),
         false,
         {"shorten https://x.test/a base64"}},
        {"two texts on the status item", text(T::StatusItem, "https://x.test/a", 2), false, {}},
        {"words that are no link", text(T::StatusItem, "two words"), false, {}},
        {"a link",
         with(DropInput{}, [](DropInput& in) { in.url = "https://x.test/p"; }),
         false,
         {"shorten https://x.test/p large"}},
        {"a link on the older view",
         with(DropInput{},
              [](DropInput& in) {
                  in.target = T::Legacy;
                  in.url = "https://x.test/p";
              }),
         false,
         {"track zone", "shorten https://x.test/p"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSink sink;
        if (c.chooserPicks)
            sink.choice = picked;
        droprouter::route(c.input, sink);
        EXPECT_EQ(sink.actions, c.actions) << sink.actions.join(" | ").toStdString();
    }
}

TEST(DropRouter, TheMenuBarIconIsRedrawnByTheStepsThatTakeTheDrop) {
    struct Case {
        DropTarget target;
        int updates;
    };
    for (const Case c : {Case{DropTarget::StatusItem, 2}, Case{DropTarget::Zone, 1},
                         Case{DropTarget::Legacy, 1}}) {
        RecordingSink sink;
        droprouter::route(files(c.target), sink);
        EXPECT_EQ(sink.iconUpdates, c.updates) << int(c.target);
    }
    RecordingSink outside;
    droprouter::route(
        with(files(DropTarget::StatusItem), [](DropInput& in) { in.overTarget = false; }), outside);
    EXPECT_EQ(outside.iconUpdates, 0);
}

TEST(DropRouter, AWebImageThatCannotBeReadUploadsNothing) {
    RecordingSink sink;
    sink.imageReadable = false;
    DropInput in;
    in.url = QStringLiteral("https://w.test/i.png");
    in.imageData = "not an image";
    droprouter::route(in, sink);
    EXPECT_EQ(sink.actions, QStringList{QStringLiteral("web image")});
}

} // namespace
