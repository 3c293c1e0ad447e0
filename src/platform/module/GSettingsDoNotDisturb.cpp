// The GNOME settings module: Do Not Disturb as the show-banners key of the notification settings
// (off = Do Not Disturb).
#include "platform/DoNotDisturbModule.h"
#include "platform/Log.h"
#include "platform/ModuleHost.h"

#include <gio/gio.h>

namespace sv {

namespace {

const char* const kNotificationSchema = "org.gnome.desktop.notifications";
const char* const kShowBanners = "show-banners";

class GSettingsDoNotDisturb final : public DoNotDisturb {
public:
    explicit GSettingsDoNotDisturb(GSettings* settings)
        : m_settings(settings) {}
    ~GSettingsDoNotDisturb() override { g_object_unref(m_settings); }
    QString mechanism() const override { return QStringLiteral("gsettings"); }
    bool isEnabled() override { return !g_settings_get_boolean(m_settings, kShowBanners); }
    void enable() override { set(false); }
    void disable() override { set(true); }

private:
    void set(bool banners) {
        if (!g_settings_set_boolean(m_settings, kShowBanners, banners))
            SV_LOG_WARNING(QStringLiteral("Do Not Disturb: show-banners is not writable"));
        g_settings_sync();
    }
    GSettings* m_settings;
};

std::unique_ptr<DoNotDisturb> gsettingsSwitch() {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return nullptr;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, kNotificationSchema, TRUE);
    if (!schema)
        return nullptr;
    const bool hasKey = g_settings_schema_has_key(schema, kShowBanners);
    g_settings_schema_unref(schema);
    if (!hasKey)
        return nullptr;
    return std::make_unique<GSettingsDoNotDisturb>(g_settings_new(kNotificationSchema));
}

const DoNotDisturbModule kTable{&gsettingsSwitch};

} // namespace

const void* modules::table() {
    return &kTable;
}

} // namespace sv
