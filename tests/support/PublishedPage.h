#pragma once

// What a published landing page and the folder it lies in give away: the files that hold a
// text (as `grep -r` finds them, names included) and the address the page's download button
// leads to.

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace sv::test {

// Every file below `folder` whose name or content holds `needle`.
inline QStringList filesHolding(const QString& folder, const QByteArray& needle) {
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        const bool named = path.toUtf8().contains(needle);
        if (named || (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle)))
            found << path;
    }
    return found;
}

// The href of the element with id "download-button", its entities undone; "" without one.
inline QString downloadLink(const QByteArray& page) {
    static const QRegularExpression tag(
        QStringLiteral("<a\\b[^>]*\\bid=[\"']download-button[\"'][^>]*>"));
    static const QRegularExpression href(QStringLiteral("\\bhref=\"([^\"]*)\""));
    const auto a = tag.match(QString::fromUtf8(page));
    if (!a.hasMatch())
        return {};
    const auto h = href.match(a.captured(0));
    if (!h.hasMatch())
        return {};
    QString link = h.captured(1);
    link.replace(QLatin1String("&quot;"), QLatin1String("\""));
    link.replace(QLatin1String("&#39;"), QLatin1String("'"));
    link.replace(QLatin1String("&lt;"), QLatin1String("<"));
    link.replace(QLatin1String("&gt;"), QLatin1String(">"));
    link.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return link;
}

} // namespace sv::test
