#include "HistoryFixture.h"
#include "history/HistoryWindowModel.h"
#include "history/TagRuleSheetModel.h"
#include "links/LinkCopy.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>

using namespace sv;
using namespace sv::test;

namespace {

// Keeps each alert until the test answers it.
class HeldAlerts : public AlertService {
public:
    QList<Alert> shown;
    void answer(int button, const QString& field = {}) {
        AlertResponse r;
        r.buttonIndex = button;
        r.fieldText = field;
        finish(r);
    }

protected:
    void present(const Alert& alert) override { shown << alert; }
};

class HistoryWindowModelTest : public HistoryFixture {
protected:
    void SetUp() override {
        HistoryFixture::SetUp();
        add({{QStringLiteral("a.png")}, {QStringLiteral("b.txt")}, {QStringLiteral("c.png")}, {QStringLiteral("d.jpg")}});
        HistoryActionServices services;
        services.copy = [](const QString&) {};
        services.copyThenShorten = [](const QString&, LinkCopyOptions) {};
        services.notify = [](const QString&) {};
        services.deleteRemote = [this](const HistoryStore::UploadPtr& u, bool, std::function<void(bool)> done) {
            m_deleted << u->originalFilename;
            done(true);
        };
        m_window = std::make_unique<HistoryWindowModel>(model(), services, m_alerts);
        m_window->appeared();
    }
    QStringList shownNames() { return names(m_window->history().uploads()); }
    QStringList sectionTitles() {
        QStringList titles;
        for (const auto& s : m_window->sidebarSections())
            titles << s.title;
        return titles;
    }
    HistoryFilterItemPtr sidebarItem(const QString& title) {
        for (const auto& s : m_window->sidebarSections())
            for (const auto& item : s.items)
                if (item->title == title)
                    return item;
        return nullptr;
    }
    void process() { QCoreApplication::processEvents(); }

