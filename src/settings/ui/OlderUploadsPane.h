#pragma once

// The uploads pane of the older settings window, bound to VXSettings_UploadsViewController: the
// five switches, the file-name and shortener pop-ups with their sheets, and the drop zone's
// size and position.

#include <QDialog>
#include <QPointer>
#include <QWidget>

namespace sv {

class VXSettings_UploadsViewController;

class OlderUploadsPane : public QWidget {
    Q_OBJECT
public:
    explicit OlderUploadsPane(VXSettings_UploadsViewController* model, QWidget* parent = nullptr);
    ~OlderUploadsPane() override;

    // The sheet now open, if any.
    QDialog* sheet() const { return m_sheet; }

private:
    QDialog* randomPanel();
    QDialog* shortenerPanel();

    VXSettings_UploadsViewController* m_model;
    QPointer<QDialog> m_sheet;
};

} // namespace sv
