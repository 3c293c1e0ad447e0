#include "settings/pages/SettingsScreenshotsViewController.h"

#include "capture/AnnotationLaunch.h"
#include "capture/PrettyScreenshot.h"
#include "links/ShortenerSettings.h"
#include "platform/AlertService.h"
#include "platform/BrowserService.h"
#include "platform/DesktopEntryLauncher.h"
#include "platform/Dispatch.h"
#include "platform/DoNotDisturb.h"
#include "platform/FilePanel.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "recording/FfmpegInstaller.h"
#include "settings/SettingsPageServices.h"
#include "settings/pages/ScreenshotsPageKeys.h"
#include "settings/pages/ScreenshotsTexts.h"
#include "store/services/ColorString.h"
#include "upload/UploadFileFacts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QMetaProperty>
#include <QScreen>
#include <QUrl>
#include <algorithm>
#include <array>
#include <mutex>

namespace sv {

namespace texts = screenshotstexts;
using namespace screenshotskeys;

namespace {

const QString kQualityHelp = QStringLiteral("/faq/what-is-the-best-screen-recording-quality.html");
const QString kFfmpegHelp =
    QStringLiteral("/how-to/how-to-enable-gif-screen-recordings-and-install-ffmpeg.html");
const QString kAIHelp =
    QStringLiteral("/how-to/how-to-enable-ai-generated-filenames-for-screen-shots.html");

// Item index → `annotate_app` id.
constexpr std::array<int, 10> kAnnotateIds{0, 1, 6, 7, 8, 9, 4, 5, 2, 3};
constexpr std::array<qint64, 6> kHideIntervals{0, 5, 10, 30, 60, 300};
constexpr std::array<double, 5> kGainLevels{0.5, 0.75, 1.0, 1.25, 1.5};

// Controls whose change runs an action of its own rather than `save`.
enum class Action { save, background, expert, watermark, pretty, none };

struct Control {
    const char* name;
    Action action;
};

constexpr Control kControls[] = {
    {"popup_annotate", Action::save},
    {"popup_format", Action::save},
    {"button_retina", Action::save},
    {"button_hqScreenshot", Action::save},
    {"button_shadow", Action::save},
    {"button_floating", Action::save},
    {"button_screenshotCopyToClipboard", Action::save},
    {"popup_floatingSize", Action::save},
    {"popup_hideFloating", Action::save},
    {"screenshot_copy", Action::save},
    {"popup_background", Action::background},
    {"background_color", Action::save},
    {"popup_watermark", Action::watermark},
    {"popup_ai", Action::save},
    {"button_retina2", Action::save},
    {"button_ffmpeg", Action::save},
    {"button_hqgif", Action::save},
    {"qualitySelect", Action::save},
    {"microphoneSelect", Action::save},
    {"microphoneGainSelect", Action::save},
    {"webcamSelect", Action::save},
    {"button_mirrored", Action::save},
    {"button_hideSkyvessel", Action::save},
    {"check_dnd", Action::save},
    {"button_videoeditor", Action::save},
    {"toggle_expert", Action::expert},
    {"prettyConfig_padding", Action::pretty},
    {"prettyConfig_radius", Action::pretty},
    {"prettyConfig_shadow", Action::pretty},
    // Sheet fields read when their sheet is saved.
    {"watermark_text_text", Action::none},
    {"openai_apikey", Action::none},
    {"openai_detail", Action::none},
    {"button_openai_description", Action::none},
};

const Control* controlNamed(const QString& name) {
    for (const Control& control : kControls)
        if (name == QLatin1String(control.name))
            return &control;
    return nullptr;
}

std::mutex g_hookMutex;
std::function<void(ScreenshotsPageServices&)>& standardHook() {
    static std::function<void(ScreenshotsPageServices&)> hook;
    return hook;
}

// The Name of a desktop entry's main group; empty when the entry is not installed.
QString desktopEntryName(const QString& entry) {
    const QString file = entry.isEmpty() ? QString() : desktopentry::find(entry);
    if (file.isEmpty())
        return {};
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inMain = false;
    while (!in.atEnd()) {
        const QString line = QString::fromUtf8(in.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inMain = line == QLatin1String("[Desktop Entry]");
        else if (inMain && line.startsWith(QLatin1String("Name=")))
            return line.mid(5).trimmed();
    }
    return {};
}

QString knowledgeBasePage(const QString& path) {
    return shortener::value(shortener::kKnowledgeBase) + path;
}

} // namespace

// ---- services

ScreenshotsPageServices ScreenshotsPageServices::standard() {
    ScreenshotsPageServices s;
    s.audioInputs = listAudioInputs;
    s.videoInputs = listVideoInputs;
    s.ffmpegStatus = FfmpegLocator::validateFFmpegStatus;
    s.installFfmpeg = [] { FfmpegInstaller::shared().installStaticFfmpeg(); };
    s.reloadObserverStatus = [] { SettingsPageServices::standard().reloadObserverStatus(); };
    s.renderPreview = [](QSizeF size) {
        pretty::Environment environment;
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            environment.screenScale = screen->devicePixelRatio();
        return pretty::prettifyImage(pretty::sampleScreenshot(), true, true, size,
                                     PrettySettings::fromDefaults(UserDefaults::standard()),
                                     environment);
    };
    s.checkKey = checkOpenAIKey;
    s.dndAvailable = [] { return DNDHelper::mechanism() != QLatin1String("none"); };
    s.x11Grab = [] {
        const QString session = qEnvironmentVariable("XDG_SESSION_TYPE");
        return session != QLatin1String("wayland") &&
               (qEnvironmentVariableIsSet("DISPLAY") ||
                QGuiApplication::platformName() == QLatin1String("xcb"));
    };
    s.openUrl = [](const QString& url) { browser::openUrl(url); };
    s.filePanel = FilePanel::shared();
    s.keyring = &Keyring::shared();
    std::lock_guard lock(g_hookMutex);
    if (standardHook())
        standardHook()(s);
    return s;
}

void ScreenshotsPageServices::setStandardHook(std::function<void(ScreenshotsPageServices&)> hook) {
    std::lock_guard lock(g_hookMutex);
    standardHook() = std::move(hook);
}

// ---- tables

int SettingsScreenshotsViewController::mapIndexToAnnotateId(int index) {
    return index >= 1 && index <= 9 ? kAnnotateIds[size_t(index)] : 0;
}

int SettingsScreenshotsViewController::mapAnnotateIdToIndex(int id) {
    if (id < 1 || id > 9)
        return 0;
    for (size_t i = 1; i < kAnnotateIds.size(); ++i)
        if (kAnnotateIds[i] == id)
            return int(i);
    return 0;
}

int SettingsScreenshotsViewController::hideFloatingIndexForInterval(qint64 seconds) {
    for (size_t i = 1; i < kHideIntervals.size(); ++i)
        if (kHideIntervals[i] == seconds)
            return int(i);
    return 0;
}

int SettingsScreenshotsViewController::hideFloatingIntervalForIndex(int index) {
    return index >= 0 && index < int(kHideIntervals.size()) ? int(kHideIntervals[size_t(index)])
                                                            : -1;
}

int SettingsScreenshotsViewController::gainIndexForLevel(double level) {
    if (level == 0)
        return 2;
    for (size_t i = 0; i < kGainLevels.size(); ++i)
        if (qFuzzyCompare(float(kGainLevels[i]), float(level)))
            return int(i);
    return -1;
}

double SettingsScreenshotsViewController::gainLevelForIndex(int index) {
    return index >= 0 && index < int(kGainLevels.size()) ? kGainLevels[size_t(index)] : 0;
}

QStringList SettingsScreenshotsViewController::controlNames() {
    QStringList names;
    for (const Control& control : kControls)
        names << QString::fromLatin1(control.name);
    return names;
}

// ---- life

SettingsScreenshotsViewController::SettingsScreenshotsViewController(QObject* parent)
    : SettingsScreenshotsViewController(ScreenshotsPageServices::standard(), parent) {}

SettingsScreenshotsViewController::SettingsScreenshotsViewController(
    ScreenshotsPageServices services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_alive(std::make_shared<bool>(true)) {
    if (!m_services.filePanel)
        m_services.filePanel = FilePanel::shared();
    if (!m_services.keyring)
        m_services.keyring = &Keyring::shared();
    load();
}

SettingsScreenshotsViewController::~SettingsScreenshotsViewController() {
    *m_alive = false;
}

void SettingsScreenshotsViewController::changed() {
    Q_EMIT formChanged();
}

void SettingsScreenshotsViewController::showAlert(const QString& id, const QString& title,
                                                  const QString& text, const QStringList& buttons,
                                                  std::function<void(int)> answered,
                                                  const QString& suppression,
                                                  std::function<void(int, bool)> answeredWithBox) {
    Alert alert;
    alert.identifier = id;
    alert.title = title;
    alert.text = text;
    alert.buttons = buttons;
    // A question nobody answered (Return, a headless run) changes nothing.
    alert.defaultButton = std::max(0, int(buttons.indexOf(texts::cancel())));
    alert.suppressionText = suppression;
    alert.window = m_window;
    std::weak_ptr<bool> alive = m_alive;
    AlertService::shared()->show(alert, [alive, answered, answeredWithBox](const AlertResponse& r) {
        if (alive.expired())
            return;
        if (answered)
            answered(r.buttonIndex);
        if (answeredWithBox)
            answeredWithBox(r.buttonIndex, r.suppressed);
    });
}

// ---- layout

void SettingsScreenshotsViewController::resetup(int availableHeight) {
    if (availableHeight >= 0)
        m_availableHeight = availableHeight;
    availableHeight = m_availableHeight;
    m_toggle_expert = true;
    m_scrollViewHeight = kDesignHeight;
    const int limit = int(availableHeight * 0.85);
    if (availableHeight > 0 && kDesignHeight > limit) {
        m_scrollViewHeight = limit;
        m_scrollViewElastic = true;
    } else {
        m_scrollViewElastic = false;
    }
    changed();
}

void SettingsScreenshotsViewController::toggleExpertMode() {
    plain().setBool(kExpert, m_toggle_expert);
    resetup();
}

// ---- load

void SettingsScreenshotsViewController::fill() {
    m_popup_annotateItems.clear();
    for (int index = 0; index < int(kAnnotateIds.size()); ++index) {
        const int id = kAnnotateIds[size_t(index)];
        if (id == 0) {
            m_popup_annotateItems << texts::annotateBuiltIn();
        } else if (id == 1) {
            m_popup_annotateItems << texts::annotateDefaultApplication();
        } else if (id == 9) {
            m_popup_annotateItems << texts::annotateLegacyBuiltIn();
        } else {
            const QString name =
                desktopEntryName(plain().stringForKey(AnnotationLaunch::desktopEntryKey(id)));
            m_popup_annotateItems << (name.isEmpty() ? texts::annotateNotSetUp() : name);
        }
    }
}

void SettingsScreenshotsViewController::load() {
    m_scrollViewElastic = false;
    resetup();
    m_gainToolTip = texts::gainToolTip();
    fill();
    readSettings();
    loadDevices();
    changed();
}

void SettingsScreenshotsViewController::readSettings() {
    m_popup_floatingSize = plain().boolForKey(kLargeFloating) ? 1 : 0;
    aiLoad();
    m_popup_hideFloating = hideFloatingIndexForInterval(plain().integerForKey(kHideInterval));
    m_screenshot_copy = secure().boolForKey(kCopy);
    setUpCopy();
    m_popup_annotate = mapAnnotateIdToIndex(int(secure().integerForKey(kAnnotateApp)));
    m_popup_format = int(secure().integerForKey(kFormat));
    m_popup_background = int(plain().integerForKey(kBackground));
    updateBackgroundControls(true);

    m_button_shadow = secure().boolForKey(kShadow);
    m_button_floating = secure().boolForKey(kFloating);
    m_button_retina = secure().boolForKey(kDownscale);
    m_button_retina2 = plain().boolForKey(kRetina2);
    m_button_ffmpeg = plain().boolForKey(kUseFfmpeg);
    m_button_hqgif = plain().boolForKey(kHqGif);
    m_button_hideSkyvessel = plain().boolForKey(kHideSkyvessel);
    m_button_mirrored = plain().boolForKey(kMirror);
    m_button_videoeditor = plain().boolForKey(kVideoEditor);
    m_button_openai = plain().boolForKey(kAIFilenames);
    m_button_hqScreenshot = plain().boolForKey(kKeepAsIs);
    // The X11 grab cannot leave our windows out; the key keeps its value.
    m_button_hideSkyvesselVisible = !(m_services.x11Grab && m_services.x11Grab());

    m_button_screenshotCopyToClipboardEnabled = m_button_floating;
    m_button_screenshotCopyToClipboard = m_button_floating && secure().boolForKey(kCopyToClipboard);

    m_check_dnd = DNDHelper::enableDNDForRecording();
    m_check_dndEnabled = !m_services.dndAvailable || m_services.dndAvailable();
    m_check_dndToolTip = m_check_dndEnabled ? texts::dndAccessible() : texts::dndUnavailable();

    m_qualitySelectEnabled = !plain().boolForKey(kUseFfmpeg);
    m_qualitySelect = int(plain().integerForKey(kQuality));
    updateWatermark();

    const int gain = gainIndexForLevel(plain().doubleForKey(kGain));
    if (gain >= 0)
        m_microphoneGainSelect = gain;
}

void SettingsScreenshotsViewController::loadDevices() {
    const QString storedMicrophone = plain().stringForKey(kMicrophone);
    const QString storedWebcam = plain().stringForKey(kWebcam);
    m_microphoneSelectEnabled = false;
    m_webcamSelectEnabled = false;
    m_devicesLoaded = false;
    m_devicesPending = 2;
    struct Picker {
        std::function<CaptureDeviceList()> list;
        QString stored;
        QStringList SettingsScreenshotsViewController::*items;
        QStringList SettingsScreenshotsViewController::*ids;
        int SettingsScreenshotsViewController::*selected;
        bool SettingsScreenshotsViewController::*enabled;
    };
    const Picker pickers[] = {
        {m_services.audioInputs, storedMicrophone,
         &SettingsScreenshotsViewController::m_microphoneSelectItems,
         &SettingsScreenshotsViewController::m_microphoneSelectIds,
         &SettingsScreenshotsViewController::m_microphoneSelect,
         &SettingsScreenshotsViewController::m_microphoneSelectEnabled},
        {m_services.videoInputs, storedWebcam,
         &SettingsScreenshotsViewController::m_webcamSelectItems,
         &SettingsScreenshotsViewController::m_webcamSelectIds,
         &SettingsScreenshotsViewController::m_webcamSelect,
         &SettingsScreenshotsViewController::m_webcamSelectEnabled},
    };
    std::weak_ptr<bool> alive = m_alive;
    for (const Picker& picker : pickers) {
        dispatch::global(dispatch::QoS::Default, [this, alive, picker] {
            const CaptureDeviceList found = picker.list ? picker.list() : CaptureDeviceList{};
            dispatch::main([this, alive, picker, found] {
                if (alive.expired())
                    return;
                (this->*picker.items).clear();
                (this->*picker.ids).clear();
                (this->*picker.selected) = -1;
                (this->*picker.enabled) = !found.devices.isEmpty();
                // Nothing stored: the default device is preselected (and stored by a save).
                const QString preselect = picker.stored.isEmpty() ? found.defaultId : picker.stored;
                for (qsizetype i = 0; i < found.devices.size(); ++i) {
                    (this->*picker.items) << found.devices.at(i).localizedName;
                    (this->*picker.ids) << found.devices.at(i).uniqueId;
                    if (!preselect.isEmpty() && preselect == found.devices.at(i).uniqueId)
                        (this->*picker.selected) = int(i);
                }
                if (--m_devicesPending == 0)
                    m_devicesLoaded = true;
                changed();
            });
        });
    }
}

// ---- controls

int SettingsScreenshotsViewController::itemCount(const QString& name) const {
    static const QHash<QString, int> fixed = {
        {QStringLiteral("popup_annotate"), int(kAnnotateIds.size())},
        {QStringLiteral("popup_format"), int(texts::formats().size())},
        {QStringLiteral("popup_floatingSize"), int(texts::floatingSizes().size())},
        {QStringLiteral("popup_hideFloating"), int(kHideIntervals.size())},
        {QStringLiteral("popup_background"), int(texts::backgrounds().size())},
        {QStringLiteral("popup_watermark"), int(texts::watermarks().size())},
        {QStringLiteral("popup_ai"), int(texts::aiProviders().size())},
        {QStringLiteral("qualitySelect"), int(texts::qualities().size())},
        {QStringLiteral("microphoneGainSelect"), int(kGainLevels.size())},
        {QStringLiteral("openai_detail"), int(texts::aiDetails().size())}};
    if (name == QLatin1String("microphoneSelect"))
        return int(m_microphoneSelectIds.size());
    if (name == QLatin1String("webcamSelect"))
        return int(m_webcamSelectIds.size());
    return fixed.value(name, -1);
}

bool SettingsScreenshotsViewController::setControl(const QString& name, const QVariant& value) {
    const Control* control = controlNamed(name);
    if (!control)
        return false;
    const QMetaObject* meta = metaObject();
    const int at = meta->indexOfProperty(control->name);
    if (at < 0)
        return false;
    QMetaProperty property = meta->property(at);
    QVariant converted = value;
    // A check box takes a switch, not any text.
    if (property.metaType().id() == QMetaType::Bool &&
        value.metaType().id() == QMetaType::QString) {
        static const QStringList on = {QStringLiteral("1"), QStringLiteral("true"),
                                       QStringLiteral("yes")};
        static const QStringList off = {QStringLiteral("0"), QStringLiteral("false"),
                                        QStringLiteral("no")};
        const QString text = value.toString().trimmed().toLower();
        if (!on.contains(text) && !off.contains(text))
            return false;
        converted = on.contains(text);
    } else if (!converted.convert(property.metaType())) {
        return false;
    }
    // A popup takes one of its items; nothing chosen only where the page allows it.
    if (const int items = itemCount(name); items >= 0) {
        const int index = converted.toInt();
        const int lowest = name == QLatin1String("microphoneGainSelect") ? -1 : 0;
        if (index < lowest || index >= items)
            return false;
    } else if (property.metaType().id() == QMetaType::Int && converted.toInt() < 0) {
        return false;
    }
    property.write(this, converted);
    switch (control->action) {
    case Action::save:
        save(name);
        break;
    case Action::background:
        changeBackground();
        break;
    case Action::expert:
        toggleExpertMode();
        break;
    case Action::watermark:
        changeWatermark();
        break;
    case Action::pretty:
        savePrettyConfig();
        break;
    case Action::none:
        changed();
        break;
    }
    return true;
}

void SettingsScreenshotsViewController::save(const QString& sender) {
    secure().setBool(kDownscale, m_button_retina);
    plain().setBool(kRetina2, m_button_retina2);
    secure().setBool(kCopy, m_screenshot_copy);

    secure().setInteger(kAnnotateApp, mapIndexToAnnotateId(m_popup_annotate));
    secure().setInteger(kFormat, m_popup_format);

    secure().setBool(kShadow, m_button_shadow);
    secure().setBool(kFloating, m_button_floating);
    plain().setBool(kMirror, m_button_mirrored);
    plain().setBool(kHideSkyvessel, m_button_hideSkyvessel);
    plain().setBool(kVideoEditor, m_button_videoeditor);
    plain().setBool(kHqGif, m_button_hqgif);
    plain().setBool(kKeepAsIs, m_button_hqScreenshot);

    if (m_button_floating) {
        m_button_screenshotCopyToClipboardEnabled = true;
        secure().setBool(kCopyToClipboard, m_button_screenshotCopyToClipboard);
    } else {
        m_button_screenshotCopyToClipboardEnabled = false;
        m_button_screenshotCopyToClipboard = false;
        secure().setBool(kCopyToClipboard, false);
    }

    plain().setBool(kLargeFloating, m_popup_floatingSize == 1);

    aiSave(sender);

    if (!m_background_color.isEmpty())
        plain().setString(kBackgroundColor,
                          hexStringForColor(colorWithHexString(m_background_color, 1)));

    DNDHelper::setEnableDNDForRecording(m_check_dnd);

    setUpCopy();
    setUpFFmpeg();

    if (m_webcamSelect >= 0 && !m_webcamSelectIds.value(m_webcamSelect).isEmpty())
        plain().setString(kWebcam, m_webcamSelectIds.value(m_webcamSelect));
    if (m_microphoneSelect >= 0 && !m_microphoneSelectIds.value(m_microphoneSelect).isEmpty())
        plain().setString(kMicrophone, m_microphoneSelectIds.value(m_microphoneSelect));

    plain().setDouble(kGain, gainLevelForIndex(m_microphoneGainSelect));

    m_qualitySelectEnabled = !m_button_ffmpeg;
    plain().setInteger(kQuality, m_qualitySelect);

    const int interval = hideFloatingIntervalForIndex(m_popup_hideFloating);
    if (interval >= 0)
        plain().setInteger(kHideInterval, interval);

    if (const Status synced = plain().synchronize(); !synced)
        SV_LOG_ERROR(
            QStringLiteral("Settings could not be written: %1").arg(synced.error().message));
    if (m_services.reloadObserverStatus)
        m_services.reloadObserverStatus();
    NotificationCenter::defaultCenter().post(notes::updateMenuBarIcon);
    changed();
}

// ---- background

void SettingsScreenshotsViewController::updateBackgroundControls(bool fromLoad) {
    const bool custom = m_popup_background == 2;
    m_button_backgroundVisible = custom;
    if (custom)
        m_background_alertVisible = plain().stringForKey(kBackgroundCustom).isEmpty();
    else if (!fromLoad)
        m_background_alertVisible = false;
    m_background_colorVisible = m_popup_background == 3;
    const QString stored = plain().stringForKey(kBackgroundColor);
    if (m_popup_background == 3 && !stored.isEmpty())
        m_background_color = hexStringForColor(colorWithHexString(stored, 1));
}

void SettingsScreenshotsViewController::changeBackground() {
    plain().setInteger(kBackground, m_popup_background);
    updateBackgroundControls(false);
    changed();
}

// ---- folder for copies

void SettingsScreenshotsViewController::setUpCopy() {
    const QString stored = fileUrlToPath(dict::toString(secure().object(kCopyUrl)));
    if (m_screenshot_copy) {
        m_button_copyEnabled = true;
        m_button_copy_width = 0;
        if (!stored.isEmpty()) {
            m_button_copyToolTip = stored;
            m_image_copyVisible = false;
            const QString name = QFileInfo(QDir::cleanPath(stored)).fileName();
            m_button_copy = name.isEmpty() ? texts::ellipsis() : name;
        } else {
            m_button_copy = texts::ellipsis();
            m_button_copyToolTip.clear();
            m_image_copyVisible = true;
        }
    } else {
        m_button_copy_width = kCollapsedCopyWidth;
        m_button_copy = texts::ellipsis();
        m_image_copyVisible = false;
        m_button_copyEnabled = false;
    }
}

void SettingsScreenshotsViewController::screenshotsFolder() {
    if (!m_screenshot_copy)
        return;
    const QString stored = fileUrlToPath(dict::toString(secure().object(kCopyUrl)));
    FilePanelRequest request;
    request.mode = FilePanelMode::ChooseFolder;
    request.startFolder = stored.isEmpty() ? QDir::homePath() + QStringLiteral("/Desktop") : stored;
    request.window = m_window;
    std::weak_ptr<bool> alive = m_alive;
    m_services.filePanel->present(request, [this, alive](const QString& folder) {
        if (alive.expired() || folder.isNull())
            return;
        SV_LOG_INFO(QStringLiteral("Copy Screenshots URL: %1").arg(folder));
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
            showAlert(QStringLiteral("screenshotsFolderUnreachable"), texts::folderUnreachable(),
                      {}, {texts::ok()});
            return;
        }
        if (const Status stored =
                secure().setObject(kCopyUrl, QUrl::fromLocalFile(folder).toString());
            !stored) {
            showAlert(QStringLiteral("screenshotsFolderUnreachable"), texts::folderUnreachable(),
                      stored.error().message, {texts::ok()});
            return;
        }
        plain().synchronize();
        setUpCopy();
        changed();
    });
}

// ---- ffmpeg

void SettingsScreenshotsViewController::setUpFFmpeg() {
    if (!m_button_ffmpeg) {
        plain().setBool(kUseFfmpeg, false);
        return;
    }
    QString path;
    const FfmpegStatus status =
        m_services.ffmpegStatus ? m_services.ffmpegStatus(&path) : FfmpegMissing;
    if (status == FfmpegReady) {
        plain().setBool(kUseFfmpeg, true);
        return;
    }
    m_button_ffmpeg = false;
    if (status == FfmpegQuarantined) {
        showAlert(QStringLiteral("ffmpegQuarantined"), texts::ffmpegQuarantined(),
                  texts::ffmpegQuarantinedText(path), {texts::close(), texts::learnMore()},
                  [this](int button) {
                      if (button == 1)
                          alertShowHelp();
                  });
        return;
    }
    showAlert(QStringLiteral("ffmpegMissing"), texts::ffmpegMissing(), texts::ffmpegMissingText(),
              {texts::installAutomatically(), texts::installManually(), texts::cancel()},
              [this](int button) {
                  if (button == 0) {
                      if (m_services.installFfmpeg)
                          m_services.installFfmpeg();
                  } else if (button == 1) {
                      showAlert(QStringLiteral("ffmpegManual"), texts::ffmpegManual(),
                                texts::ffmpegManualText(), {texts::close(), texts::learnMore()},
                                [this](int answer) {
                                    if (answer == 1)
                                        alertShowHelp();
                                });
                  }
              });
}

void SettingsScreenshotsViewController::alertShowHelp() {
    if (m_services.openUrl)
        m_services.openUrl(knowledgeBasePage(kFfmpegHelp));
}

void SettingsScreenshotsViewController::qualityHelp() {
    if (m_services.openUrl)
        m_services.openUrl(knowledgeBasePage(kQualityHelp));
}

void SettingsScreenshotsViewController::openAIHelp() {
    if (m_services.openUrl)
        m_services.openUrl(knowledgeBasePage(kAIHelp));
}

// ---- sheets

void SettingsScreenshotsViewController::beginSheet(const QString& name) {
    m_sheet = name;
    Q_EMIT sheetChanged();
}

void SettingsScreenshotsViewController::endSheet() {
    if (m_sheet.isEmpty())
        return;
    m_sheet.clear();
    Q_EMIT sheetChanged();
}

void SettingsScreenshotsViewController::openSheet(const QString& name) {
    if (name == QLatin1String("pretty")) {
        prettifyConfigureAction();
    } else if (name == QLatin1String("watermark")) {
        configureWatermark();
    } else if (name == QLatin1String("openai")) {
        showConfigureOpenAIPanel();
    }
}

void SettingsScreenshotsViewController::viewWillDisappear() {
    if (m_sheet == QLatin1String("openai"))
        endOpenAISheet();
    else
        endSheet();
}

void SettingsScreenshotsViewController::cancelSheet() {
    if (m_sheet == QLatin1String("openai")) {
        const auto key = m_services.keyring->read(kKeyService, kKeyAccount);
        m_openai_apikey = key && key.value() ? *key.value() : QString();
        endOpenAISheet();
    } else {
        endSheet();
        updateWatermark();
        changed();
    }
}

} // namespace sv
