#pragma once

// The test sheet of a connection page ("WizardTest"): a title line, the progress or result
// text, a check mark on success, a spinner and Cancel, which asks the page to cancel its test.
// The page drives every value; the sheet only shows them.

#include <QObject>
#include <QString>
#include <functional>

namespace sv {

class WizardTestViewController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString titelLabel READ titelLabel NOTIFY changed)
    Q_PROPERTY(QString subtitleLabel READ subtitleLabel NOTIFY changed)
    Q_PROPERTY(bool successImageVisible READ successImageVisible NOTIFY changed)
    Q_PROPERTY(bool activityVisible READ activityVisible NOTIFY changed)
    Q_PROPERTY(bool cancelVisible READ cancelVisible NOTIFY changed)
    Q_PROPERTY(QString cancelTitle READ cancelTitle CONSTANT)
public:
    explicit WizardTestViewController(QObject* parent = nullptr);

    QString titelLabel() const { return m_title; }
    QString subtitleLabel() const { return m_subtitle; }
    bool successImageVisible() const { return m_success; }
    bool activityVisible() const { return m_activity; }
    bool cancelVisible() const { return m_cancelVisible; }
    QString cancelTitle() const;

    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    void setSuccessImageVisible(bool visible);
    void setActivityVisible(bool visible);
    void setCancelVisible(bool visible);

    // The page that hears Cancel (TestDelegate's `cancel`).
    void setDelegate(std::function<void()> cancel) { m_cancel = std::move(cancel); }
    Q_INVOKABLE void cancelAction();
    // The page closes the sheet.
    void dismiss() { Q_EMIT closeRequested(); }

Q_SIGNALS:
    void changed();
    void closeRequested();

private:
    QString m_title;
    QString m_subtitle;
    bool m_success = false;
    bool m_activity = true;
    bool m_cancelVisible = true;
    std::function<void()> m_cancel;
};

} // namespace sv
