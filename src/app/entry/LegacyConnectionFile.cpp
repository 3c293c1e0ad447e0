#include "app/entry/LegacyConnectionFile.h"

#include "app/entry/ExportFile.h"
#include "app/entry/HotKeys.h"
#include "connections/wizard/WizardManageConnectionViewController.h"
#include "platform/BrowserService.h"
#include "platform/Log.h"

namespace sv {

namespace {
// A connection file is small; a larger one is refused before anything is decrypted.
constexpr qint64 kMaximumFileBytes = 1024 * 1024;
} // namespace

legacyconnectionhooks::Hooks legacyConnectionHooks(bool withHotKeys) {
    legacyconnectionhooks::Hooks hooks;
    hooks.encode = &exportfile::encode;
    hooks.read = [](const QString& path, const QString& passphrase) {
        return exportfile::read(path, passphrase, exportfile::Kinds::WithoutData,
                                kMaximumFileBytes);
    };
    hooks.unregisterShortcut = [](const QString& key) {
        HotKeys::unregisterShortcutForConnection(key);
    };
    if (withHotKeys)
        hooks.registerShortcuts = [] { HotKeys::registerConnectionShortcuts(); };
    hooks.openHelp = [](const QString& path) {
        const QString url = WizardManageConnectionViewController::knowledgeBaseArticle(path);
        if (const Status opened = browser::openUrl(url); !opened)
            SV_LOG_WARNING(
                QStringLiteral("Could not open %1: %2").arg(url, opened.error().message));
    };
    return hooks;
}

} // namespace sv
