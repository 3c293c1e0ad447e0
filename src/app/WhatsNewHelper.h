#pragma once

// The release's list of new features and the flag that says the user has seen it. The window
// (ui) is built around WhatsNewViewModel; making the model marks the list as seen, so closing the
// window any way counts.

#include <QList>
#include <QObject>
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

class WhatsNewViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
public:
    explicit WhatsNewViewModel(QObject* parent = nullptr);

    QString title() const;
    QString subtitle() const;
    QList<WhatsNewFeature> features() const { return WhatsNewHelper::features(); }
    QString getStartedTitle() const;
    QString openChangelogTitle() const;

    // "Get Started": the delegate closes and forgets the window.
    Q_INVOKABLE void getStarted();
    // "Open Changelog": the release notes open in the browser.
    Q_INVOKABLE void openChangelog();
};

} // namespace sv
