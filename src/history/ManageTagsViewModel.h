#pragma once

// The tag manager's window model: every tag of the history with its rules, and the actions on
// them (add, rename, change the icon, delete, add and delete rules, apply the rules to the whole
// history). It owns a HistoryViewModel of its own (not the history window's) and does every read
// and write of the store through it. The alerts go through the alert service; the icon and rule
// sheets are models of their own, shown while `showingIconAlert` and `showingAddRuleAlert` hold.

#include "history/HistoryViewModel.h"
#include "history/TagRuleSheetModel.h"
#include "platform/AlertService.h"
#include "platform/WindowModel.h"

#include <QList>
#include <QSize>
#include <memory>

namespace sv {

// One part of a rule's row: a symbol and its text.
struct TagRulePartLook {
    QString symbol;
    QString text;
    bool operator==(const TagRulePartLook&) const = default;
};

struct TagRuleLook {
    QString identifier;
    QList<TagRulePartLook> parts;
};

// A tag's entry: its header row, the caption and one row per rule.
struct TagEntryLook {
    QString identifier;
    QString name;
    QString icon; // the symbol of `color`, "tag" when it has none
    QList<TagRuleLook> rules;
};

class ManageTagsViewModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString navigationTitle READ navigationTitle CONSTANT)
    Q_PROPERTY(QSize minimumSize READ minimumSize CONSTANT)
    Q_PROPERTY(bool empty READ isEmpty NOTIFY tagsChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY tagsChanged)
    Q_PROPERTY(QString addTagTitle READ addTagTitle CONSTANT)
    Q_PROPERTY(QString addTagSymbol READ addTagSymbol CONSTANT)
    Q_PROPERTY(QString addRuleTitle READ addRuleTitle CONSTANT)
    Q_PROPERTY(QString renameTitle READ renameTitle CONSTANT)
    Q_PROPERTY(QString deleteTitle READ deleteTitle CONSTANT)
    Q_PROPERTY(QString iconToolTip READ iconToolTip CONSTANT)
    Q_PROPERTY(QString caption READ caption CONSTANT)
    Q_PROPERTY(QString noRulesText READ noRulesText CONSTANT)
    Q_PROPERTY(bool applying READ applying NOTIFY applyingChanged)
    Q_PROPERTY(QString applyTitle READ applyTitle NOTIFY applyingChanged)
    Q_PROPERTY(QString applySymbol READ applySymbol NOTIFY applyingChanged)
    Q_PROPERTY(bool applyEnabled READ applyEnabled NOTIFY applyingChanged)
    Q_PROPERTY(bool showingAddTagAlert READ showingAddTagAlert NOTIFY showingChanged)
    Q_PROPERTY(bool showingRenameTagAlert READ showingRenameTagAlert NOTIFY showingChanged)
    Q_PROPERTY(bool showingApplyAlert READ showingApplyAlert NOTIFY showingChanged)
    Q_PROPERTY(
        bool showingIconAlert READ showingIconAlert WRITE setShowingIconAlert NOTIFY showingChanged)
    Q_PROPERTY(bool showingAddRuleAlert READ showingAddRuleAlert NOTIFY showingChanged)
    Q_PROPERTY(QString tagName READ tagName WRITE setTagName NOTIFY tagNameChanged)
    Q_PROPERTY(QString tagIcon READ tagIcon WRITE setTagIcon NOTIFY tagIconChanged)
    Q_PROPERTY(QString selectedTag READ selectedTag NOTIFY selectedTagChanged)
