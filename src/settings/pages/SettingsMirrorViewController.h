#pragma once

// The "Mirror" page of the settings window ("VC_Mirror"): the shortcuts of Android and iOS device
// screenshots (the keys the older window's device pane edits too) and two help links, which
// both lead to the user guide's page on device screenshots.

#include "platform/WindowModel.h"

#include <memory>

namespace sv {

class ShortcutRecorderModel;
class UrlOpener;

class SettingsMirrorViewController : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString note READ note CONSTANT)
public:
    static inline const QString kIdentifier = QStringLiteral("VC_Mirror");

    explicit SettingsMirrorViewController(std::shared_ptr<UrlOpener> urls = {},
                                          QObject* parent = nullptr);
    ~SettingsMirrorViewController() override;

    ShortcutRecorderModel* shortcutAndroid() const { return m_android; }
    ShortcutRecorderModel* shortcutIos() const { return m_ios; }
    static QString note();

    Q_INVOKABLE void button_iosHelpAction();
    Q_INVOKABLE void button_androidHelpAction();

private:
    std::shared_ptr<UrlOpener> m_urls;
    ShortcutRecorderModel* m_android;
    ShortcutRecorderModel* m_ios;
};

} // namespace sv
