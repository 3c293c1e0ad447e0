#pragma once

// The "Landing Page" page of the settings window ("VC_LandingPage"): landing pages on or off,
// highlighted code previews, the global design among the 15 built-in templates and five custom
// designs (two tabs), a preview of a built-in template with sample values, each template's source
// page, and per custom design its editor sheet, rename and sync-folder menu.

#include "platform/WindowModel.h"

#include <QDateTime>
#include <QImage>
#include <QMap>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace sv {

class LandingPageEditorModel;
class ScopedObserver;
class UrlOpener;

struct LandingPageServices {
    std::shared_ptr<UrlOpener> urls;
    // Whether the sync folder can be used; when not, the sync menu shows its alert.
    std::function<bool()> syncAvailable;
    // When custom design n was last put in the sync folder (none: never).
    std::function<std::optional<QDateTime>(qint64 index)> lastSynced;
    // Load design n from the sync folder, put it there; `done` runs when that has ended.
    std::function<void(qint64 index, std::function<void()> done)> loadDesign;
    std::function<void(qint64 index, std::function<void()> done)> pushDesign;
    // The opt-in usage log.
    std::function<void(const QString& event, const QMap<QString, QString>& properties)> track;

    // The sync folder of this computer's settings, without the delegate's load and push.
    static LandingPageServices standard();
};

class SettingsLandingPageViewController : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(bool button_landingpage READ landingPage WRITE setLandingPage NOTIFY statusChanged)
    Q_PROPERTY(bool button_codepreview READ codePreview WRITE setCodePreview NOTIFY statusChanged)
    Q_PROPERTY(int popup_template READ popupTemplate WRITE setPopupTemplate NOTIFY statusChanged)
    Q_PROPERTY(QStringList popup_templateItems READ popupTemplateItems CONSTANT)
    Q_PROPERTY(bool popup_templateEnabled READ popupTemplateEnabled NOTIFY statusChanged)
    Q_PROPERTY(bool button_customizeEnabled READ customizeEnabled NOTIFY statusChanged)
    Q_PROPERTY(bool designsEnabled READ designsEnabled NOTIFY statusChanged)
    Q_PROPERTY(int segmented_type READ segment WRITE selectedTypeChanged NOTIFY segmentChanged)
    Q_PROPERTY(int scrollViewHeight READ scrollViewHeight NOTIFY segmentChanged)
    Q_PROPERTY(bool scrollViewElastic READ scrollViewElastic NOTIFY segmentChanged)
    Q_PROPERTY(int bottomHeight READ bottomHeight CONSTANT)
    Q_PROPERTY(int checkedTemplate READ checkedTemplate NOTIFY statusChanged)
    Q_PROPERTY(int checkedCustom READ checkedCustom NOTIFY statusChanged)
    Q_PROPERTY(QStringList customNames READ customNames NOTIFY statusChanged)
    Q_PROPERTY(int previewTemplate READ previewTemplate NOTIFY popoverChanged)
    Q_PROPERTY(qint64 editingCustomType READ editingCustomType NOTIFY editingChanged)
    Q_PROPERTY(QString syncStatus READ syncStatus NOTIFY syncMenuChanged)
    Q_PROPERTY(bool syncLoadEnabled READ syncLoadEnabled NOTIFY syncMenuChanged)
    Q_PROPERTY(bool syncSaveEnabled READ syncSaveEnabled NOTIFY syncMenuChanged)
    Q_PROPERTY(QString window READ window WRITE setWindow)
