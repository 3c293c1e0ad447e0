#pragma once

// The "Landing page" pane of the older settings window (tag 4): landing pages on or off, the
// choice between the built-in default design (tag 1) and custom design 0 (tag 0), the editor of
// custom design 0 with its live preview, and the legacy design file
// "Skyvessel-LandingPage.html" in the Documents folder, made from the blank template when it is
// missing (never replaced) and shown in the file manager.

#include "platform/WindowModel.h"

#include <QPointF>
#include <functional>
#include <memory>

namespace sv {

class LandingPageEditorModel;
class ScopedObserver;
class UrlOpener;

class VXSettings_LandingPageViewController : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(bool landingPageSwitch READ landingPageSwitch WRITE setLandingPageSwitch NOTIFY
                   stateChanged)
    Q_PROPERTY(QString landingPageSwitchLabel READ switchLabel CONSTANT)
    Q_PROPERTY(
        int landingPageDesign READ landingPageDesign WRITE setLandingPageDesign NOTIFY stateChanged)
    Q_PROPERTY(QString landingPageDesignLabel READ designLabel CONSTANT)
    Q_PROPERTY(bool landingPageDesignEnabled READ matrixEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool previewBtnEnabled READ previewEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool editBtnEnabled READ editEnabled NOTIFY stateChanged)
    Q_PROPERTY(double optionsOpacity READ optionsOpacity NOTIFY stateChanged)
    Q_PROPERTY(QPointF optionsOrigin READ optionsOrigin NOTIFY stateChanged)
public:
    static inline const QString kIdentifier =
        QStringLiteral("VXSettings_LandingPageViewController");

    // `legacyFolder`: where the legacy design file lives (the Documents folder when empty).
    explicit VXSettings_LandingPageViewController(std::shared_ptr<UrlOpener> urls = {},
                                                  QString legacyFolder = {},
                                                  QObject* parent = nullptr);
    ~VXSettings_LandingPageViewController() override;

    bool landingPageSwitch() const;
    // save: from the switch: the matrix and both buttons follow it, the options fade and move.
    void setLandingPageSwitch(bool on);
    // The selected cell's tag: 0 custom, 1 the built-in default.
    int landingPageDesign() const { return m_tag; }
    // save: from the matrix (saveMultiSelect).
    void setLandingPageDesign(int tag);
    QString switchLabel() const;
    QString designLabel() const;
    bool matrixEnabled() const { return m_matrixEnabled; }
    bool previewEnabled() const { return m_previewEnabled; }
    bool editEnabled() const { return m_editEnabled; }
    double optionsOpacity() const { return m_opacity; }
    QPointF optionsOrigin() const { return m_origin; }

    LandingPageEditorModel* editor() const { return m_editor; }
    // openEditPanel: the editor on custom design 0.
    Q_INVOKABLE void openEditPanel();
    // editHTMLfile: makes the legacy file when missing and shows it in the file manager.
    Q_INVOKABLE void editHTMLfile();
    QString legacyFilePath() const;
    Q_INVOKABLE void helpAction();
    Q_INVOKABLE void themesWebsite();
    Q_INVOKABLE void openLandingPageGeneratorAction();

    // Shows the file selected in the file manager (a test puts its own).
    void setRevealer(std::function<void(const QString& path)> reveal) {
        m_reveal = std::move(reveal);
    }

Q_SIGNALS:
    void stateChanged();

private:
    void saveMultiSelect();
    std::shared_ptr<UrlOpener> urls() const;

    std::shared_ptr<UrlOpener> m_urls;
    QString m_legacyFolder;
    LandingPageEditorModel* m_editor;
    std::unique_ptr<ScopedObserver> m_editorObserver;
    std::function<void(const QString&)> m_reveal;
    int m_tag = 1;
    bool m_matrixEnabled = false;
    bool m_previewEnabled = false;
    bool m_editEnabled = false;
    double m_opacity = 0;
    QPointF m_origin{20, -2};
};

} // namespace sv
