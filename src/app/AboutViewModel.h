#pragma once

// The About window: name, version, copyright, credits and acknowledgements, the way to the log
// files, and the support profile that can be copied for a support request.

#include <QObject>
#include <QString>

namespace sv {

class AboutViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool copiedVisible READ copiedVisible NOTIFY copiedVisibleChanged)
public:
    explicit AboutViewModel(QObject* parent = nullptr);

    QString appName() const;
    // "Version %@ (Build %@)"
    QString appVersion() const;
    // "Version %@ (%@)", the short label form.
    QString versionLabel() const;
    QString appCopyright() const;
    // HTML; empty when the resource is missing.
    QString appCredits() const;
    // The acknowledgements document; empty when missing, and the button goes away.
    QString acknowledgementsPath() const;
    bool showsAcknowledgements() const { return !acknowledgementsPath().isEmpty(); }
    // Version, system and the settings that matter for support, one per line.
    QString supportProfileText() const;
    bool copiedVisible() const { return m_copied; }

    static QString versionLine(const QString& shortVersion, const QString& build);
    static QString versionLabel(const QString& shortVersion, const QString& build);

    Q_INVOKABLE void showAcknowledgements();
    // The log folder in the file manager.
    Q_INVOKABLE void supportProfile();
    // The whole text as plain text on the clipboard; the "copied" label shows.
    Q_INVOKABLE void supportProfileCopyToClipboard(const QString& text);

Q_SIGNALS:
    void copiedVisibleChanged();

private:
    bool m_copied = false;
};

} // namespace sv
