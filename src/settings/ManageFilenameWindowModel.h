#pragma once

// The file-name pattern editor's window: the upload pattern of the global settings or of one
// connection, and (globally only) the pattern of screenshots and recordings. The two fields set
// their patterns here on every edit, the previews follow through ManageFilenameViewModel, Save
// stores through ManageFilenameHelper, and Save and Cancel both post "closeManageFilename" for
// the presenting page to end its sheet. The token groups and presets the fields take drops from
// are listed here too.

#include "platform/WindowModel.h"
#include "settings/SettingsPageServices.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace sv {

class ManageFilenameViewModel;

class ManageFilenameWindowModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(bool forConnection READ forConnection CONSTANT)
    Q_PROPERTY(
        QString uploadPattern READ uploadPattern WRITE setUploadPattern NOTIFY uploadPatternChanged)
    Q_PROPERTY(QString capturePattern READ capturePattern WRITE setCapturePattern NOTIFY
                   capturePatternChanged)
    Q_PROPERTY(QString uploadPreview READ uploadPreview NOTIFY previewsChanged)
    Q_PROPERTY(QString capturePreview READ capturePreview NOTIFY previewsChanged)

public:
    // A pill the user drags from a group: its label and the text it carries.
    struct TokenText {
        QString name;
        QString token;
    };
    struct TokenGroup {
        QString title;
        int width; // points; 0 takes the rest of the row
        QList<QList<TokenText>> rows;
    };
    static const QList<TokenGroup>& tokenGroups();
    static inline const QString kHelpPath =
        QStringLiteral("/how-to/how-to-configure-custom-filenames.html");

    // No connection key: the global patterns.
    explicit ManageFilenameWindowModel(const std::optional<QString>& connectionKey = std::nullopt,
                                       QObject* parent = nullptr);
    ManageFilenameWindowModel(const std::optional<QString>& connectionKey,
                              SettingsPageServices services, QObject* parent = nullptr);

    bool forConnection() const { return m_connectionKey.has_value(); }
    // The patterns the fields load.
    QString storedUploadPattern() const;
    QString storedCapturePattern() const;

    QString uploadPattern() const { return m_upload; }
    void setUploadPattern(const QString& pattern);
    QString capturePattern() const { return m_capture; }
    void setCapturePattern(const QString& pattern);
    QString uploadPreview() const;
    QString capturePreview() const;

    // The fields came on screen: both previews from what they hold.
    Q_INVOKABLE void fieldsShown();
    Q_INVOKABLE void save();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void openHelp();

Q_SIGNALS:
    void uploadPatternChanged();
    void capturePatternChanged();
    void previewsChanged();

private:
    std::optional<QString> m_connectionKey;
    SettingsPageServices m_services;
    ManageFilenameViewModel* m_previews;
    QString m_upload;
    QString m_capture;
};

} // namespace sv
