#pragma once

// The wizard's chooser page ("CustomCloudSelection") with its sidebar, and the older intro
// page's numbered buttons. None of them holds state about connections: a tile posts
// kWizardSegueCustomCloudSelectionPerform with its provider tag, the sidebar posts the wizard's
// notifications or hands the file import to the application, and ten quick clicks on the logo
// switch the settings window's Debug entry (`debugMenu`, then DebugMenuToggled).

#include "connections/wizard/WizardTileCatalog.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

namespace sv {

// The sidebar (`WizardIntroSidebarViewController`).
class WizardIntroSidebarViewController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString versionLabel READ versionLabel CONSTANT)
    Q_PROPERTY(QString importTitle READ importTitle CONSTANT)
    Q_PROPERTY(QString importFromSyncTitle READ importFromSyncTitle CONSTANT)
    Q_PROPERTY(QString scpLegacyTitle READ scpLegacyTitle CONSTANT)
    Q_PROPERTY(QString s3CompliantTitle READ s3CompliantTitle CONSTANT)
    Q_PROPERTY(QString cloudTitle READ cloudTitle CONSTANT)
    Q_PROPERTY(QString selfHostTitle READ selfHostTitle CONSTANT)
public:
    static constexpr int kDebugClicks = 10;
    // Clicks further apart than this start the count again.
    static constexpr int kClickIntervalMs = 1000;

    explicit WizardIntroSidebarViewController(QObject* parent = nullptr);

    // "Version %@ (Build %@%@)" from the version the application installed.
    QString versionLabel() const;
    static QString versionText(const QString& shortVersion, const QString& build);
    QString importTitle() const;
    QString importFromSyncTitle() const;
    QString scpLegacyTitle() const;
    QString s3CompliantTitle() const;
    QString cloudTitle() const;
    QString selfHostTitle() const;

    // One click on the logo; the tenth quick one toggles the debug menu.
    Q_INVOKABLE void logoClicked();
    Q_INVOKABLE void toggleDebug();
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void importConnection();
    // The connections shared through the sync folder, one to import.
    Q_INVOKABLE void importFromSync();
    Q_INVOKABLE void scpLegacy();
    Q_INVOKABLE void s3Compliant();
    Q_INVOKABLE void skyvesselCloud();
    Q_INVOKABLE void selfHostBtn();

Q_SIGNALS:
    // The window that holds the sidebar closes (after an import was handed over).
    void closeWindowRequested();

private:
    int m_clicks = 0;
    QElapsedTimer m_lastClick;
};

class WizardChooserModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString subheading READ subheading CONSTANT)
    Q_PROPERTY(QString searchPlaceholder READ searchPlaceholder CONSTANT)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
public:
    // The tiles of the program's connection types (store/ConnectionTypes.h).
    explicit WizardChooserModel(QObject* parent = nullptr);

    QString heading() const;
    QString subheading() const;
    QString searchPlaceholder() const;
    QString noMatchText() const;
    const QList<WizardTile>& tiles() const { return m_tiles; }
    QString groupTitle(WizardTileGroup group) const { return wizardtiles::groupTitle(group); }

    // The search: a tile shows when every word typed is the start of a word of its name, its
    // type or its group, ignoring case ("s3" finds Amazon S3 and the S3-compatible services).
    QString filter() const { return m_filter; }
    void setFilter(const QString& filter);
    bool isShown(int index) const;
    static bool matches(const WizardTile& tile, const QString& filter);
    // The tiles shown, in order.
    QList<int> shownTiles() const;
    // Return in the search field: the first tile shown, when there is one.
    Q_INVOKABLE bool activateFirstShown();
    WizardIntroSidebarViewController* sidebar() const { return m_sidebar; }

    // Whether a release at `point` (the tile's coordinates) is on the tile: the edges count.
    static bool isInside(const QPointF& point, const QSizeF& size);
    // A mouse-up on tile `index` at `point`: posts the tile's tag when inside, else only logs.
    Q_INVOKABLE void mouseUp(int index, const QPointF& point, const QSizeF& size);
    // The tile's tag as a click would post it.
    static void perform(const QString& tag);
    // A tile chosen from the keyboard.
    Q_INVOKABLE void activate(int index);

Q_SIGNALS:
    void filterChanged();

private:
    QList<WizardTile> m_tiles;
    QString m_filter;
    WizardIntroSidebarViewController* m_sidebar;
};

// The older intro page: button tags 1–13 name pages.
class WizardIntroViewController {
public:
    static std::optional<QString> pageForButton(int tag);
    // Posts kWizardSegueCreateConnection for the button's page; nothing for another tag.
    static void createConnection(int tag);
};

// The success page: three links of the maker's sites, each a setting.
class WizardSuccessViewController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString line READ line CONSTANT)
    Q_PROPERTY(QString userGuideTitle READ userGuideTitle CONSTANT)
    Q_PROPERTY(QString newsletterTitle READ newsletterTitle CONSTANT)
    Q_PROPERTY(QString communityTitle READ communityTitle CONSTANT)
    Q_PROPERTY(QString closeTitle READ closeTitle CONSTANT)
public:
    explicit WizardSuccessViewController(QObject* parent = nullptr);

    QString heading() const;
    QString line() const;
    QString userGuideTitle() const;
    QString newsletterTitle() const;
    QString communityTitle() const;
    QString closeTitle() const;

    // The three addresses (settings "wizardUserGuideUrl", "wizardNewsletterUrl",
    // "wizardCommunityUrl"; the user guide defaults to the knowledge base).
    static QString userGuideUrl();
    static QString newsletterUrl();
    static QString communityUrl();

    Q_INVOKABLE void userGuideAction();
    Q_INVOKABLE void newsletterAction();
    Q_INVOKABLE void communityAction();
    Q_INVOKABLE void closeAction();
};

} // namespace sv
