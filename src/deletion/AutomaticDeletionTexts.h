#pragma once

// The texts of the automatic-deletion pass's question about expired records that another device
// uploaded.

#include <QString>
#include <QStringList>

namespace sv::autodeletiontexts {

inline QString syncedDueTitle() {
    return QStringLiteral("Delete Expired Files Uploaded on Other Devices?");
}
// The first ten names, one a line, and how many more there are.
inline QString syncedDueText(const QStringList& names) {
    constexpr qsizetype kListed = 10;
    QString list = names.mid(0, kListed).join(QLatin1Char('\n'));
    if (names.size() > kListed)
        list += QStringLiteral("\n…and %1 more").arg(names.size() - kListed);
    return QStringLiteral("These files have expired. They were uploaded on another device, which "
                          "deletes them from their servers:\n\n%1\n\nDo you want to delete them "
                          "from their servers on this computer?")
        .arg(list);
}
inline QString deleteButton() {
    return QStringLiteral("Delete");
}
inline QString keepButton() {
    return QStringLiteral("Keep");
}

} // namespace sv::autodeletiontexts
