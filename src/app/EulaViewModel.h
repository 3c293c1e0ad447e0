#pragma once

// The licence agreement shown at the first start. Agree stores the acceptance and goes on with
// the welcome; Disagree asks whether to quit. Shown for reading only (from the About window),
// it has no buttons but Close.

#include <QObject>
#include <QString>

namespace sv {

class EulaViewModel : public QObject {
    Q_OBJECT
public:
    explicit EulaViewModel(bool readOnly = false, QObject* parent = nullptr);

    bool readOnly() const { return m_readOnly; }
    // The agreement as HTML, or the text saying it could not be loaded.
    QString document() const;
    bool closeButtonEnabled() const { return m_readOnly; }

    Q_INVOKABLE void agree();
    // Asks whether to quit; "Quit" ends the application, "Cancel" leaves the window open.
    Q_INVOKABLE void disagree();

Q_SIGNALS:
    void closeRequested();
    void quitRequested();

private:
    bool m_readOnly;
};

} // namespace sv
