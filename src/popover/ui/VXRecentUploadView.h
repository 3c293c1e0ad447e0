#pragma once

// One row of the popover's list over its RecentUploadRowModel: the picture, the file name, the
// subtitle, the progress bar or the connection, the copy and menu buttons and the separator.
// Under the pointer it takes the active background and the model's hover look; a press on a
// finished row that stays down 0.2 s drags the upload out. A row hidden more than 2 s after it
// was made lets its picture go, and reads it again when it shows once more. With the keyboard's
// focus it takes the same look; Return copies its link, the Menu key and Shift+F10 open its menu.

#include <QElapsedTimer>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;

namespace sv {

class ElidedLabel;
class PopupMenuButton;
class PreviewPopoverRegistry;
class RecentUploadRowModel;
class VXPreviewImageView;

class VXRecentUploadView : public QWidget {
    Q_OBJECT
public:
    VXRecentUploadView(RecentUploadRowModel& model, PreviewPopoverRegistry* previews,
                       QWidget* parent = nullptr);

    RecentUploadRowModel& model() { return m_model; }
    void applyLook();
    QString subtitleShown() const;
    // Whether the picture is held (false once a hidden row let it go).
    bool holdsPicture() const;
    // How long after its making a hidden row keeps its picture (tests shorten it).
    void setPictureReleaseDelay(int ms) { m_releaseDelayMs = ms; }

Q_SIGNALS:
    void copyRequested(const QString& link);
    void openRequested(const QString& link);

protected:
    void enterEvent(QEnterEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    // Opens the row menu, built afresh, at a point of the screen.
    void openRowMenu(const QPoint& globalPos);
    void paintEvent(QPaintEvent*) override;
    void hideEvent(QHideEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void startDrag();

    RecentUploadRowModel& m_model;
    VXPreviewImageView* m_image;
    ElidedLabel* m_name;
    ElidedLabel* m_subtitle;
    QProgressBar* m_progress = nullptr;
    QWidget* m_connection = nullptr;
    QLabel* m_connectionImage = nullptr;
    ElidedLabel* m_connectionLabel = nullptr;
    PopupMenuButton* m_copy;
    PopupMenuButton* m_menu;
    QWidget* m_trailing;
    QElapsedTimer m_made;
    int m_releaseDelayMs = 2000;
    bool m_pictureReleased = false;
};

} // namespace sv
