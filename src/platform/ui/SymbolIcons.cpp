#include "platform/ui/SymbolIcons.h"

#include <QApplication>
#include <QHash>
#include <QStyle>

namespace sv::symbolicons {

namespace {

struct Entry {
    QString theme;
    QStyle::StandardPixmap fallback;
};

const QHash<QString, Entry>& table() {
    static const QHash<QString, Entry> entries = {
        {QStringLiteral("xmark.circle"), {QStringLiteral("window-close-symbolic"), QStyle::SP_TitleBarCloseButton}},
        {QStringLiteral("arrow.counterclockwise"), {QStringLiteral("edit-undo-symbolic"), QStyle::SP_BrowserReload}},
        {QStringLiteral("square.stack.3d.up"), {QStringLiteral("edit-copy-symbolic"), QStyle::SP_FileDialogListView}},
        {QStringLiteral("chevron.up.square"), {QStringLiteral("pan-up-symbolic"), QStyle::SP_ArrowUp}},
        {QStringLiteral("chevron.down.square"), {QStringLiteral("pan-down-symbolic"), QStyle::SP_ArrowDown}},
    };
    return entries;
}

} // namespace

QString themeName(const QString& symbolName) {
    return table().value(symbolName).theme;
}

QIcon icon(const QString& symbolName) {
    const auto it = table().constFind(symbolName);
    if (it == table().cend())
        return {};
    // Without a desktop session no theme is set; the installed one answers then.
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    QIcon themed = QIcon::fromTheme(it->theme);
    if (!themed.isNull())
        return themed;
    return QApplication::style()->standardIcon(it->fallback);
}

} // namespace sv::symbolicons
