#pragma once

// The "Screen Capture" page of the settings window: screenshots (annotation application, format,
// downscaling, shadow, floating windows, copies kept in a folder, the pretty-screenshot
// background, the watermark, AI file names) and screen recordings (downscaling, ffmpeg, GIF and
// export quality, microphone and gain, webcam, Do Not Disturb, the trim editor). Every control is
// a property named after it (`button_retina`, `popup_annotate`, ...), with `NAMEEnabled`,
// `NAMEVisible`, `NAMEItems` and `NAMEToolTip` beside it where the page changes those; one
// `formChanged` tells that any of them changed. A control is changed through setControl(), which
// runs the control's action (for most of them `save`), so the keys are written the moment a
// control changes. The page also holds its sheets: the pretty-screenshot sheet (three sliders and
// a preview rendered on a global queue, the last render to finish shown), the text and image
// watermark sheets, and the OpenAI key sheet with its key check. Main thread.

#include "platform/CaptureDeviceList.h"
#include "recording/FfmpegLocator.h"
#include "settings/pages/OpenAIKeyCheck.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace sv {

class FilePanel;
class Keyring;

// What the page uses of the rest of the application; the defaults are the real services.
struct ScreenshotsPageServices {
    std::function<CaptureDeviceList()> audioInputs;
    std::function<CaptureDeviceList()> videoInputs;
    std::function<FfmpegStatus(QString* path)> ffmpegStatus;
    std::function<void()> installFfmpeg;
    // Re-applies the watch of the screenshot folder; the shell installs it (nothing until then).
    std::function<void()> reloadObserverStatus;
    // The framed sample at the preview's size (any thread).
    std::function<QImage(QSizeF size)> renderPreview;
    std::function<OpenAIKeyVerdict(const QString& key)> checkKey;
    // Whether a Do Not Disturb switch exists on this desktop.
    std::function<bool()> dndAvailable;
    // Whether recordings grab the X11 screen (which cannot leave our windows out).
    std::function<bool()> x11Grab;
    std::function<void(const QString& url)> openUrl;
    std::shared_ptr<FilePanel> filePanel;
    Keyring* keyring = nullptr;

    static ScreenshotsPageServices standard();
    // What standard() gives from now on (the application installs its hooks here).
    static void setStandardHook(std::function<void(ScreenshotsPageServices&)> hook);
};

