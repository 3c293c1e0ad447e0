#pragma once

// The "Uploads" pane of the older settings window: a smaller set of the upload preferences,
// each stored the moment its control changes. It shares the keys of the Uploads page where they
// overlap, but shows the file-name choice with five items, the random length within 1 to 42, the
// drop-zone position without a centre, and the shortener as three legacy flags (`shortener`,
// `shortenerCustom`, `shortenerTezlo`) rather than `shortener_5`, which it never touches. Its two
// sheets (random length, custom shortener) are asked for with sheetRequested.

#include "platform/WindowModel.h"
#include "settings/SettingsPageServices.h"

#include <QStringList>

namespace sv {

class VXSettings_UploadsViewController : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString window MEMBER m_window)
    Q_PROPERTY(bool markdownSwitch READ markdownSwitch WRITE saveMarkdown NOTIFY valuesChanged)
    Q_PROPERTY(bool cpyBeforeCompleteSwitch READ cpyBeforeCompleteSwitch WRITE
                   copyBeforeCompleteAction NOTIFY valuesChanged)
    Q_PROPERTY(bool askForConnectionSwitch READ askForConnectionSwitch WRITE askForConnectionAction
                   NOTIFY valuesChanged)
    Q_PROPERTY(bool zoneSwitch READ zoneSwitch WRITE zoneAction NOTIFY valuesChanged)
    Q_PROPERTY(bool hashSwitch READ hashSwitch WRITE hashAction NOTIFY valuesChanged)
    Q_PROPERTY(
        int randomizeSelect READ randomizeSelect WRITE saveRandomizeSelect NOTIFY valuesChanged)
    Q_PROPERTY(QStringList randomizeSelectItems READ randomizeSelectItems CONSTANT)
    // The slider and the configure button of the random part.
    Q_PROPERTY(bool randomizeLengthEnabled READ randomizeLengthEnabled NOTIFY valuesChanged)
    Q_PROPERTY(int randomizeFilenamesLength READ randomizeFilenamesLength WRITE saveRandomPartSlider
                   NOTIFY valuesChanged)
    Q_PROPERTY(QString randomPartLength READ randomPartLength NOTIFY valuesChanged)
    Q_PROPERTY(
        int shortenerSelect READ shortenerSelect WRITE saveUrlShortenerMatrix NOTIFY valuesChanged)
    Q_PROPERTY(QStringList shortenerSelectItems READ shortenerSelectItems CONSTANT)
    // Endpoint, parameter, method and the configure button.
    Q_PROPERTY(bool shortenerControlsEnabled READ shortenerControlsEnabled NOTIFY valuesChanged)
    Q_PROPERTY(
        QString shortenerEndpoint READ shortenerEndpoint WRITE saveEndpoint NOTIFY valuesChanged)
    Q_PROPERTY(
        QString shortenerParameter READ shortenerParameter WRITE saveParameter NOTIFY valuesChanged)
    Q_PROPERTY(int shortenerMethod READ shortenerMethod WRITE saveMethod NOTIFY valuesChanged)
    Q_PROPERTY(QStringList shortenerMethodItems READ shortenerMethodItems CONSTANT)
    Q_PROPERTY(int zoneSizeSelect READ zoneSizeSelect WRITE saveZoneSize NOTIFY valuesChanged)
    Q_PROPERTY(QStringList zoneSizeSelectItems READ zoneSizeSelectItems CONSTANT)
    Q_PROPERTY(
        int zonePositionSelect READ zonePositionSelect WRITE saveZonePosition NOTIFY valuesChanged)
    Q_PROPERTY(QStringList zonePositionSelectItems READ zonePositionSelectItems CONSTANT)
    // The sheet on the window now: "randomizePanel", "shortenerPanel" or empty.
    Q_PROPERTY(QString sheet READ sheet NOTIFY sheetChanged)
