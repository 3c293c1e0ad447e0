#pragma once

// The About window: name, version, copyright, credits and acknowledgements, the way to the log
// files, and the support profile that can be copied for a support request (a sheet of its own).

#include "app/ShellServices.h"
#include "platform/WindowModel.h"

#include <QString>

namespace sv {

class AboutViewModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString appName READ appName CONSTANT)
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
    Q_PROPERTY(QString appCopyright READ appCopyright CONSTANT)
    Q_PROPERTY(QString appCredits READ appCredits CONSTANT)
    Q_PROPERTY(bool showsAcknowledgements READ showsAcknowledgements CONSTANT)
    Q_PROPERTY(QString supportProfileText READ supportProfileText NOTIFY supportProfileTextChanged)
    Q_PROPERTY(bool copiedVisible READ copiedVisible NOTIFY copiedVisibleChanged)
public:
    explicit AboutViewModel(ShellServices services = ShellServices::standard(), QObject* parent = nullptr);

    // "Skyvessel for Linux"
    static QString appName();
    // "Version %@ (Build %@)"
    static QString appVersion();
    // "Version %@ (%@)", the short label form.
    QString versionLabel() const;
    QString appCopyright() const;
    // HTML; empty when the resource is missing.
    QString appCredits() const;
    // The acknowledgements document; empty when missing, and the button goes away.
    QString acknowledgementsPath() const;
    bool showsAcknowledgements() const { return !acknowledgementsPath().isEmpty(); }
    // Version, system and the settings that matter for support, one per line; read afresh each
    // time the support profile opens.
    QString supportProfileText() const { return m_supportProfileText; }
    bool copiedVisible() const { return m_copied; }

    // Button titles and the confirmation.
    QString acknowledgementsTitle() const;
    QString logFilesTitle() const;
    QString supportProfileTitle() const;
    QString closeTitle() const;
    QString copyTitle() const;
    QString copiedText() const;
    // The support profile sheet's title and size.
    WindowModel* supportPanel() const { return m_supportPanel; }
    const ShellServices& services() const { return m_services; }

    static QString versionLine(const QString& shortVersion, const QString& build);
    static QString versionLabel(const QString& shortVersion, const QString& build);

    QString licenceTitle() const;
    QString agreementTitle() const;
    // The web links' titles, in the order of openLink()'s numbers: the website, Twitter, the
    // support ticket, the newsletter, the community page and the forum.
    static QStringList linkTitles();
    static QString linkAddress(int link);

    Q_INVOKABLE void showAcknowledgements();
    // The credits file in its default application.
    Q_INVOKABLE void licenseAction();
    // The agreement for reading (its window, Close only).
    Q_INVOKABLE void ackAction() { Q_EMIT agreementRequested(); }
    Q_INVOKABLE void openLink(int link);
    // The log folder in the file manager.
    Q_INVOKABLE void supportProfile();
    // Fills the support profile and asks for its sheet.
    Q_INVOKABLE void openSupportProfile();
    // The whole text as plain text on the clipboard; the "copied" label shows.
    Q_INVOKABLE void supportProfileCopyToClipboard(const QString& text);

Q_SIGNALS:
    void copiedVisibleChanged();
    void supportProfileTextChanged();
    void supportProfileRequested();
    void agreementRequested();

private:
    ShellServices m_services;
    WindowModel* m_supportPanel;
    QString m_supportProfileText;
    bool m_copied = false;
};

} // namespace sv
