#pragma once

// The Popup page of the settings window ("VC_Popup"): how many recent uploads the popover lists,
// whether its rows are condensed, which quick-dial buttons it shows, and a preview row drawn as
// the popover draws it, for a sample upload that is never saved.

#include "popover/RecentUploadRowModel.h"
#include "platform/WindowModel.h"

#include <QList>
#include <QStringList>
#include <memory>

namespace sv {

class SettingsPopupViewController : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(int countIndex READ countIndex WRITE setCountIndex NOTIFY countIndexChanged)
    Q_PROPERTY(int styleIndex READ styleIndex WRITE setStyleIndex NOTIFY styleIndexChanged)
    Q_PROPERTY(
        bool quickdial_composeNote READ composeNote WRITE setComposeNote NOTIFY quickdialChanged)
    Q_PROPERTY(bool quickdial_captureSelection READ captureSelection WRITE setCaptureSelection
                   NOTIFY quickdialChanged)
    Q_PROPERTY(bool quickdial_captureAnnotate READ captureAnnotate WRITE setCaptureAnnotate NOTIFY
                   quickdialChanged)
    Q_PROPERTY(bool quickdial_capturePretty READ capturePretty WRITE setCapturePretty NOTIFY
                   quickdialChanged)
    Q_PROPERTY(bool quickdial_captureCountdown READ captureCountdown WRITE setCaptureCountdown
                   NOTIFY quickdialChanged)
    Q_PROPERTY(bool quickdial_captureRecording READ captureRecording WRITE setCaptureRecording
                   NOTIFY quickdialChanged)
    Q_PROPERTY(
        bool quickdial_importDevice READ importDevice WRITE setImportDevice NOTIFY quickdialChanged)
    Q_PROPERTY(bool condensed READ condensed NOTIFY previewChanged)
public:
    static inline const QString kIdentifier = QStringLiteral("VC_Popup");
    // The counts of the pop-up's items.
    static const QList<int>& counts();
    // The item a stored count selects: 0 or 10 the first, 25, 50, anything else the last.
    static int indexForCount(qint64 stored);
    // The seven keys in the order of their boxes.
    static const QStringList& quickdialKeys();

    explicit SettingsPopupViewController(QObject* parent = nullptr);

    int countIndex() const { return m_countIndex; }
    int styleIndex() const { return m_condensed ? 1 : 0; }
    bool condensed() const { return m_condensed; }
    void setCountIndex(int index);
    void setStyleIndex(int index);

    bool quickdial(int box) const { return m_quickdial.value(box); }
    void setQuickdial(int box, bool on);
    bool composeNote() const { return quickdial(0); }
    bool captureSelection() const { return quickdial(1); }
    bool captureAnnotate() const { return quickdial(2); }
    bool capturePretty() const { return quickdial(3); }
    bool captureCountdown() const { return quickdial(4); }
    bool captureRecording() const { return quickdial(5); }
    bool importDevice() const { return quickdial(6); }
    void setComposeNote(bool on) { setQuickdial(0, on); }
    void setCaptureSelection(bool on) { setQuickdial(1, on); }
    void setCaptureAnnotate(bool on) { setQuickdial(2, on); }
    void setCapturePretty(bool on) { setQuickdial(3, on); }
    void setCaptureCountdown(bool on) { setQuickdial(4, on); }
    void setCaptureRecording(bool on) { setQuickdial(5, on); }
    void setImportDevice(bool on) { setQuickdial(6, on); }

    // The sample upload: "Capture-2025-01-22.mov", eight hours ago. Made afresh, never stored.
    static Upload sampleUpload();
    // The preview row's model (a settings sample: no copy, no menu, no clicks).
    std::unique_ptr<RecentUploadRowModel> previewRow() const;
    // The row the preview shows now (made afresh by every reloadPreview()).
    RecentUploadRowModel& preview() const { return *m_preview; }
    int previewBuilds() const { return m_previewBuilds; }
    // The condensed row's place in the preview (x 0, y 23, 36 points high).
    static constexpr int kCondensedY = 23;
    static constexpr int kCondensedHeight = 36;

    // Stores all seven boxes at once.
    Q_INVOKABLE void updateQuickdial();
    Q_INVOKABLE void reloadPreview();

Q_SIGNALS:
    void countIndexChanged();
    void styleIndexChanged();
    void quickdialChanged();
    // The widget builds the preview row again.
    void previewChanged();

private:
    int m_countIndex = 0;
    bool m_condensed = false;
    QList<bool> m_quickdial;
    std::unique_ptr<RecentUploadRowModel> m_preview;
    int m_previewBuilds = 0;
};

} // namespace sv
