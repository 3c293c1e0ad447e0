#pragma once

// The About window: name, version, copyright, credits, and the acknowledgements, log-files and
// support-profile buttons.

#include <QWidget>

namespace sv {

class AboutViewModel;

class AboutWindow : public QWidget {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

private:
    AboutViewModel* m_model;
};

} // namespace sv
