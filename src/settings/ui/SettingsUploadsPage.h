#pragma once

// The "Uploads" page of the settings window, bound to SettingsUploadsViewController: its
// sections of check boxes and pop-ups in a scroll view, and the sheets the model asks for.

#include <QPointer>
#include <QWidget>

class QDialog;
class QScrollArea;

namespace sv {

class SettingsUploadsViewController;

class SettingsUploadsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsUploadsPage(SettingsUploadsViewController* model, QWidget* parent = nullptr);
    ~SettingsUploadsPage() override;

    // The sheet shown now (null when none).
    QDialog* sheet() const { return m_sheet; }

    // A sheet of the page on its own, over a page of its own that it keeps hidden
    // (`--show uploads-sheet:NAME`): "randomLength", "encryption", "automaticDeletion", or
    // "shortener-N" for the shortener of the stored value N (1 to 10). Null for another name.
    static QDialog* standaloneSheet(const QString& which);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* control(const QString& name, QWidget* parent);
    void openSheet(QDialog* sheet);
    void endSheet();
    QDialog* pageSheet(const QString& which, QWidget* parent);

    SettingsUploadsViewController* m_model;
    QScrollArea* m_scroll;
    QPointer<QDialog> m_sheet;
};

// Registers the page's model and widget with the settings window (once).
void registerUploadsPageWidget();

} // namespace sv
