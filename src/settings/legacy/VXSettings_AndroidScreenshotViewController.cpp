#include "settings/legacy/VXSettings_AndroidScreenshotViewController.h"

#include "platform/ShortcutRecorderModel.h"
#include "platform/UrlOpener.h"
#include "settings/SettingsPageServices.h"
#include "settings/legacy/OlderMediaPanesTexts.h"
#include "settings/legacy/OlderSettingsTexts.h"

namespace sv {

namespace texts = oldermediatexts;

VXSettings_AndroidScreenshotViewController::VXSettings_AndroidScreenshotViewController(
    std::shared_ptr<UrlOpener> urls, QObject* parent)
    : WindowModel(oldersettingstexts::paneTitle(6), QSize(520, 220), parent)
    , m_urls(urls ? std::move(urls) : SettingsPageServices::standard().urls)
    , m_captureAndroid(new ShortcutRecorderModel(QStringLiteral("captureAndroidShortcut"),
                                                 texts::androidShortcut(), this))
    , m_captureiOS(new ShortcutRecorderModel(QStringLiteral("captureiOSShortcut"),
                                             texts::iosShortcut(), this)) {
    m_captureAndroid->setObjectName(QStringLiteral("captureAndroid"));
    m_captureiOS->setObjectName(QStringLiteral("captureiOS"));
}

VXSettings_AndroidScreenshotViewController::~VXSettings_AndroidScreenshotViewController() = default;

QString VXSettings_AndroidScreenshotViewController::userGuideUrl() {
    return knowledgeBaseUrl(
        QStringLiteral("/skyvessel-mirror/how-to-set-up-ios-screenshot-capture.html"));
}

void VXSettings_AndroidScreenshotViewController::userGuideAction() {
    if (m_urls)
        m_urls->open(userGuideUrl());
}

} // namespace sv
