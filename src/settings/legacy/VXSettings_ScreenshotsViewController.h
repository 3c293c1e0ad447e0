#pragma once

// The screenshots pane of the older settings window: three capture shortcuts, the annotation
// application and the file format pop-ups, Retina downscaling, and the legacy-mode sheet in
// which screenshots that another tool saves to a folder are picked up and uploaded. The folder
// is kept as a plain path in the encrypted store (`legacyScreenshot_directory`); every change of
// the sheet stores it and asks the application to watch the folder again (reloadObserverStatus).

#include "platform/WindowModel.h"
#include "settings/SettingsPageServices.h"

#include <QStringList>
#include <memory>

namespace sv {

class FilePanel;
class ShortcutRecorderModel;

struct OlderScreenshotsPaneServices {
    SettingsPageServices pages = SettingsPageServices::standard();
    std::shared_ptr<FilePanel> filePanel; // the shared panel when none is given
};

class VXSettings_ScreenshotsViewController : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString window MEMBER m_window)
    // The item index, -1 while the stored id or format has no item.
    Q_PROPERTY(
        int annotateSwitch READ annotateSwitch WRITE annotateSwitchAction NOTIFY valuesChanged)
    Q_PROPERTY(QStringList annotateSwitchItems READ annotateSwitchItems CONSTANT)
    Q_PROPERTY(int formatSwitch READ formatSwitch WRITE formatSwitchAction NOTIFY valuesChanged)
    Q_PROPERTY(QStringList formatSwitchItems READ formatSwitchItems CONSTANT)
    Q_PROPERTY(bool downscaleBtn READ downscaleBtn WRITE downscaleAction NOTIFY valuesChanged)
    // The legacy-mode sheet.
    Q_PROPERTY(bool uploadScreenshots READ uploadScreenshots WRITE setUploadScreenshots NOTIFY
                   valuesChanged)
    Q_PROPERTY(
        bool removeScreenshot READ removeScreenshot WRITE setRemoveScreenshot NOTIFY valuesChanged)
    // The browse button and the delete check box.
    Q_PROPERTY(bool legacyOptionsEnabled READ legacyOptionsEnabled NOTIFY valuesChanged)
    // The chosen folder (empty: none), and what its button and label show.
    Q_PROPERTY(QString screenshotDirectory READ screenshotDirectory NOTIFY folderChanged)
    Q_PROPERTY(QString screenshotDirectoryTitle READ screenshotDirectoryTitle NOTIFY folderChanged)
    Q_PROPERTY(bool pathMissingVisible READ pathMissingVisible NOTIFY folderChanged)
    Q_PROPERTY(QString pathMissingToolTip READ pathMissingToolTip CONSTANT)
    // "legacyModePanel" while the sheet is open, else empty.
    Q_PROPERTY(QString sheet READ sheet NOTIFY sheetChanged)
public:
    static inline const QString kIdentifier =
        QStringLiteral("VXSettings_ScreenshotsViewController");
    static inline const QString kLegacyModePanel = QStringLiteral("legacyModePanel");
    // The stored keys.
    static inline const QString kEnabledKey = QStringLiteral("legacyScreenshot_enabled");
    static inline const QString kRemoveKey = QStringLiteral("legacyScreenshot_remove");
    static inline const QString kDirectoryKey = QStringLiteral("legacyScreenshot_directory");

    explicit VXSettings_ScreenshotsViewController(OlderScreenshotsPaneServices services = {},
                                                  QObject* parent = nullptr);
    ~VXSettings_ScreenshotsViewController() override;

    ShortcutRecorderModel* captureScreen() const { return m_captureScreen; }
    ShortcutRecorderModel* captureSelection() const { return m_captureSelection; }
    ShortcutRecorderModel* captureAnnotate() const { return m_captureAnnotate; }

    int annotateSwitch() const { return m_annotate; }
    // The built-in editor, the default application for images, then the image editors
    // installed here (the applications whose desktop entries open image/png), by name.
    QStringList annotateSwitchItems() const { return m_annotateItems; }
    int formatSwitch() const { return m_format; }
    static QStringList formatSwitchItems();
    bool downscaleBtn() const { return m_downscale; }
    bool uploadScreenshots() const { return m_uploadScreenshots; }
    bool removeScreenshot() const { return m_removeScreenshot; }
    bool legacyOptionsEnabled() const { return m_optionsEnabled; }
    QString screenshotDirectory() const { return m_directory; }
    QString screenshotDirectoryTitle() const;
    bool pathMissingVisible() const { return m_directory.isEmpty(); }
    static QString pathMissingToolTip();
    QString sheet() const { return m_sheet; }

    // The folder stored for the watch: a path, or empty when none is (or the stored value is no
    // path, such as a bookmark carried from another system).
    static QString storedDirectory(const SecureDefaults& secure);

    // Reads every control from the stores (done when made).
    Q_INVOKABLE void awakeFromNib();

    void annotateSwitchAction(int item);
    void formatSwitchAction(int item);
    void downscaleAction(bool on);
    // The sheet's controls: each change stores the sheet (save()).
    void setUploadScreenshots(bool on);
    void setRemoveScreenshot(bool on);
    Q_INVOKABLE void save();
    // Asks for the folder (only while legacy mode is on).
    Q_INVOKABLE void screenshotsFolder();
    // The folder the user chose (the panel's answer); empty: cancelled.
    Q_INVOKABLE void folderChosen(const QString& path);
    Q_INVOKABLE void openLegacyMode();
    Q_INVOKABLE void closeLegacyMode();

Q_SIGNALS:
    void valuesChanged();
    void folderChanged();
    void sheetChanged();
    void sheetRequested(const QString& sheet);
    void endSheetRequested();

private:
    void storeSecure(const QString& key, const QVariant& value);
    void flush();
    void refusal(const QString& why);

    OlderScreenshotsPaneServices m_services;
    QString m_window = QStringLiteral("older-settings");
    ShortcutRecorderModel* m_captureScreen;
    ShortcutRecorderModel* m_captureSelection;
    ShortcutRecorderModel* m_captureAnnotate;
    int m_annotate = -1;
    QStringList m_annotateItems;
    QStringList m_annotateEntries; // each item's desktop entry; empty for the first two
    int m_format = -1;
    bool m_downscale = false;
    bool m_uploadScreenshots = false;
    bool m_removeScreenshot = false;
    bool m_optionsEnabled = false;
    QString m_directory;
    QString m_sheet;
};

} // namespace sv
