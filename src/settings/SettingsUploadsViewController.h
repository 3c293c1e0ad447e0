#pragma once

// The model of the settings window's "Uploads" page ("VC_Uploads"): the global upload
// preferences. Each control is declared once (its name, kind, key and store); the page shows the
// stored values when it is made and stores every value of the page the moment a control changes.
// Its sheets (random length, encryption, automatic deletion, the file-name pattern editor and the
// shortener sheets) are asked for through signals and fed from the properties below. Main thread;
// the markitdown lookup runs on a global queue.

#include "settings/SettingsPageServices.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace sv {

class ScopedObserver;
class ShortenerSheetsModel;

class SettingsUploadsViewController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString randomizeSample READ randomizeSample NOTIFY valuesChanged)
    Q_PROPERTY(bool randomizeLengthEnabled READ randomizeLengthEnabled NOTIFY valuesChanged)
    Q_PROPERTY(bool shortenerConfigureEnabled READ shortenerConfigureEnabled NOTIFY valuesChanged)
    Q_PROPERTY(QString automaticDeletionHelp READ automaticDeletionHelp NOTIFY valuesChanged)
    Q_PROPERTY(
        bool automaticDeletionMarkVisible READ automaticDeletionMarkVisible NOTIFY valuesChanged)
    Q_PROPERTY(bool encryptionMarkVisible READ encryptionMarkVisible NOTIFY valuesChanged)
    Q_PROPERTY(bool expertMode READ expertMode NOTIFY valuesChanged)
    Q_PROPERTY(int scrollHeight READ scrollHeight NOTIFY scrollChanged)
    Q_PROPERTY(bool scrollBounces READ scrollBounces NOTIFY scrollChanged)
    // The random-length sheet.
    Q_PROPERTY(int randomLength READ randomLength WRITE setRandomLength NOTIFY randomLengthChanged)
    Q_PROPERTY(QString randomLengthLabel READ randomLengthLabel NOTIFY randomLengthChanged)
    // The encryption sheet's check box.
    Q_PROPERTY(bool encryptUploads READ encryptUploads WRITE setEncryptUploads NOTIFY
                   encryptUploadsChanged)
    // Markitdown is being looked up: the check box waits.
    Q_PROPERTY(bool checkingMarkitdown READ checkingMarkitdown NOTIFY valuesChanged)
    // The drop zone's settings, shown only where other applications' drags can be seen; else
    // the one-line reason instead.
    Q_PROPERTY(bool zoneAvailable READ zoneAvailable CONSTANT)
    Q_PROPERTY(QString zoneUnavailableReason READ zoneUnavailableReason CONSTANT)

public:
    static inline const QString kIdentifier = QStringLiteral("VC_Uploads");
    static constexpr int kDesignHeight = 1504;

    enum class Kind { Check, PopUp };
    struct Control {
        QString name;
        Kind kind;
        QString key;
        bool encrypted;
    };
    // Every control of the page that shows a stored value, in the page's order.
    static const QList<Control>& controls();
    static const Control* control(const QString& name);
    // The `shortener_5` value of a shortener sheet named "shortener-N" (1 to 10); 0 for any other
    // name.
    static int shortenerSheetNamed(const QString& name);

    explicit SettingsUploadsViewController(QObject* parent = nullptr);
    explicit SettingsUploadsViewController(SettingsPageServices services,
                                           QObject* parent = nullptr);
    ~SettingsUploadsViewController() override;

    ShortenerSheetsModel* shortenerSheets() const { return m_shortener; }

    // A check box's state (bool) or a pop-up's selected item (int).
    Q_INVOKABLE QVariant value(const QString& name) const;
    // The pop-up's items; empty for a check box.
    Q_INVOKABLE QStringList items(const QString& name) const;
    // The check box's title, or the label before the pop-up.
    Q_INVOKABLE QString title(const QString& name) const;
    Q_INVOKABLE QString toolTip(const QString& name) const;
    Q_INVOKABLE bool isEnabled(const QString& name) const;
    bool zoneAvailable() const { return m_zoneAvailable; }
    QString zoneUnavailableReason() const;
    // What the user does: a check box toggled (bool), a pop-up item chosen (its index, or its
    // title). False for an unknown control or value.
    Q_INVOKABLE bool setValue(const QString& name, const QVariant& value);
    // The shown title of a pop-up (the item's title) or a check box state.
    QVariant displayValue(const QString& name) const;

    QString randomizeSample() const;
    bool randomizeLengthEnabled() const;
    bool shortenerConfigureEnabled() const;
    QString automaticDeletionHelp() const;
    bool automaticDeletionMarkVisible() const;
    bool encryptionMarkVisible() const { return m_encryptionOn; }
    bool expertMode() const { return true; }
    bool checkingMarkitdown() const { return m_checkingMarkitdown; }

    // The 1504-point page in a scroll view no taller than 0.85 of the screen's available height.
    void setAvailableScreenHeight(int height);
    int scrollHeight() const;
    bool scrollBounces() const;

    int randomLength() const { return m_randomLength; }
    void setRandomLength(int length);
    QString randomLengthLabel() const;
    bool encryptUploads() const { return m_encryptSheet; }
    void setEncryptUploads(bool on);

    // Re-reads every control from the stores.
    Q_INVOKABLE void updateSettings();
    // Switching the expert toggle stores its state; the page stays in expert mode.
    Q_INVOKABLE void toggleExpertMode(bool on);

    Q_INVOKABLE void openRandomLengthSheet();
    Q_INVOKABLE void openEncryptionSheet();
    Q_INVOKABLE void closeEncryptionSheet();
    Q_INVOKABLE void openAutomaticDeletionSheet();
    Q_INVOKABLE void manageFilenameConfig();
    // The shortener pop-up's configure button: stores the choice and asks for its sheet.
    Q_INVOKABLE void configureShortener();
    Q_INVOKABLE void openActivityLog();
    Q_INVOKABLE void openScheduledDeletions();
    Q_INVOKABLE void openHashHelp();
    Q_INVOKABLE void openOverrideHelp();
    Q_INVOKABLE void openEncryptionHelp();
    Q_INVOKABLE void openZoneHelp();

Q_SIGNALS:
    void valuesChanged();
    void controlChanged(const QString& name);
    void scrollChanged();
    void randomLengthChanged();
    void encryptUploadsChanged();
    // A sheet of the page: "randomLength", "encryption", "automaticDeletion".
    void sheetRequested(const QString& sheet);
    // The pattern editor for the global patterns.
    void manageFilenameRequested();
    // The shortener sheet of a stored `shortener_5` value (1 to 10).
    void shortenerSheetRequested(int value);
    // Whatever sheet is on the page ends ("closeManageFilename", a page switch).
    void endSheetRequested();

private:
    qint64 read(const Control& c) const;
    void write(const Control& c, qint64 value);
    void set(const QString& name, qint64 value);
    void save();
    void saveMarkitdown(bool on);
    void openHelp(const QString& path);

    SettingsPageServices m_services;
    bool m_zoneAvailable = true;
    QHash<QString, qint64> m_values; // item index or 0/1
    ShortenerSheetsModel* m_shortener = nullptr;
    int m_screenHeight = 0;
    int m_randomLength = 12;
    bool m_encryptionOn = false;
    bool m_encryptSheet = false;
    bool m_checkingMarkitdown = false;
    std::vector<std::unique_ptr<ScopedObserver>> m_observers;
};

} // namespace sv
