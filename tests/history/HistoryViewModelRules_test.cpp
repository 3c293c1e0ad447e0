#include "HistoryFixture.h"
#include "platform/Dispatch.h"
#include "platform/UserDefaults.h"
#include "store/services/AppLogging.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <mutex>

using namespace sv;
using namespace sv::test;

namespace {

struct Kind {
    QString name;
    bool image = false;
    bool screenshot = false;
    QString landing = {};
    QString identifier = {}; // from the name unless given
};

class HistoryRulesTest : public HistoryFixture {
protected:
    void addKinds(const QList<Kind>& kinds) {
        for (const Kind& k : kinds) {
            auto u = m_store->newUpload();
            u->originalFilename = k.name;
            u->identifier = k.identifier.isNull() ? QStringLiteral("id-") + k.name : k.identifier;
            u->isImage = k.image;
            u->isScreenshot = k.screenshot;
            u->landingPageFolder = k.landing;
            u->date = QDateTime::fromMSecsSinceEpoch(m_msecs += 1000, Qt::UTC);
        }
        ASSERT_TRUE(m_store->save());
    }

    HistoryStore::TagPtr makeTag(HistoryViewModel& vm, const QString& name) {
        vm.createTag(name);
        for (const auto& tag : m_store->tags())
            if (tag->name == name)
                return tag;
        return nullptr;
    }

    // The uploads carrying the tag, by file name.
    QStringList tagged(const HistoryStore::TagPtr& tag) {
        QStringList out = names(m_store->uploadsForTag(tag->identifier));
        out.sort();
        return out;
    }

