#pragma once

// The device pane of the older settings window: the shortcuts of Android and iOS device
// screenshots (the same keys as the Mirror page) and a link to the user guide.

#include "platform/WindowModel.h"

#include <memory>

namespace sv {

class ShortcutRecorderModel;
class UrlOpener;

class VXSettings_AndroidScreenshotViewController : public WindowModel {
    Q_OBJECT
public:
    static inline const QString kIdentifier =
        QStringLiteral("VXSettings_AndroidScreenshotViewController");

    explicit VXSettings_AndroidScreenshotViewController(std::shared_ptr<UrlOpener> urls = {},
                                                        QObject* parent = nullptr);
    ~VXSettings_AndroidScreenshotViewController() override;

    ShortcutRecorderModel* captureAndroid() const { return m_captureAndroid; }
    ShortcutRecorderModel* captureiOS() const { return m_captureiOS; }

    // The user guide's page on device screenshots.
    static QString userGuideUrl();
    Q_INVOKABLE void userGuideAction();

private:
    std::shared_ptr<UrlOpener> m_urls;
    ShortcutRecorderModel* m_captureAndroid;
    ShortcutRecorderModel* m_captureiOS;
};

} // namespace sv