class SettingsScreenshotsViewController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString window MEMBER m_window NOTIFY formChanged)
    Q_PROPERTY(int scrollViewHeight MEMBER m_scrollViewHeight NOTIFY formChanged)
    Q_PROPERTY(bool scrollViewElastic MEMBER m_scrollViewElastic NOTIFY formChanged)
    Q_PROPERTY(QString gainToolTip MEMBER m_gainToolTip CONSTANT)
    // Screenshots.
    Q_PROPERTY(int popup_annotate MEMBER m_popup_annotate NOTIFY formChanged)
    Q_PROPERTY(QStringList popup_annotateItems MEMBER m_popup_annotateItems NOTIFY formChanged)
    Q_PROPERTY(int popup_format MEMBER m_popup_format NOTIFY formChanged)
    Q_PROPERTY(bool button_retina MEMBER m_button_retina NOTIFY formChanged)
    Q_PROPERTY(bool button_hqScreenshot MEMBER m_button_hqScreenshot NOTIFY formChanged)
    Q_PROPERTY(bool button_shadow MEMBER m_button_shadow NOTIFY formChanged)
    Q_PROPERTY(bool button_floating MEMBER m_button_floating NOTIFY formChanged)
    Q_PROPERTY(bool button_screenshotCopyToClipboard MEMBER m_button_screenshotCopyToClipboard
                   NOTIFY formChanged)
    Q_PROPERTY(bool button_screenshotCopyToClipboardEnabled MEMBER
                   m_button_screenshotCopyToClipboardEnabled NOTIFY formChanged)
    Q_PROPERTY(int popup_floatingSize MEMBER m_popup_floatingSize NOTIFY formChanged)
    Q_PROPERTY(int popup_hideFloating MEMBER m_popup_hideFloating NOTIFY formChanged)
    Q_PROPERTY(bool screenshot_copy MEMBER m_screenshot_copy NOTIFY formChanged)
    Q_PROPERTY(QString button_copy MEMBER m_button_copy NOTIFY formChanged)
    Q_PROPERTY(bool button_copyEnabled MEMBER m_button_copyEnabled NOTIFY formChanged)
    Q_PROPERTY(QString button_copyToolTip MEMBER m_button_copyToolTip NOTIFY formChanged)
    // 0: as wide as its title.
    Q_PROPERTY(int button_copy_width MEMBER m_button_copy_width NOTIFY formChanged)
    Q_PROPERTY(bool image_copyVisible MEMBER m_image_copyVisible NOTIFY formChanged)
    Q_PROPERTY(int popup_background MEMBER m_popup_background NOTIFY formChanged)
    Q_PROPERTY(bool button_backgroundVisible MEMBER m_button_backgroundVisible NOTIFY formChanged)
    Q_PROPERTY(bool background_alertVisible MEMBER m_background_alertVisible NOTIFY formChanged)
    // Six upper-case hexadecimal digits; empty: the well has no colour.
    Q_PROPERTY(QString background_color MEMBER m_background_color NOTIFY formChanged)
    Q_PROPERTY(bool background_colorVisible MEMBER m_background_colorVisible NOTIFY formChanged)
    Q_PROPERTY(int popup_watermark MEMBER m_popup_watermark NOTIFY formChanged)
    Q_PROPERTY(bool button_watermarkEnabled MEMBER m_button_watermarkEnabled NOTIFY formChanged)
    Q_PROPERTY(bool watermark_alertVisible MEMBER m_watermark_alertVisible NOTIFY formChanged)
    Q_PROPERTY(int popup_ai MEMBER m_popup_ai NOTIFY formChanged)
    Q_PROPERTY(
        bool button_configure_aiEnabled MEMBER m_button_configure_aiEnabled NOTIFY formChanged)
    Q_PROPERTY(bool button_openai MEMBER m_button_openai NOTIFY formChanged)
    // Recordings.
    Q_PROPERTY(bool button_retina2 MEMBER m_button_retina2 NOTIFY formChanged)
    Q_PROPERTY(bool button_ffmpeg MEMBER m_button_ffmpeg NOTIFY formChanged)
    Q_PROPERTY(bool button_hqgif MEMBER m_button_hqgif NOTIFY formChanged)
    Q_PROPERTY(int qualitySelect MEMBER m_qualitySelect NOTIFY formChanged)
    Q_PROPERTY(bool qualitySelectEnabled MEMBER m_qualitySelectEnabled NOTIFY formChanged)
    Q_PROPERTY(int microphoneSelect MEMBER m_microphoneSelect NOTIFY formChanged)
    Q_PROPERTY(QStringList microphoneSelectItems MEMBER m_microphoneSelectItems NOTIFY formChanged)
    Q_PROPERTY(QStringList microphoneSelectIds MEMBER m_microphoneSelectIds NOTIFY formChanged)
    Q_PROPERTY(bool microphoneSelectEnabled MEMBER m_microphoneSelectEnabled NOTIFY formChanged)
    Q_PROPERTY(int microphoneGainSelect MEMBER m_microphoneGainSelect NOTIFY formChanged)
    Q_PROPERTY(int webcamSelect MEMBER m_webcamSelect NOTIFY formChanged)
    Q_PROPERTY(QStringList webcamSelectItems MEMBER m_webcamSelectItems NOTIFY formChanged)
    Q_PROPERTY(QStringList webcamSelectIds MEMBER m_webcamSelectIds NOTIFY formChanged)
    Q_PROPERTY(bool webcamSelectEnabled MEMBER m_webcamSelectEnabled NOTIFY formChanged)
    Q_PROPERTY(bool button_mirrored MEMBER m_button_mirrored NOTIFY formChanged)
    Q_PROPERTY(bool button_hideSkyvessel MEMBER m_button_hideSkyvessel NOTIFY formChanged)
    Q_PROPERTY(
        bool button_hideSkyvesselVisible MEMBER m_button_hideSkyvesselVisible NOTIFY formChanged)
    Q_PROPERTY(bool check_dnd MEMBER m_check_dnd NOTIFY formChanged)
    Q_PROPERTY(bool check_dndEnabled MEMBER m_check_dndEnabled NOTIFY formChanged)
    Q_PROPERTY(QString check_dndToolTip MEMBER m_check_dndToolTip NOTIFY formChanged)
    Q_PROPERTY(bool button_videoeditor MEMBER m_button_videoeditor NOTIFY formChanged)
    Q_PROPERTY(bool toggle_expert MEMBER m_toggle_expert NOTIFY formChanged)
    // Both device lists arrived.
    Q_PROPERTY(bool devicesLoaded MEMBER m_devicesLoaded NOTIFY formChanged)
    // The pretty sheet.
    Q_PROPERTY(int prettyConfig_padding MEMBER m_prettyConfig_padding NOTIFY formChanged)
    Q_PROPERTY(int prettyConfig_radius MEMBER m_prettyConfig_radius NOTIFY formChanged)
    Q_PROPERTY(int prettyConfig_shadow MEMBER m_prettyConfig_shadow NOTIFY formChanged)
    Q_PROPERTY(QImage prettyConfig_image MEMBER m_prettyConfig_image NOTIFY previewChanged)
    Q_PROPERTY(bool prettyConfig_progressVisible MEMBER m_prettyConfig_progressVisible NOTIFY
                   previewChanged)
    // The watermark sheets.
    Q_PROPERTY(QString watermark_text_text MEMBER m_watermark_text_text NOTIFY formChanged)
    Q_PROPERTY(QString watermark_text_font MEMBER m_watermark_text_font NOTIFY formChanged)
    Q_PROPERTY(
        QString watermark_text_fontFamily MEMBER m_watermark_text_fontFamily NOTIFY formChanged)
    // 0 right, 1 centre, 2 left (the stored position) in both sheets.
    Q_PROPERTY(int watermark_position MEMBER m_watermark_position NOTIFY formChanged)
    // Null: no image chosen (the widget shows a generic image icon).
    Q_PROPERTY(QImage watermark_image_preview MEMBER m_watermark_image_preview NOTIFY formChanged)
    // The OpenAI key sheet.
    Q_PROPERTY(QString openai_apikey MEMBER m_openai_apikey NOTIFY formChanged)
    Q_PROPERTY(int openai_detail MEMBER m_openai_detail NOTIFY formChanged)
    Q_PROPERTY(bool button_openai_description MEMBER m_button_openai_description NOTIFY formChanged)
    Q_PROPERTY(bool button_openai_descriptionEnabled MEMBER m_button_openai_descriptionEnabled
                   NOTIFY formChanged)
    Q_PROPERTY(bool openai_saveButtonEnabled MEMBER m_openai_saveButtonEnabled NOTIFY formChanged)
    Q_PROPERTY(bool openai_loadingVisible MEMBER m_openai_loadingVisible NOTIFY formChanged)
    // The sheet shown now: "", "pretty", "watermarkText", "watermarkImage" or "openai".
    Q_PROPERTY(QString sheet MEMBER m_sheet NOTIFY sheetChanged)