public:
    static inline const QString kIdentifier = QStringLiteral("VXSettings_UploadsViewController");
    static inline const QString kRandomizePanel = QStringLiteral("randomizePanel");
    static inline const QString kShortenerPanel = QStringLiteral("shortenerPanel");
    static constexpr int kShortLengthMax = 42;
    static constexpr int kShownLengthFallback = 10;
    // The slider reaches past the lengths it may store.
    static constexpr int kSliderMaximum = 64;

    explicit VXSettings_UploadsViewController(
        SettingsPageServices services = SettingsPageServices::standard(),
        QObject* parent = nullptr);
    ~VXSettings_UploadsViewController() override;

    bool markdownSwitch() const { return m_markdown; }
    bool cpyBeforeCompleteSwitch() const { return m_copyBeforeComplete; }
    bool askForConnectionSwitch() const { return m_askForConnection; }
    bool zoneSwitch() const { return m_zone; }
    bool hashSwitch() const { return m_hash; }
    int randomizeSelect() const { return m_randomize; }
    static QStringList randomizeSelectItems();
    bool randomizeLengthEnabled() const { return m_randomize == 1 || m_randomize == 2; }
    int randomizeFilenamesLength() const { return m_slider; }
    QString randomPartLength() const;
    int shortenerSelect() const { return m_shortener; }
    static QStringList shortenerSelectItems();
    bool shortenerControlsEnabled() const { return m_shortener == 3; }
    QString shortenerEndpoint() const { return m_endpoint; }
    QString shortenerParameter() const { return m_parameter; }
    int shortenerMethod() const { return m_method; }
    static QStringList shortenerMethodItems();
    int zoneSizeSelect() const { return m_zoneSize; }
    static QStringList zoneSizeSelectItems();
    int zonePositionSelect() const { return m_zonePosition; }
    static QStringList zonePositionSelectItems();
    QString sheet() const { return m_sheet; }

    // Reads every control from the stores (done when made).
    Q_INVOKABLE void awakeFromNib();

    void saveMarkdown(bool on);
    void hashAction(bool on);
    void copyBeforeCompleteAction(bool on);
    void askForConnectionAction(bool on);
    void zoneAction(bool on);
    void saveZoneSize(int item);
    void saveZonePosition(int item);
    void saveRandomizeSelect(int item);
    void saveRandomPartSlider(int length);
    void saveUrlShortenerMatrix(int item);
    void saveEndpoint(const QString& text);
    void saveParameter(const QString& text);
    void saveMethod(int item);

    Q_INVOKABLE void openRandomPanel();
    Q_INVOKABLE void openShortenerPanel();
    Q_INVOKABLE void closeRandomPanel();
    Q_INVOKABLE void closeShortenerPanel();
    Q_INVOKABLE void zoneHelpAction();
    Q_INVOKABLE void hashHelpAction();
    Q_INVOKABLE void userGuide();

Q_SIGNALS:
    void valuesChanged();
    void sheetChanged();
    // The widget shows the sheet ("randomizePanel", "shortenerPanel") on the window.
    void sheetRequested(const QString& sheet);
    void endSheetRequested();

private:
    void storeSecureBool(const QString& key, bool value);
    void storeSecure(const QString& key, const QVariant& value);
    void synchronize();
    void openHelp(const QString& path);
    void setSheet(const QString& sheet);

    SettingsPageServices m_services;
    QString m_window = QStringLiteral("older-settings");
    bool m_markdown = false;
    bool m_copyBeforeComplete = false;
    bool m_askForConnection = false;
    bool m_zone = false;
    bool m_hash = false;
    int m_randomize = 0;
    qint64 m_shownLength = 0;
    int m_slider = kShownLengthFallback;
    int m_shortener = 0;
    QString m_endpoint;
    QString m_parameter;
    int m_method = 0;
    int m_zoneSize = 0;
    int m_zonePosition = 0;
    QString m_sheet;
};

} // namespace sv
