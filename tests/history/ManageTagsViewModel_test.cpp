#include "HistoryFixture.h"
#include "history/ManageTagsViewModel.h"
#include "platform/HeadlessAlertService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <deque>

using namespace sv;
using namespace sv::test;

namespace {

// Alerts answered from a script, each on a later turn of the loop as the real service does.
class ScriptedAlerts : public AlertService {
public:
    QList<Alert> shown;
    std::deque<AlertResponse> answers;

protected:
    void present(const Alert& alert) override {
        shown << alert;
        AlertResponse response;
        if (!answers.empty()) {
            response = answers.front();
            answers.pop_front();
        } else {
            response.buttonIndex = alert.defaultButton;
            response.fieldText = alert.textFieldValue;
        }
        response.buttonTitle = alert.buttons.value(response.buttonIndex);
        finishLater(response);
    }
};

AlertResponse answer(int button, const QString& field = {}) {
    AlertResponse r;
    r.buttonIndex = button;
    r.fieldText = field;
    return r;
}

class ManageTagsTest : public HistoryFixture {
protected:
    void SetUp() override {
        HistoryFixture::SetUp();
        m_alerts = std::make_shared<ScriptedAlerts>();
    }
    std::unique_ptr<ManageTagsViewModel> manager() {
        return std::make_unique<ManageTagsViewModel>(model(), m_alerts);
    }
    void settle() {
        QElapsedTimer t;
        t.start();
        do
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        while (m_alerts->pendingCount() > 0 && t.elapsed() < 5000);
    }
    QStringList tagNames(const ManageTagsViewModel& m) {
        QStringList out;
        for (const TagEntryLook& t : m.tags())
            out << t.name;
        return out;
    }
    std::shared_ptr<ScriptedAlerts> m_alerts;
};

TEST_F(ManageTagsTest, AddRenameAndDeleteTagsThroughTheAlerts) {
    auto m = manager();
    EXPECT_TRUE(m->isEmpty());
    EXPECT_EQ(m->emptyText(), QStringLiteral("No tags have been found."));
    EXPECT_EQ(m->windowTitle(), QStringLiteral("Manage Tags History"));
    EXPECT_EQ(m->initialSize(), QSize(400, 300));
    EXPECT_EQ(m->minimumSize(), QSize(600, 400));

    m_alerts->answers = {answer(0, QStringLiteral("Work")), answer(1, QStringLiteral("typed")),
                         answer(0, QStringLiteral("Work")), answer(0, QStringLiteral("Home"))};
    m->showAddTag();
    EXPECT_TRUE(m->showingAddTagAlert());
    settle();
    ASSERT_EQ(m_alerts->shown.size(), 1);
    const Alert& add = m_alerts->shown.at(0);
    EXPECT_EQ(add.title, QStringLiteral("Add Tag"));
    EXPECT_EQ(add.text, QString());
    EXPECT_EQ(add.buttons, QStringList({"Add Tag", "Cancel"}));
    EXPECT_EQ(add.textFieldPlaceholder, QStringLiteral("Tag Name"));
    EXPECT_EQ(add.window, QStringLiteral("manage-tags"));
    EXPECT_FALSE(m->showingAddTagAlert());
    EXPECT_EQ(tagNames(*m), QStringList({"Work"}));
    EXPECT_EQ(m->tags().at(0).icon, QStringLiteral("tag"));
    EXPECT_EQ(m_store->tags().at(0)->color, QStringLiteral("tag"));

    // Cancel stores nothing and the next alert starts empty; a name may be there twice.
    m->showAddTag();
    settle();
    EXPECT_EQ(tagNames(*m), QStringList({"Work"}));
    EXPECT_EQ(m->tagName(), QString());
    m->showAddTag();
    settle();
    EXPECT_EQ(m_alerts->shown.at(2).textFieldValue, QString());
    EXPECT_EQ(tagNames(*m), QStringList({"Work", "Work"}));

    // Rename opens with the tag's name.
    const QString first = m->tags().at(0).identifier;
    m->showRename(first);
    settle();
    EXPECT_EQ(m_alerts->shown.at(3).title, QStringLiteral("Rename Tag"));
    EXPECT_EQ(m_alerts->shown.at(3).buttons, QStringList({"Rename Tag", "Cancel"}));
    EXPECT_EQ(m_alerts->shown.at(3).textFieldValue, QStringLiteral("Work"));
    EXPECT_EQ(tagNames(*m), QStringList({"Home", "Work"}));

    // Delete goes at once, rules with it.
    m->history().createTagRule(m_store->tagById(first), QStringLiteral("png"), {}, {}, {}, {});
    m->deleteTag(first);
    EXPECT_EQ(tagNames(*m), QStringList({"Work"}));
    EXPECT_TRUE(m_store->tagRules().isEmpty());
    EXPECT_EQ(m_alerts->shown.size(), 4) << "no confirmation";
}

TEST_F(ManageTagsTest, TheIconIsStoredOnlyWhenItChanges) {
    auto m = manager();
    m->history().createTag(QStringLiteral("A"));
    m->reload();
    const QString id = m->tags().at(0).identifier;
    m->chooseIcon(id);
    EXPECT_TRUE(m->showingIconAlert());
    EXPECT_EQ(m->tagIcon(), QStringLiteral("tag"));
    EXPECT_EQ(m->symbolPicker()->symbol(), QStringLiteral("tag"));
    EXPECT_EQ(m->selectedTag(), id) << "the preset is the stored icon: nothing stored";

    m->symbolPicker()->setSymbol(QStringLiteral("star"));
    EXPECT_EQ(m_store->tagById(id)->color, QStringLiteral("star"));
    EXPECT_EQ(m->tags().at(0).icon, QStringLiteral("star"));
    EXPECT_EQ(m->selectedTag(), QString());
    // Until a tag is selected again a pick stores nothing.
    m->symbolPicker()->setSymbol(QStringLiteral("heart"));
    EXPECT_EQ(m_store->tagById(id)->color, QStringLiteral("star"));

    // A tag without an icon gets "tag" as soon as its button presets it, if that is new.
    m_store->tagById(id)->color = QString();
    m->chooseIcon(id);
    EXPECT_EQ(m_store->tagById(id)->color, QStringLiteral("tag"));
    EXPECT_EQ(m->selectedTag(), QString());
}

TEST_F(ManageTagsTest, TheRuleSheetStoresARuleWithAConditionAndAlwaysResets) {
    auto m = manager();
    m->history().createTag(QStringLiteral("A"));
    m->reload();
    const QString id = m->tags().at(0).identifier;
    EXPECT_EQ(m->tags().at(0).rules.size(), 0);
    TagRuleSheetModel* sheet = m->ruleSheet();
    EXPECT_EQ(sheet->choiceTitles(), QStringList({"Ignore", "Yes", "No"}));
    EXPECT_EQ(sheet->extensionPlaceholder(), QStringLiteral("pdf"));

    // Nothing given: nothing stored, still closed.
    m->showAddRule(id);
    EXPECT_TRUE(m->showingAddRuleAlert());
    EXPECT_EQ(m->selectedTag(), id);
    QSignalSpy closed(sheet, &WindowModel::closeRequested);
    sheet->addRule();
    EXPECT_FALSE(m->showingAddRuleAlert());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(m_store->tagRules().isEmpty());

    // A cancelled sheet stores nothing and comes back empty.
    m->showAddRule(id);
    sheet->setExtension(QStringLiteral("png"));
    sheet->cancel();
    EXPECT_TRUE(m_store->tagRules().isEmpty());
    EXPECT_EQ(sheet->extension(), QString());
    EXPECT_EQ(m->selectedTag(), QString());

    m->showAddRule(id);
    sheet->setExtension(QStringLiteral(".PNG"));
    sheet->setFilename(QStringLiteral("shot"));
    sheet->setImageChoice(TagRuleSheetModel::No);
    sheet->setScreenshotChoice(TagRuleSheetModel::Yes);
    sheet->addRule();
    ASSERT_EQ(m_store->tagRules().size(), 1);
    EXPECT_EQ(m_store->tagRules().at(0)->extension, QStringLiteral("PNG"));
    EXPECT_EQ(sheet->extension(), QString());
    EXPECT_EQ(sheet->filename(), QString());
    EXPECT_EQ(sheet->imageChoice(), TagRuleSheetModel::Ignore);
    EXPECT_EQ(sheet->screenshotChoice(), TagRuleSheetModel::Ignore);
    ASSERT_EQ(m->tags().at(0).rules.size(), 1);
    const QList<TagRulePartLook> parts = m->tags().at(0).rules.at(0).parts;
    EXPECT_EQ(parts, (QList<TagRulePartLook>{{"doc", "Extension: PNG"},
                                             {"doc", "Filename: shot"},
                                             {"checkmark", "Screen shot"},
                                             {"xmark", "Image"}}));
    m->deleteRule(m->tags().at(0).rules.at(0).identifier);
    EXPECT_TRUE(m_store->tagRules().isEmpty());
    EXPECT_TRUE(m->tags().at(0).rules.isEmpty());
}

TEST_F(ManageTagsTest, ApplyAsksFirstAndShowsApplyingMeanwhile) {
    add({{QStringLiteral("a.png")}, {QStringLiteral("b.png")}, {QStringLiteral("c.jpg")}});
    auto m = manager();
    m->history().setApplySliceSize(1);
    m->history().createTag(QStringLiteral("A"));
    m->reload();
    const auto tag = m_store->tagById(m->tags().at(0).identifier);
    m->history().createTagRule(tag, QStringLiteral("png"), {}, {}, {}, {});
    EXPECT_EQ(m->applyTitle(), QStringLiteral("Apply"));
    EXPECT_EQ(m->applySymbol(), QStringLiteral("checkmark.circle"));

    // Unanswered, the confirmation applies nothing.
    m->showApply();
    settle();
    ASSERT_EQ(m_alerts->shown.size(), 1);
    EXPECT_EQ(m_alerts->shown.at(0).title, QStringLiteral("Apply to existing uploads"));
    EXPECT_EQ(m_alerts->shown.at(0).text,
              QStringLiteral("You will apply these rules to all existing uploads."));
    EXPECT_EQ(m_alerts->shown.at(0).buttons, QStringList({"Apply", "Cancel"}));
    EXPECT_TRUE(m_store->uploadsForTag(tag->identifier).isEmpty());

    m_alerts->answers = {answer(0)};
    QStringList titles;
    QObject::connect(m.get(), &ManageTagsViewModel::applyingChanged, [&] {
        titles << m->applyTitle() + QLatin1Char('/') + m->applySymbol() +
                      (m->applyEnabled() ? QStringLiteral("/on") : QStringLiteral("/off"));
        if (m->applying())
            m->showApply(); // ignored while applying
    });
    m->showApply();
    settle();
    while (m->applying())
        QCoreApplication::processEvents();
    EXPECT_EQ(titles, QStringList({"Applying…//off", "Apply/checkmark.circle/on"}));
    EXPECT_EQ(m_alerts->shown.size(), 2);
    EXPECT_EQ(m_store->uploadsForTag(tag->identifier).size(), 2);
}

} // namespace

