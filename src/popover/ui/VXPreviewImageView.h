#pragma once

// The picture at the left of an upload row: any image cropped to fill its rounded frame. When
// the pointer rests on it for 0.2 s a panel beside it shows the upload's larger thumbnail; a
// click opens the upload's link, a right click closes the panel and goes on to the row.

#include "store/Upload.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

namespace sv {

class PreviewPopoverRegistry;

// The floating panel with the thumbnail.
class PreviewPanelWindow : public QWidget {
    Q_OBJECT
public:
    PreviewPanelWindow(const QImage& image, const QRect& frame, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage m_image;
    QRect m_imageFrame;
};

class VXPreviewImageView : public QWidget {
    Q_OBJECT
public:
    explicit VXPreviewImageView(QWidget* parent = nullptr);
    ~VXPreviewImageView() override;

    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    void setUpload(const Upload& upload) { m_upload = upload; }
    // The popover's rows: the panel hangs down beside the picture, and only opens low enough
    // in the popover.
    void setSmall(bool small) { m_small = small; }
    void setInPopoverRow(bool inRow) { m_inPopoverRow = inRow; }
    void setRegistry(PreviewPopoverRegistry* registry) { m_registry = registry; }
    void setOpenUrl(std::function<void(const QString&)> open) { m_openUrl = std::move(open); }
    void setThumbnailPath(std::function<QString(const QString&)> path) {
        m_thumbnailPath = std::move(path);
    }

    bool isPanelPending() const { return m_timer.isActive(); }
    PreviewPanelWindow* panel() const { return m_panel; }
    // Opens the panel now (what the timer does).
    void openPopover();
    void closePopover();

protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    QImage m_image;
    std::optional<Upload> m_upload;
    bool m_small = false;
    bool m_inPopoverRow = false;
    bool m_fired = false;
    QTimer m_timer;
    QPointer<PreviewPanelWindow> m_panel;
    PreviewPopoverRegistry* m_registry = nullptr;
    std::function<void(const QString&)> m_openUrl;
    std::function<QString(const QString&)> m_thumbnailPath;
};

} // namespace sv
