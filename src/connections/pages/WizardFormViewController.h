#pragma once

// A connection page described by data: its fields in the order they show, which of them are
// required (in the order they are checked), how a typed value is normalised before it is
// stored, the values the type fixes, the record keys, the region rows of a choice, and how a new
// record is named. The provider pages are descriptors over this one page; their classes only
// give the page its identifier's class name.
//
// Fields are read and written by name (setField, field), which is what the widget and svtool
// use. Typed secrets go to the page's staged secrets, never into the record.

#include "connections/wizard/WizardManageConnectionViewController.h"
#include "store/ConnectionSecrets.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

namespace sv {

struct PageChoiceRow {
    QString name;  // as the box shows it
    QString value; // what the record stores
};

struct PageField {
    enum class Kind {
        Text,    // a line of text, stored as a string
        Secret,  // a masked line, staged for the keyring
        Check,   // a check box, stored as a boolean
        Choice,  // a box of rows; the record stores the chosen row's value
        KeyFile, // a file chosen through the file panel, stored as its plain path
    };
    // What save stores for the text `typed` given the whole form; `show` is set when the form
    // shows the stored value afterwards.
    using Normaliser =
        std::function<QString(const QString& typed, const QVariantMap& form, bool* show)>;

    QString name;  // the form's name of the field ("hostname", "secretKey")
    QString label; // user-visible
    Kind kind = Kind::Text;
    QString recordKey; // empty: not stored in the record (a Secret is staged instead)
    SecretKind secretKind = SecretKind::Primary;
    QString placeholder;
    QVariant initial; // a new page's value
    Normaliser normalise;
    QList<PageChoiceRow> rows; // Choice
    // Choice: the value stored when no row is chosen; empty: the first row's.
    QString noChoice;
    // KeyFile: the file panel's title and message, and the button's title when none is chosen.
    QString panelTitle;
    QString panelMessage;
    QString panelFolder; // "~" stands for the home folder
    QStringList panelSuffixes;
    // Text: the values an editable box offers besides what the user types.
    QStringList items;
    // Text: a stored record whose value is missing or empty shows `initial`.
    bool initialWhenEmpty = false;
    // Whether the control takes input, from the form; none: always.
    std::function<bool(const QVariantMap& form)> enabled;
};

struct PageDescriptor {
    QString identifier;   // the wizard page identifier
    QString uploadMethod; // of a new record
    QString title;
    QString subtitle;
    QString helpPath; // below the knowledge base
    QList<PageField> fields;
    QStringList required;                  // field names, in the order they are checked
    QList<QPair<QString, QVariant>> fixed; // record keys the type fixes, written after the fields
    // The new record's name from the form (after normalisation).
    std::function<QString(const QVariantMap& form)> recordName;
    bool placeholdersHelp = false;
    // A button that opens the provider's site (a developer portal), when there is an address.
    QString websiteTitle;
    QString websiteUrl;
    // The page offers its troubleshooting action (a Q_INVOKABLE troubleshooting()).
    bool troubleshooting = false;
    // Below the knowledge base; empty: the common article on placeholders in upload paths.
    QString placeholdersPath;
    // A further check after the required fields; returns false after its own alert.
    std::function<bool(const QVariantMap& form)> validate;

    const PageField* field(const QString& name) const;
};

class WizardFormViewController : public WizardManageConnectionViewController {
    Q_OBJECT
    // The form as the user sees it, typed secrets masked.
    Q_PROPERTY(QVariantMap fields READ shownFields NOTIFY formChanged)
    // Every choice's rows: [{field, rows: [{name, value}]}].
    Q_PROPERTY(QVariantList choices READ choices CONSTANT)
    // The titles of the key-file buttons by field name.
    Q_PROPERTY(QVariantMap fileTitles READ fileTitles NOTIFY formChanged)
    Q_PROPERTY(bool choosing READ choosing NOTIFY formChanged)
    // The fields whose control is disabled now.
    Q_PROPERTY(QStringList disabledFields READ disabledFields NOTIFY formChanged)
public:
    WizardFormViewController(PageDescriptor descriptor, QObject* parent = nullptr);

    const PageDescriptor& descriptor() const { return m_descriptor; }
    QString providerName() const override { return m_descriptor.title; }
    bool validateInput() override;
    void save() override;
    QString helpUrl() const override;

    // A field's value: a string, a bool (Check), a row index (Choice, -1: none chosen) or a
    // path (KeyFile). Setting a field that the page does not have, or a value of the wrong kind,
    // returns false.
    Q_INVOKABLE QVariant field(const QString& name) const;
    Q_INVOKABLE bool setField(const QString& name, const QVariant& value);
    // The file panel for a KeyFile field; a confirmed choice goes into the record when there is
    // one, else it waits for the first save.
    Q_INVOKABLE void chooseFile(const QString& name);
    // Forgets a KeyFile field's file, also at the next save.
    Q_INVOKABLE void clearFile(const QString& name);
    Q_INVOKABLE void learnMorePlaceholders();
    Q_INVOKABLE void openWebsiteAction();

    QVariantMap shownFields() const;
    QVariantList choices() const;
    QVariantMap fileTitles() const;
    bool choosing() const { return m_choosing > 0; }
    QStringList disabledFields() const;
    bool fieldEnabled(const QString& name) const { return !disabledFields().contains(name); }
    QString fileTitle(const QString& name) const;

protected:
    void showConnection() override;
    // The missing-credentials alert naming these fields (form names), in the form's order.
    void showMissingNamed(const QStringList& names);

private:
    void fileChosen(const QString& name, const QString& path);
    QString choiceValue(const PageField& f) const;
    // The field's place in the form; past the end for a name it lacks.
    int fieldIndex(const QString& name) const;

    PageDescriptor m_descriptor;
    QVariantMap m_values;
    int m_choosing = 0;
};

} // namespace sv
