#pragma once

// The model behind the file-name template editor: turns the patterns being typed into two live
// example names, one for an uploaded file ("Archive.zip") and one for a capture
// ("Screen-Shot.png"), and asks the presenting settings page to close the editor. It reads no
// stored pattern itself (the editor loads them into its fields) and saves nothing. Main thread.

#include "store/services/ManageFilenameHelper.h"

#include <QObject>
#include <QString>
#include <optional>

namespace sv {

class ManageFilenameViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString previewFilename READ previewFilename WRITE setPreviewFilename NOTIFY
                   previewFilenameChanged)
    Q_PROPERTY(QString previewFilenameCapture READ previewFilenameCapture WRITE
                   setPreviewFilenameCapture NOTIFY previewFilenameCaptureChanged)

public:
    static inline const QString kSampleName = QStringLiteral("Archive.zip");
    static inline const QString kSampleCaptureName = QStringLiteral("Screen-Shot.png");
    static inline const QString kCloseNotification = QStringLiteral("closeManageFilename");

    explicit ManageFilenameViewModel(QObject* parent = nullptr);
    // With the stores whose slug setting the examples follow (tests pass their own).
    ManageFilenameViewModel(const ManageFilenameHelper::Stores& stores, QObject* parent = nullptr);

    QString previewFilename() const { return m_previewFilename; }
    // Every write is announced, also one that stores the same text.
    void setPreviewFilename(const QString& name);
    QString previewFilenameCapture() const { return m_previewFilenameCapture; }
    void setPreviewFilenameCapture(const QString& name);

    std::optional<QString> cachedConfig() const { return m_cachedConfig; }
    void setCachedConfig(const std::optional<QString>& config) { m_cachedConfig = config; }
    std::optional<QString> cachedCaptureConfig() const { return m_cachedCaptureConfig; }
    void setCachedCaptureConfig(const std::optional<QString>& config) {
        m_cachedCaptureConfig = config;
    }

    // A given pattern replaces its cache; both examples are then expanded afresh (an absent
    // cache counts as the empty template) with the empty connection key.
    void refreshPreviews(const std::optional<QString>& config,
                         const std::optional<QString>& captureConfig);
    // Posts "closeManageFilename" (no object, no user info) on the default centre.
    void closeEditor();

Q_SIGNALS:
    void previewFilenameChanged();
    void previewFilenameCaptureChanged();

private:
    ManageFilenameHelper::Stores m_stores;
    QString m_previewFilename;
    QString m_previewFilenameCapture;
    std::optional<QString> m_cachedConfig;
    std::optional<QString> m_cachedCaptureConfig;
};

} // namespace sv