public:
    static inline const QString kIdentifier = QStringLiteral("VC_Screenshots");
    static constexpr int kDesignHeight = 1492;
    static constexpr int kCollapsedCopyWidth = 53;
    static constexpr int kMinimumWatermarkSide = 32;
    // The pretty sheet's preview, in points.
    static constexpr QSize kPreviewSize{400, 260};

    explicit SettingsScreenshotsViewController(QObject* parent = nullptr);
    SettingsScreenshotsViewController(ScreenshotsPageServices services, QObject* parent = nullptr);
    ~SettingsScreenshotsViewController() override;

    static int mapIndexToAnnotateId(int index);
    static int mapAnnotateIdToIndex(int id);
    // The popup item of a hide interval (seconds), and the interval of an item (-1: none).
    static int hideFloatingIndexForInterval(qint64 seconds);
    static int hideFloatingIntervalForIndex(int index);
    // The gain item of a stored level (-1: none), and the level of an item (0: none).
    static int gainIndexForLevel(double level);
    static double gainLevelForIndex(int index);

    // The page's names of its controls, in the order they are shown.
    static QStringList controlNames();

    // Fills the popups and reads every key (the device lists follow on the main queue).
    void load();
    // The layout rule against the available height of the window's screen (0: no screen; -1:
    // the screen last given, as the expert toggle lays out again).
    Q_INVOKABLE void resetup(int availableHeight = -1);

    // A control changed as the user would change it; false for an unknown control or value.
    Q_INVOKABLE bool setControl(const QString& name, const QVariant& value);
    // Stores every setting of the main view; `sender` is the control that changed (empty: none).
    Q_INVOKABLE void save(const QString& sender = {});
    Q_INVOKABLE void changeBackground();
    Q_INVOKABLE void toggleExpertMode();
    Q_INVOKABLE void screenshotsFolder();
    Q_INVOKABLE void qualityHelp();
    Q_INVOKABLE void openAIHelp();

    // Opens a sheet by name ("pretty", "watermark" (by the stored kind), "openai").
    Q_INVOKABLE void openSheet(const QString& name);
    // The page goes away: a sheet still shown is ended as its close would end it.
    Q_INVOKABLE void viewWillDisappear();
    // The sheet's Escape or close button: the pretty sheet ends, a watermark sheet ends without
    // storing its text, the key sheet ends keeping the key stored before it opened.
    Q_INVOKABLE void cancelSheet();

    // The pretty sheet.
    Q_INVOKABLE void prettifyConfigureAction(QSizeF previewSize = {});
    Q_INVOKABLE void savePrettyConfig();
    Q_INVOKABLE void prettifyConfigureActionClose();
    Q_INVOKABLE void selectBackgroundImage();
    // Renders the preview at the given size (the sheet's preview area).
    Q_INVOKABLE void updatePrettyConfigImage(QSizeF previewSize = {});

    // Watermarks.
    Q_INVOKABLE void changeWatermark();
    Q_INVOKABLE void configureWatermark();
    Q_INVOKABLE void configureWatermarkTextPosition(int position);
    // The font dialog's answer.
    Q_INVOKABLE void changeFont(const QString& family, double pointSize);
    Q_INVOKABLE void configureWatermarkFont();
    Q_INVOKABLE void selectWatermarkImage();
    Q_INVOKABLE void saveWatermark();

    // The OpenAI key sheet.
    Q_INVOKABLE void showConfigureOpenAIPanel();
    Q_INVOKABLE void dismissOpenAIPanel();

    // Of the sheets' checks, for tests: the renders started and not finished yet.
    int rendersPending() const { return m_rendersPending; }

