#include "Svtool.h"
#include "store/HistoryStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

struct Record {
    QString name;
    bool image = false;
};

void makeHistory(const QList<Record>& records) {
    HistoryStore store;
    ASSERT_TRUE(store.initCoreData());
    ASSERT_TRUE(store.clearDatabase());
    for (const auto& tag : store.tags())
        store.deleteTag(tag);
    for (const auto& rule : store.tagRules())
        store.deleteTagRule(rule);
    int n = 0;
    for (const Record& r : records) {
        auto u = store.newUpload();
        u->identifier = QStringLiteral("ID%1").arg(++n);
        u->originalFilename = r.name;
        u->isImage = r.image;
        u->date = QDateTime::fromMSecsSinceEpoch(1700000000000 + n * 1000, Qt::UTC);
    }
    ASSERT_TRUE(store.save());
}

QString line(const ToolRun& run) {
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    return QString::fromUtf8(run.out).trimmed();
}

ToolRun history(const QStringList& args) {
    return svtool(QStringList{QStringLiteral("history")} + args);
}

QJsonArray rules() {
    const ToolRun run = history({"rules", "list", "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    return QJsonDocument::fromJson(run.out).array();
}

// File names of the uploads carrying the tag, sorted.
QStringList tagged(const QString& tag) {
    HistoryStore store;
    EXPECT_TRUE(store.initCoreData());
    QStringList names;
    for (const auto& u : store.uploadsForTag(tag))
        names << u->originalFilename;
    names.sort();
    return names;
}

int links() {
    HistoryStore store;
    EXPECT_TRUE(store.initCoreData());
    int n = 0;
    for (const auto& u : store.historyFetchRequest())
        n += int(u->tags.size());
    return n;
}

TEST(SvtoolHistoryRules, AddKeepsOneDotAndNeedsACondition) {
    makeHistory({});
    const QString tag = line(history({"tag", "create", "Work"}));
    {
        HistoryStore store;
        ASSERT_TRUE(store.initCoreData());
        ASSERT_EQ(store.tags().size(), 1);
        EXPECT_EQ(store.tags().at(0)->name, QStringLiteral("Work"));
        EXPECT_EQ(store.tags().at(0)->color, QStringLiteral("tag"));
    }
    const QString upper = line(history({"rules", "add", tag, "--ext", ".PNG"}));
    const QString dotted = line(history({"rules", "add", tag, "--ext", "..png"}));
    QHash<QString, QString> extensions;
    for (const QJsonValue& r : rules())
        extensions.insert(r[QStringLiteral("identifier")].toString(),
                          r[QStringLiteral("extension")].toString());
    EXPECT_EQ(extensions.value(upper), QStringLiteral("PNG"));
    EXPECT_EQ(extensions.value(dotted), QStringLiteral(".png"));

    for (const QStringList& bad :
         {QStringList{"rules", "add", tag}, QStringList{"rules", "add", "nope", "--ext", "png"},
          QStringList{"rules", "add", tag, "--image", "maybe"}}) {
        EXPECT_NE(history(bad).exitCode, 0) << bad.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_EQ(rules().size(), 2);

    EXPECT_EQ(history({"rules", "delete", upper}).exitCode, 0);
    EXPECT_NE(history({"rules", "delete", upper}).exitCode, 0);
    EXPECT_EQ(rules().size(), 1);
}

TEST(SvtoolHistoryRules, ApplyTagsMatchesOnceAndKeepsTagsOfDeletedRules) {
    makeHistory({{"a.png", true}, {"b.PNG", true}, {"c.jpg", true}, {"notes.txt"}});
    const QString work = line(history({"tag", "create", "Work"}));
    const QString rule = line(history({"rules", "add", work, "--ext", "png"}));
    EXPECT_EQ(line(history({"rules", "apply"})), QStringLiteral("4 uploads"));
    EXPECT_EQ(tagged(work), QStringList({"a.png", "b.PNG"}));
    const int after = links();
    EXPECT_EQ(line(history({"rules", "apply"})), QStringLiteral("4 uploads"));
    EXPECT_EQ(links(), after);
    EXPECT_EQ(history({"rules", "delete", rule}).exitCode, 0);
    history({"rules", "apply"});
    EXPECT_EQ(tagged(work), QStringList({"a.png", "b.PNG"}));

    // A rule of "not an image" alone.
    const QString other = line(history({"tag", "create", "Other"}));
    const QString notImage = line(history({"rules", "add", other, "--image", "no"}));
    for (const QJsonValue& r : rules()) {
        if (r[QStringLiteral("identifier")].toString() != notImage)
            continue;
        EXPECT_FALSE(r[QStringLiteral("isImage")].toBool());
        EXPECT_FALSE(r[QStringLiteral("ignoreIsImage")].toBool());
        EXPECT_TRUE(r[QStringLiteral("ignoreIsScreenshot")].toBool());
        EXPECT_TRUE(r[QStringLiteral("ignoreIsLandingPage")].toBool());
    }
    history({"rules", "apply"});
    EXPECT_EQ(tagged(other), QStringList({"notes.txt"}));
}

} // namespace
