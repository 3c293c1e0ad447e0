#pragma once

// The What's New window: the release's new features, "Get Started" and "Open Changelog".

#include <QWidget>

namespace sv {

class WhatsNewViewModel;

class WhatsNewWindow : public QWidget {
    Q_OBJECT
public:
    explicit WhatsNewWindow(QWidget* parent = nullptr);

private:
    WhatsNewViewModel* m_model;
};

} // namespace sv
