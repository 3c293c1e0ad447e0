#pragma once

// A window whose real content comes with a later release: its title and one line that says so
// and what to use until then.

#include <QWidget>

namespace sv {

class StandInWindow : public QWidget {
    Q_OBJECT
public:
    StandInWindow(const QString& title, const QString& line, QWidget* parent = nullptr);
};

// The windows of this build that are stand-ins, with their title and line; empty for another name.
struct StandInText {
    QString title;
    QString line;
};
StandInText standInText(const QString& windowName);
QStringList standInWindowNames();

} // namespace sv
