#pragma once

// What the tray icon shows: the icon name for idle, offline, uploading (in steps of ten), success
// and error, and the tool tip. It follows the upload engine's notifications; a success or error
// icon stays for two seconds, then the idle (or offline) icon returns. The widget only draws
// `iconName`.

#include "platform/NotificationCenter.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace sv {

class StatusItemModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString iconName READ iconName NOTIFY iconChanged)
    Q_PROPERTY(bool isTemplate READ isTemplate NOTIFY iconChanged)
    Q_PROPERTY(QString toolTip READ toolTip NOTIFY toolTipChanged)
    Q_PROPERTY(bool popoverActive READ popoverActive WRITE setPopoverActive NOTIFY iconChanged)
public:
    struct Environment {
        std::function<bool()> isDarkMenubar;
        std::function<bool()> isUploading;       // `isUploading`
        std::function<bool()> internetReachable; // false: offline icon
        std::function<bool()> showDockIcon;      // `showDockIcon`: progress on the application icon too
    };
    explicit StatusItemModel(Environment environment, QObject* parent = nullptr);
    ~StatusItemModel() override;

    // While the menu (popover) is open the alternate icon shows; changes land on `image` only.
    QString iconName() const;
    bool isTemplate() const { return m_template; }
    QString toolTip() const { return m_zipping.isEmpty() ? m_toolTip : m_zipping; }
    // The title of an archive being made stands in for the tool tip; empty: the usual one again.
    void setZippingStatus(const QString& title);
    QString cachedPercentage() const { return m_cachedPercentage; }
    bool popoverActive() const { return m_active; }
    void setPopoverActive(bool active);

    // The temporary icon's lifetime (two seconds).
    void setTemporaryIconMilliseconds(int ms) { m_revert.setInterval(ms); }

    // The notification handlers.
    void updateMenuBarIcon();
    void setStatusMenubarIcon(const QString& iconName);
    void updateMenuBarIconWithPercentage(double percentage);
    void updateMenuBarIconWithCachedPercentage();

    // The nearest ten of a percentage, halves up.
    static int nearestTen(double percentage);

Q_SIGNALS:
    void iconChanged();
    void toolTipChanged();

private:
    void show(const QString& name, bool isTemplate);
    void setToolTip(const QString& text);
    bool showsDockIcon() const;

    Environment m_env;
    QString m_image;
    bool m_template = true;
    bool m_active = false;
    QString m_cachedPercentage;
    QString m_toolTip;
    QString m_zipping;
    QTimer m_revert;
    std::vector<std::unique_ptr<ScopedObserver>> m_observers;
};

} // namespace sv
