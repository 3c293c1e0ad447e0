#pragma once

// The welcome window of the first start: what Skyvessel does and where its menu is.

#include <QWidget>

namespace sv {

class WelcomeWindow : public QWidget {
    Q_OBJECT
public:
    explicit WelcomeWindow(QWidget* parent = nullptr);
};

} // namespace sv
