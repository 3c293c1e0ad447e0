#pragma once

// The Amazon S3 page ("WizardS3", type "s3"): bucket (with an optional folder path), key pair,
// region, link alias, storage class and four options. The region box lists the 28 rows of the
// region table in the page's order; row 1 is the global host (the setting hostS3Global) and is
// stored when no row is chosen. The secret key is staged for the account "connection-KEY-s3".

#include "connections/wizard/WizardManageConnectionViewController.h"
#include "transports/s3/S3RegionTable.h"

#include <QStringList>

namespace sv {

class WizardS3ViewController : public WizardManageConnectionViewController {
    Q_OBJECT
    Q_PROPERTY(QString bucket READ bucket WRITE setBucket NOTIFY formChanged)
    Q_PROPERTY(QString accessKey READ accessKey WRITE setAccessKey NOTIFY formChanged)
    Q_PROPERTY(QString secretKey READ secretKey WRITE setSecretKey NOTIFY formChanged)
    Q_PROPERTY(int region READ region WRITE setRegion NOTIFY formChanged)
    Q_PROPERTY(QStringList regionNames READ regionNames CONSTANT)
    Q_PROPERTY(int storageClass READ storageClass WRITE setStorageClass NOTIFY formChanged)
    Q_PROPERTY(QString alias READ alias WRITE setAlias NOTIFY formChanged)
    Q_PROPERTY(bool ssl READ ssl WRITE setSsl NOTIFY formChanged)
    Q_PROPERTY(bool pathStyle READ pathStyle WRITE setPathStyle NOTIFY formChanged)
    Q_PROPERTY(bool acl READ acl WRITE setAcl NOTIFY formChanged)
    Q_PROPERTY(bool presigned READ presigned WRITE setPresigned NOTIFY formChanged)
    Q_PROPERTY(
        bool reducedRedundancy READ reducedRedundancy WRITE setReducedRedundancy NOTIFY formChanged)
    Q_PROPERTY(bool intelligentTiering READ intelligentTiering WRITE setIntelligentTiering NOTIFY
                   formChanged)
public:
    static inline const QString kIdentifier = QStringLiteral("WizardS3");

    explicit WizardS3ViewController(QObject* parent = nullptr);

    QString providerName() const override;
    bool validateInput() override;
    void save() override;
    QString helpUrl() const override;

    // The rows of the region box ("const" is the host, "name" the display name).
    const QList<S3Region>& regionComboBoxData() const;
    // The combo box's data source: only the region box has rows.
    int numberOfItemsInComboBox(const QString& box) const;
    QString objectValueForItemAtIndex(const QString& box, int index) const;

    QString bucket() const { return m_bucket; }
    QString accessKey() const { return m_accessKey; }
    QString secretKey() const { return m_secretKey; }
    int region() const { return m_region; }
    QStringList regionNames() const;
    int storageClass() const { return m_storageClass; }
    QString alias() const { return m_alias; }
    bool ssl() const { return m_ssl; }
    bool pathStyle() const { return m_pathStyle; }
    bool acl() const { return m_acl; }
    bool presigned() const { return m_presigned; }
    bool reducedRedundancy() const { return m_rr; }
    bool intelligentTiering() const { return m_it; }

    void setBucket(const QString& v);
    void setAccessKey(const QString& v);
    void setSecretKey(const QString& v);
    void setRegion(int row); // -1: none
    void setStorageClass(int item);
    void setAlias(const QString& v);
    void setSsl(bool v);
    void setPathStyle(bool v);
    void setAcl(bool v);
    void setPresigned(bool v);
    void setReducedRedundancy(bool v);
    void setIntelligentTiering(bool v);

    // A click on "rr" switches "it" off, and the reverse; any other sender changes nothing.
    Q_INVOKABLE void mutuallyExclusiveButtonAction(const QString& sender);
    Q_INVOKABLE void learnMorePlaceholders();

protected:
    void showConnection() override;

private:
    template <class T> void change(T& field, const T& value);

    QList<S3Region> m_rows;
    QString m_bucket, m_accessKey, m_secretKey, m_alias;
    int m_region = -1;
    int m_storageClass = 0;
    bool m_ssl = true, m_pathStyle = false, m_acl = false, m_presigned = false, m_rr = false,
         m_it = false;
};

} // namespace sv