Q_SIGNALS:
    void formChanged();
    void previewChanged();
    void sheetChanged();
    // The widget opens the font dialog on this font.
    void fontPanelRequested(const QString& family, double pointSize);

private:
    void fill();
    void readSettings();
    void setUpCopy();
    void setUpFFmpeg();
    void updateBackgroundControls(bool fromLoad);
    void updatePrettyConfig();
    void updateWatermark();
    void updateFontName();
    void updatePreviewImage();
    void aiLoad();
    void aiSave(const QString& sender);
    void showDisclaimer();
    void endOpenAISheet();
    void loadDevices();
    void beginSheet(const QString& name);
    void endSheet();
    void changed();
    void showAlert(const QString& id, const QString& title, const QString& text,
                   const QStringList& buttons, std::function<void(int)> answered = {},
                   const QString& suppression = {},
                   std::function<void(int, bool)> answeredWithBox = {});
    void alertShowHelp();
    // The items a popup offers now; -1 for a control that is no popup.
    int itemCount(const QString& name) const;

    ScreenshotsPageServices m_services;
    std::shared_ptr<bool> m_alive;

    QString m_window;
    int m_scrollViewHeight = kDesignHeight;
    bool m_scrollViewElastic = false;
    int m_availableHeight = 0;
    QString m_gainToolTip;
    int m_popup_annotate = 0;
    QStringList m_popup_annotateItems;
    int m_popup_format = 0;
    bool m_button_retina = false;
    bool m_button_hqScreenshot = false;
    bool m_button_shadow = false;
    bool m_button_floating = false;
    bool m_button_screenshotCopyToClipboard = false;
    bool m_button_screenshotCopyToClipboardEnabled = false;
    int m_popup_floatingSize = 0;
    int m_popup_hideFloating = 0;
    bool m_screenshot_copy = false;
    QString m_button_copy;
    bool m_button_copyEnabled = false;
    QString m_button_copyToolTip;
    int m_button_copy_width = 0;
    bool m_image_copyVisible = false;
    int m_popup_background = 0;
    bool m_button_backgroundVisible = false;
    bool m_background_alertVisible = false;
    QString m_background_color;
    bool m_background_colorVisible = false;
    int m_popup_watermark = 0;
    bool m_button_watermarkEnabled = false;
    bool m_watermark_alertVisible = false;
    int m_popup_ai = 0;
    bool m_button_configure_aiEnabled = false;
    bool m_button_openai = false;
    bool m_button_retina2 = false;
    bool m_button_ffmpeg = false;
    bool m_button_hqgif = false;
    int m_qualitySelect = 0;
    bool m_qualitySelectEnabled = false;
    int m_microphoneSelect = -1;
    QStringList m_microphoneSelectItems;
    QStringList m_microphoneSelectIds;
    bool m_microphoneSelectEnabled = false;
    int m_microphoneGainSelect = 2;
    int m_webcamSelect = -1;
    QStringList m_webcamSelectItems;
    QStringList m_webcamSelectIds;
    bool m_webcamSelectEnabled = false;
    bool m_button_mirrored = false;
    bool m_button_hideSkyvessel = false;
    bool m_button_hideSkyvesselVisible = true;
    bool m_check_dnd = false;
    bool m_check_dndEnabled = true;
    QString m_check_dndToolTip;
    bool m_button_videoeditor = false;
    bool m_toggle_expert = true;
    bool m_devicesLoaded = false;
    int m_devicesPending = 0;

    int m_prettyConfig_padding = 0;
    int m_prettyConfig_radius = 0;
    int m_prettyConfig_shadow = 0;
    QImage m_prettyConfig_image;
    bool m_prettyConfig_progressVisible = false;
    int m_rendersPending = 0;
    QSizeF m_previewSize{kPreviewSize};

    QString m_watermark_text_text;
    QString m_watermark_text_font;
    QString m_watermark_text_fontFamily;
    int m_watermark_position = 0;
    QImage m_watermark_image_preview;

    QString m_openai_apikey;
    int m_openai_detail = 0;
    bool m_button_openai_description = false;
    bool m_button_openai_descriptionEnabled = false;
    bool m_openai_saveButtonEnabled = true;
    bool m_openai_loadingVisible = false;

    QString m_sheet;
};

} // namespace sv