    // Runs the event loop until a pass has ended.
    static void finish(HistoryViewModel& vm) {
        QElapsedTimer timer;
        timer.start();
        while (vm.applying() && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        ASSERT_FALSE(vm.applying());
    }
};

TEST_F(HistoryRulesTest, CreateTagRuleStoresWhatTheSheetGave) {
    auto vm = model();
    const auto tag = makeTag(*vm, QStringLiteral("Work"));
    ASSERT_TRUE(tag);
    struct Case {
        QString extension;
        QString filename;
        std::optional<bool> screenshot, image, landing;
        QString storedExtension;
    };
    const Case cases[] = {
        {QStringLiteral(".png"), {}, {}, {}, {}, QStringLiteral("png")},
        {QStringLiteral("..png"), {}, {}, {}, {}, QStringLiteral(".png")},
        {QStringLiteral(".PNG"), {}, {}, {}, {}, QStringLiteral("PNG")},
        {QStringLiteral("pdf"), QStringLiteral("Invoice"), true, false, std::nullopt,
         QStringLiteral("pdf")},
        {QString(), QString(), std::nullopt, std::nullopt, std::nullopt, QString()},
        {QString(), QString(), false, std::nullopt, true, QString()},
    };
    for (const Case& c : cases) {
        QSet<QString> before;
        for (const auto& r : m_store->tagRules())
            before.insert(r->identifier);
        vm->createTagRule(tag, c.extension, c.filename, c.screenshot, c.image, c.landing);
        HistoryStore::TagRulePtr made;
        for (const auto& r : m_store->tagRules())
            if (!before.contains(r->identifier))
                made = r;
        ASSERT_TRUE(made) << c.extension.toStdString();
        EXPECT_FALSE(m_store->hasChanges()) << "saved at once";
        EXPECT_EQ(made->tag, tag->identifier);
        EXPECT_EQ(made->extension, c.storedExtension);
        EXPECT_TRUE(made->extension.isNull() == c.storedExtension.isEmpty()) << "empty stays unset";
        EXPECT_EQ(made->filename, c.filename);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{16}$"))
                        .match(made->identifier)
                        .hasMatch());
        const auto check = [](std::optional<bool> given, bool value, bool ignore) {
            EXPECT_EQ(ignore, !given.has_value());
            if (given) {
                EXPECT_EQ(value, *given);
            }
        };
        check(c.screenshot, made->isScreenshot, made->ignoreIsScreenshot);
        check(c.image, made->isImage, made->ignoreIsImage);
        check(c.landing, made->isLandingPage, made->ignoreIsLandingPage);
    }
    // Without a tag nothing is made.
    const auto count = m_store->tagRules().size();
    vm->createTagRule(nullptr, QStringLiteral("png"), {}, {}, {}, {});
    EXPECT_EQ(m_store->tagRules().size(), count);
}

TEST_F(HistoryRulesTest, ApplyOnlyAddsAndASecondPassChangesNothing) {
    addKinds({{QStringLiteral("a.png"), true},
              {QStringLiteral("b.PNG"), true},
              {QStringLiteral("c.jpg"), true},
              {QStringLiteral("notes.txt")},
              {QStringLiteral("page.html"), false, false, QStringLiteral("lp")},
              {QStringLiteral("hidden.png"), true, false, {}, QString(QLatin1String(""))}});
    auto vm = model();
    vm->setApplySliceSize(2);
    const auto png = makeTag(*vm, QStringLiteral("PNG"));
    const auto other = makeTag(*vm, QStringLiteral("Not an image"));
    vm->createTagRule(png, QStringLiteral(".PNG"), {}, {}, {}, {});
    vm->createTagRule(other, {}, {}, std::nullopt, false, std::nullopt);

    int saves = 0;
    const quint64 token = m_store->addSaveObserver([&saves] { ++saves; });
    QSignalSpy applied(vm.get(), &HistoryViewModel::tagRulesApplied);
    vm->applyTagRules();
    EXPECT_TRUE(vm->applying()) << "six uploads in slices of two";
    finish(*vm);
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(saves, 1) << "saved slice by slice, the lists hear of it once";
    // The record without an identifier is not part of the history.
    EXPECT_EQ(tagged(png), QStringList({"a.png", "b.PNG"}));
    EXPECT_EQ(tagged(other), QStringList({"notes.txt", "page.html"}));

    // Again: nothing new is written.
    saves = 0;
    vm->applyTagRules();
    finish(*vm);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(tagged(png), QStringList({"a.png", "b.PNG"}));

    // Without the rule its tags stay.
    vm->deleteTagRule(m_store->rulesForTag(png->identifier).value(0));
    EXPECT_TRUE(m_store->rulesForTag(png->identifier).isEmpty());
    vm->applyTagRules();
    finish(*vm);
    EXPECT_EQ(tagged(png), QStringList({"a.png", "b.PNG"}));
    m_store->removeSaveObserver(token);
}

TEST_F(HistoryRulesTest, ASecondApplyWhileApplyingReturnsAndWindowsStayLive) {
    QList<Kind> kinds;
    for (int i = 0; i < 10; ++i)
        kinds.append({QStringLiteral("f%1.png").arg(i)});
    addKinds(kinds);
    auto vm = model();
    vm->setApplySliceSize(3);
    const auto tag = makeTag(*vm, QStringLiteral("T"));
    vm->createTagRule(tag, QStringLiteral("png"), {}, {}, {}, {});
    QSignalSpy applying(vm.get(), &HistoryViewModel::applyingChanged);
    QSignalSpy applied(vm.get(), &HistoryViewModel::tagRulesApplied);

    const auto given = [&] {
        int n = 0;
        for (const auto& u : m_store->historyFetchRequest())
            n += u->tags.contains(tag->identifier);
        return n;
    };
    vm->applyTagRules();
    // The call read the first page of keys and gave nothing yet; each later turn takes one
    // slice, reading the next page when it needs one.
    EXPECT_EQ(given(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(given(), 3);
    vm->applyTagRules();
    EXPECT_EQ(applying.count(), 1) << "the second call did nothing";

    // Other work gets its turn between slices.
    int turnsWhileApplying = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { turnsWhileApplying += vm->applying(); });
    ticker.start(0);
    finish(*vm);
    EXPECT_GE(turnsWhileApplying, 1);
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(applying.count(), 2);
    EXPECT_EQ(tagged(tag).size(), 10);
}

TEST_F(HistoryRulesTest, RecordsDeletedOrAddedDuringThePassAreHandledAsTheyAreThen) {
    QList<Kind> kinds;
    for (int i = 0; i < 10; ++i)
        kinds.append({QStringLiteral("f%1.png").arg(i)});
    addKinds(kinds);
    auto vm = model();
    vm->setApplySliceSize(3);
    const auto tag = makeTag(*vm, QStringLiteral("T"));
    vm->createTagRule(tag, QStringLiteral("png"), {}, {}, {}, {});
    vm->applyTagRules();
    QCoreApplication::processEvents();
    ASSERT_TRUE(vm->applying());

    // The oldest, not reached yet, goes; one older still comes, from another device's history.
    const auto uploads = m_store->historyFetchRequest();
    HistoryStore::UploadPtr oldest;
    for (const auto& u : uploads)
        if (u->originalFilename == QLatin1String("f0.png"))
            oldest = u;
    ASSERT_TRUE(oldest);
    m_store->deleteUpload(oldest);
    auto older = m_store->newUpload();
    older->originalFilename = QStringLiteral("older.png");
    older->identifier = QStringLiteral("id-older");
    older->date = QDateTime::fromMSecsSinceEpoch(1, Qt::UTC);
    ASSERT_TRUE(m_store->save());

    finish(*vm);
    EXPECT_FALSE(m_store->hasChanges()) << "the final save went through";
    QStringList expected;
    for (int i = 1; i < 10; ++i)
        expected << QStringLiteral("f%1.png").arg(i);
    expected << QStringLiteral("older.png");
    expected.sort();
    EXPECT_EQ(tagged(tag), expected);
}

TEST_F(HistoryRulesTest, ATagDeletedDuringThePassIsNotGivenAndTheSaveHolds) {
    addKinds({{QStringLiteral("a.png")},
              {QStringLiteral("b.png")},
              {QStringLiteral("c.png")},
              {QStringLiteral("d.png")}});
    auto vm = model();
    vm->setApplySliceSize(2);
    const auto keep = makeTag(*vm, QStringLiteral("Keep"));
    const auto gone = makeTag(*vm, QStringLiteral("Gone"));
    vm->createTagRule(keep, QStringLiteral("png"), {}, {}, {}, {});
    vm->createTagRule(gone, QStringLiteral("png"), {}, {}, {}, {});
    vm->applyTagRules();
    ASSERT_TRUE(vm->applying());
    vm->deleteTag(gone->identifier);
    finish(*vm);
    EXPECT_FALSE(m_store->hasChanges()) << "the final save went through";
    EXPECT_EQ(tagged(keep).size(), 4);
    for (const auto& u : m_store->historyFetchRequest())
        EXPECT_FALSE(u->tags.contains(gone->identifier)) << u->originalFilename.toStdString();
}

TEST_F(HistoryRulesTest, NoRulesOrNoUploadsEndAtOnce) {
    auto vm = model();
    QSignalSpy applied(vm.get(), &HistoryViewModel::tagRulesApplied);
    vm->applyTagRules();
    EXPECT_FALSE(vm->applying());
    EXPECT_EQ(applied.count(), 1);
}

class FakeWindow : public HistoryWindowController {
public:
    explicit FakeWindow(int* shown)
        : m_shown(shown) {}
    void showWindow() override { ++*m_shown; }

private:
    int* m_shown;
};

TEST_F(HistoryRulesTest, OpenTagManagerMakesOneWindowAndCountsEveryCall) {
    struct Sent {
        std::mutex mutex;
        QList<QByteArray> events;
    };
    auto sent = std::make_shared<Sent>();
    UserDefaults::standard().setString(QStringLiteral("usageEventsEndpoint"),
                                       QStringLiteral("http://127.0.0.1:9/events"));
    AppLogging::shared().setSender([sent](const QString&, const QByteArray& json) {
        std::lock_guard lock(sent->mutex);
        sent->events << json;
    });
    AppLogging::shared().setIsAllowed(true);
    AppLogging::shared().initialize();

    int made = 0, shown = 0;
    HistoryHelper::setManageTagsWindowMaker([&] {
        ++made;
        return std::make_unique<FakeWindow>(&shown);
    });
    auto vm = model();
    vm->openTagManager();
    vm->openTagManager();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(shown, 2);
    // Another view model has a tag manager of its own.
    model()->openTagManager();
    EXPECT_EQ(made, 2);
    HistoryHelper::setManageTagsWindowMaker({});

    dispatch::waitForGlobalQueues();
    AppLogging::shared().deinitialize();
    AppLogging::shared().setSender(nullptr);
    std::lock_guard lock(sent->mutex);
    int events = 0;
    for (const QByteArray& json : sent->events)
        events += json.contains("tag_management");
    EXPECT_EQ(events, 3);
}

} // namespace
