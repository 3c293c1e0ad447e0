#pragma once

// The editor sheet of a custom landing-page design, shared by the Landing Page page and the
// older landing-page pane: the design's HTML (set on every edit), a live preview refreshed 0.2 s
// after the last edit, and Save, which keeps the sheet open with an error when the design (or,
// on the Landing Page page, its picture) cannot be stored.

#include "platform/WindowModel.h"

#include <QImage>
#include <QTimer>

namespace sv {

class LandingPageEditorModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString previewHtml READ previewHtml NOTIFY previewHtmlChanged)
    Q_PROPERTY(bool syncLabelVisible READ syncLabelVisible NOTIFY openedChanged)
    Q_PROPERTY(QString syncLabel READ syncLabel CONSTANT)
    Q_PROPERTY(qint64 editingCustomType READ editingCustomType NOTIFY openedChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY openedChanged)
    Q_PROPERTY(int previewRefreshes READ previewRefreshes NOTIFY previewHtmlChanged)
public:
    // The Landing Page page fills the preview with its samples and keeps a picture of the design;
    // the older pane uses its own samples and keeps no picture.
    enum class Kind { Current, Older };
    static constexpr int kPreviewDelayMs = 200;

    explicit LandingPageEditorModel(Kind kind, QObject* parent = nullptr);

    Kind kind() const { return m_kind; }
    QString text() const { return m_text; }
    // An edit: the preview follows 0.2 s after the last one.
    void setText(const QString& text);
    QString previewHtml() const { return m_previewHtml; }
    bool syncLabelVisible() const { return m_syncLabelVisible; }
    QString syncLabel() const;
    qint64 editingCustomType() const { return m_index; }
    QString errorText() const { return m_errorText; }
    bool isOpen() const { return m_open; }
    int previewRefreshes() const { return m_refreshes; }
    bool previewPending() const { return m_timer.isActive(); }
    // The samples this editor's preview fills a design with.
    QString preparePreviewHTML(const QString& html) const;

    // Opens the sheet on custom design `index`: its text, shown unchanged in the preview.
    void open(qint64 index);
    // The blank template in place of the text (stored only by Save).
    Q_INVOKABLE void reset();
    // Stores the design and, on the Landing Page page, the picture cut from `rendered` (the
    // preview as drawn); true and the sheet closes, or false with errorText and it stays.
    bool save(const QImage& rendered);
    // Draws the design with the samples on a hidden page and saves with that picture (svtool).
    bool saveRendered();
    Q_INVOKABLE void cancel();
    // The sheet has gone, for whatever reason: the text is forgotten.
    void ended();

Q_SIGNALS:
    void textChanged();
    void previewHtmlChanged();
    void openedChanged();
    void errorTextChanged();
    // After a successful Save.
    void saved();
    // The widget shows the sheet.
    void openRequested();

private:
    void setError(const QString& error);
    void refreshPreview();

    Kind m_kind;
    QString m_text;
    QString m_previewHtml;
    QString m_errorText;
    qint64 m_index = 0;
    bool m_syncLabelVisible = false;
    bool m_open = false;
    int m_refreshes = 0;
    QTimer m_timer;
};

} // namespace sv
