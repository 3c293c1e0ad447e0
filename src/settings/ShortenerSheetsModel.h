#pragma once

// The set-up sheets of the URL shorteners, one per stored `shortener_5` value (1 to 10): their
// fields and the keys and stores behind them, filling a sheet when it opens, saving it, the live
// test that shortens a fixed address on a global queue, the advanced sheet's checks, and the
// browser sign-in to Dub with its keyring items. Shared by the Uploads page and anything else
// that offers a shortener choice. Main thread; the tests' requests run on the low-priority
// global queue and return to the main queue for every change shown.

#include "settings/SettingsPageServices.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

namespace sv {

class ShortenerSheetsModel : public QObject {
    Q_OBJECT
    // The sheet shown (its `shortener_5` value), 0 for none.
    Q_PROPERTY(int sheet READ sheet NOTIFY sheetChanged)
    Q_PROPERTY(QString sheetTitle READ sheetTitle NOTIFY sheetChanged)
    Q_PROPERTY(bool testing READ testing NOTIFY testStateChanged)
    Q_PROPERTY(bool testSucceeded READ testSucceeded NOTIFY testStateChanged)
    Q_PROPERTY(QString dubSignInTitle READ dubSignInTitle NOTIFY dubSignInChanged)
    Q_PROPERTY(bool dubSignInEnabled READ dubSignInEnabled NOTIFY dubSignInChanged)

public:
    enum class Type { String, Bool, Int };
    struct Field {
        QString name; // the control
        int sheet;    // the `shortener_5` value of its sheet
        QString key;
        Type type;
        bool encrypted;
    };
    static const QList<Field>& fields();
    static const Field* field(const QString& name);
    // The fields of one sheet, in the sheet's order.
    static QList<Field> fieldsOf(int sheet);

    explicit ShortenerSheetsModel(SettingsPageServices services, QObject* parent = nullptr);

    int sheet() const { return m_sheet; }
    QString sheetTitle() const;
    bool testing() const { return m_testing > 0; }
    bool testSucceeded() const { return m_succeeded; }
    QString dubSignInTitle() const { return m_dubTitle; }
    bool dubSignInEnabled() const { return m_dubEnabled; }

    Q_INVOKABLE QVariant value(const QString& name) const;
    Q_INVOKABLE bool setValue(const QString& name, const QVariant& value);
    Q_INVOKABLE bool isEnabled(const QString& name) const;
    Q_INVOKABLE QString title(const QString& name) const;
    // The items of a pop-up field (the simple sheet's method and body, the advanced sheet's
    // three places); empty for other fields.
    Q_INVOKABLE QStringList items(const QString& name) const;
    Q_INVOKABLE QString toolTip(const QString& name) const;
    // A field that holds a credential (shown masked).
    static bool isCredential(const QString& name);
    // Whether the sheet has a live test.
    static bool isTestable(int sheet);

    // Fills the sheet of `sheet` from the stores (keeping what a field showed where the stored
    // value is empty) and shows it.
    Q_INVOKABLE void open(int sheet);
    // Stores the sheet's fields and ends it; the advanced sheet first checks its values and, when
    // a rule fails, alerts and stays open (false).
    Q_INVOKABLE bool save();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void test();
    // The advanced sheet's rules that fail, in order, in the alert's words.
    QStringList custom2Problems() const;
    // Dub with the browser: signs out with a stored token, else opens the sign-in page.
    Q_INVOKABLE void dubSignIn();
    // The tokens of a finished browser sign-in (the user info of DUB_REGISTER_OAUTH).
    void dubRegisterOauth(const QVariantMap& info);
    Q_INVOKABLE void openProviderPage();
    Q_INVOKABLE void openHelp();

    // The object name of a sheet's window, which its alerts are shown over.
    static QString sheetWindowName(int sheet) {
        return QStringLiteral("shortenerSheet%1").arg(sheet);
    }
    // The address every test shortens.
    static QString testAddress();

Q_SIGNALS:
    void sheetChanged();
    void fieldChanged(const QString& name);
    void testStateChanged();
    void dubSignInChanged();
    // The sheet ends (saved or cancelled).
    void endSheetRequested();
    // A test ended: the short link, or empty after a failure.
    void testFinished(const QString& shortLink);

private:
    QVariant stored(const Field& f) const;
    void store(const Field& f, const QVariant& value);
    void refreshDubSignIn();
    void finishTest(bool ok, const QString& text, int sheet);
    void alertFailure(const QString& message, const QString& text, int sheet);

    SettingsPageServices m_services;
    QVariantMap m_values;
    int m_sheet = 0;
    int m_testing = 0;
    bool m_succeeded = false;
    bool m_custom2Busy = false;
    QString m_dubTitle;
    bool m_dubEnabled = true;
};

} // namespace sv
