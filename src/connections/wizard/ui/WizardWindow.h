#pragma once

// The connection wizard: one window whose content is the page its model names (the chooser,
// a provider page, the success page). Every opening starts on the chooser; a window made for
// a page identifier (`--show wizard:PAGEID`) shows that page after it.

#include "platform/ui/DocumentWindow.h"

#include <QPointer>

class QShortcut;

namespace sv {

class WizardWindowController;

class WizardWindow : public DocumentWindow {
    Q_OBJECT
public:
    explicit WizardWindow(WizardWindowController* model, const QString& initialPage = {},
                          QWidget* parent = nullptr);

    WizardWindowController* model() const { return m_model; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showContent();
    void centre();

    WizardWindowController* m_model;
    QString m_initialPage;
    QPointer<QWidget> m_content;
    QShortcut* m_escape = nullptr;
};

} // namespace sv