public:
    static inline const QString kIdentifier = QStringLiteral("VC_LandingPage");
    static constexpr int kTemplateCount = 15;
    static constexpr int kCustomCount = 5;
    static constexpr int kBuiltInHeight = 1314;
    static constexpr int kCustomHeight = 830;

    explicit SettingsLandingPageViewController(
        LandingPageServices services = LandingPageServices::standard(), QObject* parent = nullptr);
    ~SettingsLandingPageViewController() override;

    bool landingPage() const;
    void setLandingPage(bool on);
    bool codePreview() const;
    void setCodePreview(bool on);
    // 0 "Default", 1 "Custom".
    int popupTemplate() const;
    void setPopupTemplate(int index);
    QStringList popupTemplateItems() const;
    bool popupTemplateEnabled() const { return landingPage(); }
    bool customizeEnabled() const;
    // The pictures and radios of both tabs (updateTemplateView:).
    bool designsEnabled() const { return landingPage(); }

    int segment() const { return m_segment; }
    Q_INVOKABLE void selectedTypeChanged(int segment);
    int scrollViewHeight() const { return m_scrollViewHeight; }
    bool scrollViewElastic() const { return m_scrollViewElastic; }
    int bottomHeight() const { return 36; }
    // The visible height of the screen that shows the window (0: unknown).
    void setAvailableScreenHeight(int height);

    // The radio on: built-in 1–15 (0 none), custom 0–4 (-1 none).
    int checkedTemplate() const { return m_checkedTemplate; }
    int checkedCustom() const { return m_checkedCustom; }
    QStringList customNames() const { return m_customNames; }
    QImage customPicture(int index) const { return m_customPictures.value(index); }
    static QString templateName(int number);

    // changeTemplate: a built-in template (1–15), or a custom design (0–4).
    Q_INVOKABLE void chooseTemplate(int number);
    Q_INVOKABLE void chooseCustom(int index);

    // preview: the preview button of template N opens its preview, a second press closes it,
    // another template's replaces it.
    Q_INVOKABLE void preview(int number);
    int previewTemplate() const { return m_previewTemplate; }
    QString popoverHtml() const { return m_popoverHtml; }
    Q_INVOKABLE void hidePopover();
    // A key pressed while the page is visible: Escape with a preview open closes it and is
    // swallowed (true); every other key passes.
    bool keyDown(int key);
    Q_INVOKABLE void viewWillAppear();
    Q_INVOKABLE void viewWillDisappear();
    bool visible() const { return m_visible; }

    Q_INVOKABLE void viewSource(int number);
    Q_INVOKABLE void helpAction();
    Q_INVOKABLE void communityAction();

    LandingPageEditorModel* editor() const { return m_editor; }
    qint64 editingCustomType() const { return m_editingCustomType; }
    // button_customizeAction: the editor sheet on custom design `index` (0–4).
    Q_INVOKABLE void customize(int index);
    // renameCustom: asks for a name; applyRename stores the answer (cut to 50 characters, empty
    // back to the default name).
    Q_INVOKABLE void renameCustom(int index);
    void applyRename(int index, const QString& name);
    // icloudAction: the sync menu of custom design `index`, or the alert when there is no sync
    // folder.
    Q_INVOKABLE void syncAction(int index);
    QString syncStatus() const { return m_syncStatus; }
    bool syncLoadEnabled() const { return m_syncLoadEnabled; }
    // False while a push of a design to the sync folder runs.
    bool syncSaveEnabled() const { return !m_pushing; }
    Q_INVOKABLE void loadFromSync();
    Q_INVOKABLE void saveToSync();

    QString window() const { return m_window; }
    void setWindow(const QString& window) { m_window = window; }

    // `--show settings:VC_LandingPage:NAME`: "editor-N" opens the editor on custom design N,
    // "preview-N" the preview of template N, "tab-T" the tab T.
    Q_INVOKABLE void openSheet(const QString& name);

    // updateStatus: names, pictures and radios from the stored values.
    Q_INVOKABLE void updateStatus();

Q_SIGNALS:
    void statusChanged();
    void segmentChanged();
    void popoverChanged();
    void editingChanged();
    void syncMenuChanged();
    // The widget pops the sync menu up at its button.
    void syncMenuRequested(int index);

private:
    void trackSync(const QString& type);
    void updateSegment();

    LandingPageServices m_services;
    LandingPageEditorModel* m_editor;
    std::unique_ptr<ScopedObserver> m_editorObserver;
    int m_segment = 0;
    int m_scrollViewHeight = kBuiltInHeight;
    bool m_scrollViewElastic = false;
    int m_screenHeight = 0;
    int m_checkedTemplate = 0;
    int m_checkedCustom = -1;
    QStringList m_customNames;
    QList<QImage> m_customPictures;
    int m_previewTemplate = 0;
    QString m_popoverHtml;
    bool m_visible = false;
    qint64 m_editingCustomType = 0;
    QString m_syncStatus;
    bool m_syncLoadEnabled = false;
    bool m_pushing = false;
    quint64 m_syncReadGeneration = 0; // only the newest read of the folder is shown
    QString m_window;
};

} // namespace sv
