#pragma once

// A landing-page design as a browser shows it: the web-preview module's view, loaded when the
// first of these is made. Without the module, a line saying that the preview is not available.

#include <QImage>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace sv {

class LandingWebPreview : public QWidget {
    Q_OBJECT
public:
    explicit LandingWebPreview(QWidget* parent = nullptr);

    // Shows `html` with no base address; rendered() follows once it is drawn.
    void setHtml(const QString& html);
    // The view as drawn now; null without the module.
    QImage picture() const;
    bool available() const { return m_view != nullptr; }
    int renderedCount() const { return m_rendered; }
    QWidget* view() const { return m_view; }

Q_SIGNALS:
    void rendered(bool loaded);

private:
    QPointer<QWidget> m_view;
    QLabel* m_unavailable = nullptr;
    int m_rendered = 0;
};

} // namespace sv