namespace {

// Headless, the alerts land in the alert log with their field, and the answers file types into it.
TEST_F(ManageTagsTest, HeadlessAlertsLogTheFieldAndTakeTheTypedName) {
    const QString log = home() + QStringLiteral("/alerts.jsonl");
    const QString answers = home() + QStringLiteral("/answers.json");
    QFile file(answers);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"([{"button": "Add Tag", "field": "Typed"}, "Rename Tag"])");
    file.close();
    qputenv("SV_ALERT_LOG", log.toUtf8());
    qputenv("SV_ALERT_ANSWERS", answers.toUtf8());
    m_alerts.reset();
    auto headless = std::make_shared<HeadlessAlertService>();
    auto m = std::make_unique<ManageTagsViewModel>(model(), headless);
    m->showAddTag();
    QElapsedTimer t;
    t.start();
    while (headless->pendingCount() > 0 && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(tagNames(*m), QStringList({"Typed"}));
    // Answered without a field, the rename keeps the name it was shown with.
    m->showRename(m->tags().at(0).identifier);
    t.restart();
    while (headless->pendingCount() > 0 && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(tagNames(*m), QStringList({"Typed"}));
    qunsetenv("SV_ALERT_LOG");
    qunsetenv("SV_ALERT_ANSWERS");

    const QList<QJsonObject> lines = [&] {
        QList<QJsonObject> out;
        QFile f(log);
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n'))
                if (!line.isEmpty())
                    out << QJsonDocument::fromJson(line).object();
        return out;
    }();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0)[QStringLiteral("title")].toString(), QStringLiteral("Add Tag"));
    EXPECT_EQ(lines.at(0)[QStringLiteral("field")].toString(), QStringLiteral("Tag Name"));
    EXPECT_EQ(lines.at(0)[QStringLiteral("fieldText")].toString(), QString());
    EXPECT_EQ(lines.at(1)[QStringLiteral("fieldText")].toString(), QStringLiteral("Typed"));
}

TEST_F(ManageTagsTest, TagsThatCannotBeReadAreNotCalledNone) {
    const auto m = manager();
    EXPECT_EQ(m->emptyText(), QStringLiteral("No tags have been found."));
    writeElsewhere("ALTER TABLE Tag RENAME TO TagGone");
    QSignalSpy changed(m.get(), &ManageTagsViewModel::tagsChanged);
    m->reload();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(m->isEmpty());
    EXPECT_EQ(m->emptyText(), QStringLiteral("Could not read the tags."));
}

} // namespace
