#pragma once

// The wizard window's own pages: the chooser with its tiles and sidebar, and the success page.

#include <QFrame>
#include <QWidget>

namespace sv {

class WizardChooserModel;
class WizardSuccessViewController;

// A provider tile: hover shows a background; a release posts through the model when it ends
// on the tile (its edges included).
class WizardHoverViewCustom : public QFrame {
    Q_OBJECT
public:
    WizardHoverViewCustom(WizardChooserModel* model, int index, QWidget* parent);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setHover(bool hover);
    WizardChooserModel* m_model;
    int m_index;
};

class WizardChooserPage : public QWidget {
    Q_OBJECT
public:
    WizardChooserPage(WizardChooserModel* model, QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WizardChooserModel* m_model;
    QWidget* m_logo = nullptr;
};

class WizardSuccessPage : public QWidget {
    Q_OBJECT
public:
    WizardSuccessPage(WizardSuccessViewController* model, QWidget* parent);
};

} // namespace sv