public:
    // The name of the window the alerts belong to.
    static QString windowName();

    explicit ManageTagsViewModel(
        std::unique_ptr<HistoryViewModel> history = std::make_unique<HistoryViewModel>(),
        std::shared_ptr<AlertService> alerts = AlertService::shared(), QObject* parent = nullptr);
    ~ManageTagsViewModel() override;

    HistoryViewModel& history() { return *m_history; }
    TagRuleSheetModel* ruleSheet() const { return m_ruleSheet; }
    SymbolPickerModel* symbolPicker() const { return m_symbolPicker; }

    QString navigationTitle() const;
    QSize minimumSize() const { return {600, 400}; }
    // Every tag by name, as read at the last change.
    const QList<TagEntryLook>& tags() const { return m_tags; }
    bool isEmpty() const { return m_tags.isEmpty(); }
    // "No tags have been found.", or that they could not be read.
    QString emptyText() const;
    QString addTagTitle() const;
    QString addTagSymbol() const;
    QString addRuleTitle() const;
    QString renameTitle() const;
    QString deleteTitle() const;
    QString iconToolTip() const;
    QString caption() const;
    QString noRulesText() const;
    bool applying() const { return m_history->applying(); }
    QString applyTitle() const;
    QString applySymbol() const; // empty while applying: a spinner stands there
    bool applyEnabled() const { return !applying(); }

    bool showingAddTagAlert() const { return m_showingAddTagAlert; }
    bool showingRenameTagAlert() const { return m_showingRenameTagAlert; }
    bool showingApplyAlert() const { return m_showingApplyAlert; }
    bool showingIconAlert() const { return m_showingIconAlert; }
    void setShowingIconAlert(bool showing);
    bool showingAddRuleAlert() const { return m_showingAddRuleAlert; }
    QString tagName() const { return m_tagName; }
    void setTagName(const QString& name);
    QString tagIcon() const { return m_tagIcon; }
    // A new value stores the icon of the selected tag when it differs, then clears the selection.
    void setTagIcon(const QString& symbol);
    QString selectedTag() const { return m_selectedTag ? m_selectedTag->identifier : QString(); }

    // The look of one rule's row.
    static TagRuleLook ruleLook(const TagRule& rule);

    // The tool bar's "plus" and the empty state's "Add Tag": the "Add Tag" alert.
    Q_INVOKABLE void showAddTag();
    Q_INVOKABLE void showRename(const QString& tagIdentifier);
    Q_INVOKABLE void chooseIcon(const QString& tagIdentifier);
    Q_INVOKABLE void deleteTag(const QString& tagIdentifier);
    Q_INVOKABLE void showAddRule(const QString& tagIdentifier);
    Q_INVOKABLE void deleteRule(const QString& ruleIdentifier);
    // The tool bar's apply item: the "Apply to existing uploads" alert, unless applying.
    Q_INVOKABLE void showApply();
    // Reads the tags again.
    Q_INVOKABLE void reload();

Q_SIGNALS:
    void tagsChanged();
    void applyingChanged();
    void showingChanged();
    void tagNameChanged();
    void tagIconChanged();
    void selectedTagChanged();

private:
    void setSelectedTag(const HistoryStore::TagPtr& tag);
    void setShowing(bool& flag, bool showing);
    void showTagAlert(const QString& title, const QString& button, bool& flag,
                      std::function<void(const QString&)> accepted);
    void finishRuleSheet(bool add);
    HistoryStore::TagPtr tagById(const QString& identifier);

    std::unique_ptr<HistoryViewModel> m_history;
    std::shared_ptr<AlertService> m_alerts;
    TagRuleSheetModel* m_ruleSheet;
    SymbolPickerModel* m_symbolPicker;
    QList<TagEntryLook> m_tags;
    bool m_unreadable = false; // the last reload could not read the tags
    QHash<QString, HistoryStore::TagRulePtr> m_rules; // shown rules by identifier

    bool m_showingAddTagAlert = false;
    bool m_showingRenameTagAlert = false;
    bool m_showingIconAlert = false;
    bool m_showingAddRuleAlert = false;
    bool m_showingApplyAlert = false;
    HistoryStore::TagPtr m_selectedTag;
    QString m_tagName;
    QString m_tagIcon;
    std::optional<QString> m_renamingTagIdentifier;
};

} // namespace sv
