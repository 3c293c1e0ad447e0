#pragma once

// The trim editor's window: the movie, a tool bar (play, trim, upload and the action menu), the
// two-handle range slider that Trim shows in place of the tool bar, and the sheet shown while
// a copy is saved. Everything it shows and does comes from its VideoEditorViewModel.

#include "platform/ui/DocumentWindow.h"
#include "recording/VideoEditorViewModel.h"

#include <QImage>
#include <memory>

class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

class QSlider;

namespace sv {

class EditorPlayback;
class RangeSlider;

class VideoEditorWindow : public DocumentWindow {
    Q_OBJECT
public:
    static inline const QString kName = QStringLiteral("video-editor");

    explicit VideoEditorWindow(VideoEditorViewModel* model, QWidget* parent = nullptr);
    ~VideoEditorWindow() override;

    // A window for the movie on the primary screen (released when closed); null when the file
    // is missing (the model showed the alert).
    static VideoEditorWindow* create(const QString& path, bool compression, bool ownsFile,
                                     VideoEditorViewModel::Services services);

    VideoEditorViewModel* model() const { return m_model; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    VideoEditorViewModel* m_model;
    std::unique_ptr<EditorPlayback> m_playback;
    QWidget* m_video = nullptr;
    QWidget* m_toolBar = nullptr;
    QWidget* m_trimBar = nullptr;
    QWidget* m_sheet = nullptr;
    RangeSlider* m_slider = nullptr;
    QSlider* m_timeline = nullptr;
};

} // namespace sv
