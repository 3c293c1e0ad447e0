#pragma once

// The release's list of new features and the flag that says the user has seen it. The window
// (ui) is built around WhatsNewViewModel; making the model marks the list as seen, so closing the
// window any way counts.

#include "platform/WindowModel.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

namespace sv {

struct WhatsNewFeature {
    QString symbol; // icon theme name
    QString title;
    QString description; // Markdown
};

class WhatsNewHelper {
public:
    static QString hasSeenLatestWhatsNewKey();
    static const QList<WhatsNewFeature>& features();
};

class WhatsNewViewModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString getStartedTitle READ getStartedTitle CONSTANT)
    Q_PROPERTY(QString openChangelogTitle READ openChangelogTitle CONSTANT)
public:
    explicit WhatsNewViewModel(QObject* parent = nullptr);

    QString title() const;
    QString subtitle() const;
    QList<WhatsNewFeature> features() const { return WhatsNewHelper::features(); }
    QString getStartedTitle() const;
    QString openChangelogTitle() const;

    // The feature's title in bold over its description, as Markdown.
    static QString featureMarkdown(const WhatsNewFeature& feature);
    // The feature's symbol in this colour, `size` device pixels square.
    static QImage featureImage(const WhatsNewFeature& feature, int size, const QColor& colour);

    // "Get Started": the delegate closes and forgets the window.
    Q_INVOKABLE void getStarted();
    // "Open Changelog": the release notes open in the browser.
    Q_INVOKABLE void openChangelog();
};

} // namespace sv
