#pragma once

// The connection chooser of one pending upload: the rows of connections with one key each, the
// four per-upload override toggles, the file name that may be renamed, the date of automatic
// deletion and the panel's size and header. A choice (a row's click or key) answers once with the
// selection; Escape or the close button answers once as cancelled. The widget only binds.

#include "platform/Dict.h"
#include "platform/WindowModel.h"
#include "upload/UploadEnvironment.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace sv {

// One row: the connection's key, the name of its type's large icon (empty: none), its name and
// its place in the list counted from 1, with the key that picks it.
struct ChooserRow {
    QString id;
    QString type; // its `uploadMethod`
    QString imageName;
    QString name;
    qint64 shortcutIndex = 0;
    QString shortcut;
};

class ConnectionChooserModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString filename READ filename WRITE setFilename NOTIFY filenameChanged)
    Q_PROPERTY(bool hasFilename READ hasFilename CONSTANT)
    Q_PROPERTY(qint64 numberOfFiles READ numberOfFiles CONSTANT)
    Q_PROPERTY(bool isEditingFilename READ isEditingFilename NOTIFY isEditingFilenameChanged)
    Q_PROPERTY(bool filenameIsFocused READ filenameIsFocused WRITE setFilenameIsFocused NOTIFY filenameIsFocusedChanged)
    Q_PROPERTY(bool isOverridingFilename READ isOverridingFilename NOTIFY isOverridingFilenameChanged)
    Q_PROPERTY(QString landingPageState READ landingPageState WRITE setLandingPageState NOTIFY togglesChanged)
    Q_PROPERTY(QString urlShortenerState READ urlShortenerState WRITE setUrlShortenerState NOTIFY togglesChanged)
    Q_PROPERTY(QString automaticDeletionState READ automaticDeletionState WRITE setAutomaticDeletionState NOTIFY togglesChanged)
    Q_PROPERTY(QString encryptionState READ encryptionState WRITE setEncryptionState NOTIFY togglesChanged)
    Q_PROPERTY(QDateTime expiryDate READ expiryDate WRITE setExpiryDate NOTIFY expiryDateChanged)
    Q_PROPERTY(bool showDetails READ showDetails WRITE setShowDetails NOTIFY showDetailsChanged)
    Q_PROPERTY(bool showsDateField READ showsDateField NOTIFY heightChanged)
    Q_PROPERTY(int width READ width CONSTANT)
    Q_PROPERTY(int height READ height NOTIFY heightChanged)
    Q_PROPERTY(QString detailsButtonTitle READ detailsButtonTitle NOTIFY showDetailsChanged)
