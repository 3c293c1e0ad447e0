#include "history/HistoryFilterItem.h"

#include <QFile>
#include <QMimeDatabase>

namespace sv {
namespace {

QString bundledImage(const QString& name) {
    return QStringLiteral(":/history/%1.png").arg(name);
}

} // namespace

HistoryFilterItemPtr HistoryFilterItem::make(int type, const QString& title, const QString& value,
                                             const QString& icon) {
    auto item = std::make_shared<HistoryFilterItem>();
    item->type = type;
    item->title = title;
    item->value = value;
    item->icon = icon;
    return item;
}

QIcon HistoryFilterItem::getOsIcon() const {
    if (icon.isEmpty())
        return {};
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(QStringLiteral("file.") + icon,
                                                           QMimeDatabase::MatchExtension);
    if (!mime.isValid() || mime.isDefault())
        return {};
    QIcon themed = QIcon::fromTheme(mime.iconName());
    if (themed.isNull())
        themed = QIcon::fromTheme(mime.genericIconName());
    return themed;
}

QIcon HistoryFilterItem::getIcon() const {
    if (type == FileType) {
        const QIcon os = getOsIcon();
        if (!os.isNull() && !os.pixmap(16, 16).isNull())
            return os;
    }
    if (!icon.isEmpty() && !icon.contains(QLatin1Char('/')) && QFile::exists(bundledImage(icon)))
        return QIcon(bundledImage(icon));
    // "_blank" is a blank page: a file of a type the desktop has no icon for. Anything else
    // without a picture of its own (a connection that is gone) shows none.
    if (type != FileType)
        return {};
    return QIcon(bundledImage(QStringLiteral("_blank")));
}

} // namespace sv
