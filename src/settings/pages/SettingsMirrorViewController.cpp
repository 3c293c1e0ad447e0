#include "settings/pages/SettingsMirrorViewController.h"

#include "platform/ShortcutRecorderModel.h"
#include "platform/UrlOpener.h"
#include "settings/SettingsPageServices.h"
#include "settings/legacy/OlderMediaPanesTexts.h"
#include "settings/legacy/VXSettings_AndroidScreenshotViewController.h"

namespace sv {

namespace texts = oldermediatexts;

SettingsMirrorViewController::SettingsMirrorViewController(std::shared_ptr<UrlOpener> urls,
                                                           QObject* parent)
    : WindowModel(texts::mirrorTitle(), QSize(560, 300), parent)
    , m_urls(urls ? std::move(urls) : SettingsPageServices::standard().urls)
    , m_android(new ShortcutRecorderModel(QStringLiteral("captureAndroidShortcut"),
                                          texts::androidShortcut(), this))
    , m_ios(new ShortcutRecorderModel(QStringLiteral("captureiOSShortcut"), texts::iosShortcut(),
                                      this)) {
    m_android->setObjectName(QStringLiteral("shortcut_android"));
    m_ios->setObjectName(QStringLiteral("shortcut_ios"));
}

SettingsMirrorViewController::~SettingsMirrorViewController() = default;

QString SettingsMirrorViewController::note() {
    return texts::mirrorNote();
}

void SettingsMirrorViewController::button_iosHelpAction() {
    if (m_urls)
        m_urls->open(VXSettings_AndroidScreenshotViewController::userGuideUrl());
}

void SettingsMirrorViewController::button_androidHelpAction() {
    if (m_urls)
        m_urls->open(VXSettings_AndroidScreenshotViewController::userGuideUrl());
}

} // namespace sv