    std::shared_ptr<HeldAlerts> m_alerts = std::make_shared<HeldAlerts>();
    std::unique_ptr<HistoryWindowModel> m_window;
    QStringList m_deleted;
};

TEST_F(HistoryWindowModelTest, TheSearchFiltersOnReturnAndEmptiedShowsEverythingAtOnce) {
    EXPECT_EQ(m_window->countText(), QStringLiteral("4"));
    m_window->setSearchText(QStringLiteral("png"));
    EXPECT_EQ(m_window->countText(), QStringLiteral("4"));
    m_window->submitSearch();
    EXPECT_EQ(m_window->countText(), QStringLiteral("2"));
    EXPECT_EQ(shownNames(), QStringList({"c.png", "a.png"}));
    // The sidebar and the search go together.
    m_window->setSelectedFileTypes({sidebarItem(QStringLiteral("jpg"))});
    EXPECT_EQ(m_window->countText(), QStringLiteral("0"));
    EXPECT_TRUE(m_window->isEmpty());
    m_window->setSelectedFileTypes({});
    EXPECT_EQ(m_window->countText(), QStringLiteral("2"));
    m_window->setSearchText(QString());
    EXPECT_EQ(m_window->countText(), QStringLiteral("4"));
    m_window->setSelectedFileTypes({sidebarItem(QStringLiteral("png")), sidebarItem(QStringLiteral("jpg"))});
    EXPECT_EQ(shownNames(), QStringList({"d.jpg", "c.png", "a.png"}));
}

TEST_F(HistoryWindowModelTest, DevicesAreASectionOnlyWhenTheHistoryNamesOne) {
    EXPECT_EQ(sectionTitles(), QStringList({"TAGS", "FILE TYPES", "CONNECTIONS"}));
    add({{QStringLiteral("e.png"), QStringLiteral("A"), QStringLiteral("Studio")}});
    m_window->appeared();
    EXPECT_EQ(sectionTitles(), QStringList({"TAGS", "DEVICES", "FILE TYPES", "CONNECTIONS"}));
    ASSERT_TRUE(sidebarItem(QStringLiteral("Studio")));
    // Each appearance gathers the lists again and fetches everything, whatever is still typed.
    m_window->setSearchText(QStringLiteral("zzz"));
    m_window->submitSearch();
    m_window->appeared();
    EXPECT_EQ(m_window->countText(), QStringLiteral("5"));
}

TEST_F(HistoryWindowModelTest, TagDialogsAddRenameChangeTheIconAndDelete) {
    m_window->showAddTagAlert();
    ASSERT_EQ(m_alerts->shown.size(), 1);
    EXPECT_EQ(m_alerts->shown.last().textFieldPlaceholder, QStringLiteral("Tag Name"));
    m_alerts->answer(0, QStringLiteral("Work"));
    process();
    ASSERT_EQ(m_store->tags().size(), 1);
    const QString id = m_store->tags().first()->identifier;
    EXPECT_TRUE(m_window->tagName().isEmpty());
    EXPECT_FALSE(m_window->showingAddTagAlert());

    // Rename, then cancel: nothing changes and the field starts empty next time.
    HistoryFilterItemPtr tag = m_window->history().tagFilterItems().first();
    m_window->performTagRowMenu(tag, QStringLiteral("renameTag"));
    EXPECT_EQ(m_alerts->shown.last().textFieldValue, QStringLiteral("Work"));
    m_alerts->answer(1, QStringLiteral("Other"));
    process();
    EXPECT_EQ(m_store->tagById(id)->name, QStringLiteral("Work"));
    EXPECT_TRUE(m_window->tagName().isEmpty());
    EXPECT_FALSE(m_window->renamingTagIdentifier());
    // Renamed while it filters the list: the new item is the one selected, so its row stays
    // highlighted with the filter.
    m_window->setSelectedFileTypes({tag});
    m_window->performTagRowMenu(tag, QStringLiteral("renameTag"));
    m_alerts->answer(0, QStringLiteral("Job"));
    process();
    EXPECT_EQ(m_store->tagById(id)->name, QStringLiteral("Job"));
    const std::vector<HistorySidebarSection> sections = m_window->sidebarSections();
    ASSERT_EQ(m_window->selectedFileTypes().size(), 1);
    EXPECT_EQ(m_window->selectedFileTypes().first()->title, QStringLiteral("Job"));
    EXPECT_TRUE(sections.front().items.contains(m_window->selectedFileTypes().first()));
    m_window->setSelectedFileTypes({});

    // The icon: picking the symbol it has stores nothing; another one is stored.
    tag = m_window->history().tagFilterItems().first();
    m_window->performTagRowMenu(tag, QStringLiteral("changeIcon"));
    EXPECT_TRUE(m_window->showingIconAlert());
    m_window->symbolPicker()->setSymbol(QStringLiteral("tag"));
    EXPECT_TRUE(m_window->renamingTagIdentifier());
    m_window->symbolPicker()->setSymbol(QStringLiteral("star.fill"));
    EXPECT_EQ(m_store->tagById(id)->color, QStringLiteral("star.fill"));
    EXPECT_FALSE(m_window->renamingTagIdentifier());

    // Deleting a tag that filters the list drops it from the selection first.
    tag = m_window->history().tagFilterItems().first();
    m_window->setSelectedFileTypes({tag, sidebarItem(QStringLiteral("png"))});
    m_window->performTagRowMenu(tag, QStringLiteral("deleteTag"));
    EXPECT_TRUE(m_store->tags().isEmpty());
    ASSERT_EQ(m_window->selectedFileTypes().size(), 1);
    EXPECT_EQ(m_window->selectedFileTypes().first()->value, QStringLiteral("png"));
    EXPECT_TRUE(m_window->tagRowMenu(sidebarItem(QStringLiteral("png"))).empty());
}

TEST_F(HistoryWindowModelTest, TheToolBarMenusAndTheAlertsThatDelete) {
    // Without tags: the divider and its two buttons; tag entries wait for a selection.
    std::vector<MenuRow> tags = m_window->tagsMenu();
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_TRUE(tags.at(0).isSeparator());
    EXPECT_EQ(tags.at(1).title, QStringLiteral("Add Tag"));
    EXPECT_EQ(tags.at(2).title, QStringLiteral("Manage Tags"));
    m_window->history().createTag(QStringLiteral("Work"));
    tags = m_window->tagsMenu();
    ASSERT_EQ(tags.size(), 4u);
    EXPECT_FALSE(tags.front().enabled);
    EXPECT_FALSE(m_window->performTagsMenu(tags.front().name));
    const QList<qint64> keys = m_window->history().list().keys();
    m_window->history().setSelectedUploads({keys.at(0), keys.at(1), keys.at(2)});
    EXPECT_TRUE(m_window->tagsMenu().front().enabled);

    // Bulk deletion: the title counts the selection; "Delete" deletes it.
    m_window->history().setBulkDeleteAlertVisible(true);
    ASSERT_FALSE(m_alerts->shown.isEmpty());
    EXPECT_EQ(m_alerts->shown.last().title, QStringLiteral("Do you really want to delete 3 uploads?"));
    EXPECT_EQ(m_alerts->shown.last().buttons, QStringList({"Cancel", "Delete"}));
    m_alerts->answer(1);
    process();
    EXPECT_EQ(m_deleted.size(), 3);
    EXPECT_FALSE(m_window->history().bulkDeleteAlertVisible());
    EXPECT_EQ(m_window->countText(), QStringLiteral("1"));

    // Deleting the history asks first; unseen, it deletes nothing.
    m_window->performMoreMenu(QStringLiteral("deleteHistory"));
    EXPECT_TRUE(m_window->showingDeleteHistoryAlert());
    EXPECT_EQ(m_alerts->shown.last().defaultButton, 1);
    m_alerts->answer(1);
    process();
    EXPECT_EQ(m_window->countText(), QStringLiteral("1"));
    m_window->performMoreMenu(QStringLiteral("deleteHistory"));
    m_alerts->answer(0);
    process();
    EXPECT_EQ(m_window->countText(), QStringLiteral("0"));
    EXPECT_FALSE(m_window->showingDeleteHistoryAlert());
}

TEST_F(HistoryWindowModelTest, ThePreviewChoiceOutlivesTheWindow) {
    const bool before = m_window->hideImages();
    m_window->toggleHideImages();
    EXPECT_EQ(m_window->previewSymbol(), before ? QStringLiteral("photo.fill") : QStringLiteral("photo"));
    HistoryWindowModel again(model(), {}, m_alerts);
    EXPECT_EQ(again.hideImages(), !before);
    m_window->toggleHideImages();
    EXPECT_EQ(UserDefaults::standard().boolForKey(QStringLiteral("historyHideImages")), before);
}

} // namespace