public:
    enum class Header { NameRow, Gap, MultipleFiles };

    // `records` in their order (see chooserRecords); `filename` empty for the drop callers.
    ConnectionChooserModel(const List& records, const QString& filename, qint64 numberOfFiles,
                           QObject* parent = nullptr);

    // The records the chooser lists: those marked for the chooser, else every one, by
    // `sortIndex`.
    static List chooserRecords();
    // The rows for records in that order.
    static QList<ChooserRow> rowsFor(const List& records);
    // The key of row i (from 1): 1–9, then the letters without d, e, l and s, then "a".
    static QString shortcutForRow(qint64 index);
    // The base height for n rows: 230 below 4, 300 for 4 and 5, 400 from 6.
    static int baseHeightFor(qsizetype rows);
    // "-" → "off" → "on" → "-"; anything else becomes "-".
    static QString nextToggleState(const QString& state);

    const QList<ChooserRow>& rows() const { return m_rows; }
    QString filename() const { return m_filename; }
    void setFilename(const QString& name);
    bool hasFilename() const { return m_hasFilename; }
    qint64 numberOfFiles() const { return m_numberOfFiles; }
    QString originalFilename() const { return m_originalFilename; }
    bool isEditingFilename() const { return m_editing; }
    bool filenameIsFocused() const { return m_focused; }
    void setFilenameIsFocused(bool focused);
    bool isOverridingFilename() const { return m_overriding; }

    QString landingPageState() const { return m_landingPage; }
    QString urlShortenerState() const { return m_urlShortener; }
    QString automaticDeletionState() const { return m_automaticDeletion; }
    QString encryptionState() const { return m_encryption; }
    void setLandingPageState(const QString& state) { setToggle(m_landingPage, state); }
    void setUrlShortenerState(const QString& state) { setToggle(m_urlShortener, state); }
    void setAutomaticDeletionState(const QString& state) { setToggle(m_automaticDeletion, state); }
    void setEncryptionState(const QString& state) { setToggle(m_encryption, state); }

    QDateTime expiryDate() const { return m_expiryDate; }
    // Dates before the earliest one the date field offers become that one.
    void setExpiryDate(const QDateTime& date);
    // One calendar day after the opening.
    QDateTime minimumExpiryDate() const { return m_openedAt.addDays(1); }

    // Kept in the user defaults (`showUploadSummaryDetails`) across openings.
    bool showDetails() const { return m_showDetails; }
    void setShowDetails(bool show);
    bool showsDateField() const { return m_showDetails && m_automaticDeletion == QStringLiteral("on"); }

    int width() const { return 600; }
    int baseHeight() const { return baseHeightFor(m_rows.size()); }
    // The panel's height: the base, +84 with the details shown, +102 with the date line too.
    int height() const;
    Header header() const;

    // Texts.
    QString detailsButtonTitle() const;
    QString hintText() const;
    QString detailsExplanation() const;
    QString landingPageTitle() const;
    QString urlShortenerTitle() const;
    QString automaticDeletionTitle() const;
    QString encryptionTitle() const;
    QString filenamePlaceholder() const;
    QString resetFilenameHelp() const;
    QString filesText() const;
    QString closeTitle() const;
    QString dateFormat() const;
    QStringList toggleStates() const;
    // The theme icon of the file's type; the folder's when the name has no extension.
    QString previewIconName() const;
    // The icon of the type's family ("image-x-generic"), where the theme has no icon of its own.
    QString genericPreviewIconName() const;

    bool answered() const { return m_answered; }

    // A key without modifiers: a row's key picks it, "s", "l", "d" and "e" cycle their toggle;
    // nothing while the name field has focus. True when the key did something.
    Q_INVOKABLE bool pressKey(const QString& key);
    // Picks the row at `index` (from 0), also while the name field has focus.
    Q_INVOKABLE void pick(int index);
    // Escape or the close button.
    Q_INVOKABLE void cancel();
    // A click on the shown name.
    Q_INVOKABLE void startEditing();
    // Return in the name field, or a click on the panel's background: ends an edit in progress.
    // An empty name becomes the original one, a name without extension gets the original's.
    Q_INVOKABLE void confirmFilename();
    Q_INVOKABLE void resetFilename();
    Q_INVOKABLE void toggleDetails() { setShowDetails(!m_showDetails); }

    // The selection a choice of that row makes now.
    ConnectionChooserSelection selectionFor(int index) const;

Q_SIGNALS:
    void filenameChanged();
    void isEditingFilenameChanged();
    void filenameIsFocusedChanged();
    void isOverridingFilenameChanged();
    void togglesChanged();
    void expiryDateChanged();
    void showDetailsChanged();
    void heightChanged();
    // Once per opening: a choice, or a cancel.
    void connectionSelected(const ConnectionChooserSelection& selection);
    void cancelled();

private:
    void setToggle(QString& toggle, const QString& state);
    void setEditing(bool editing);
    void setOverriding(bool overriding);

    QList<ChooserRow> m_rows;
    QString m_filename;
    bool m_hasFilename;
    qint64 m_numberOfFiles;
    QString m_originalFilename;
    QString m_originalExtension;
    bool m_editing = false;
    bool m_focused = false;
    bool m_overriding = false;
    QString m_landingPage;
    QString m_urlShortener;
    QString m_automaticDeletion;
    QString m_encryption;
    QDateTime m_openedAt;
    QDateTime m_expiryDate;
    bool m_showDetails;
    bool m_answered = false;
};

} // namespace sv
