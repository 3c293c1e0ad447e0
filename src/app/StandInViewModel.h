#pragma once

// A window whose real content comes with a later release: its title and one line that says so
// and what to use until then, and Close.

#include "platform/WindowModel.h"

#include <QStringList>

namespace sv {

// The windows of this build that are stand-ins, with their title and line; empty for another name.
struct StandInText {
    QString title;
    QString line;
};
StandInText standInText(const QString& windowName);
QStringList standInWindowNames();

class StandInViewModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString line READ line CONSTANT)
    Q_PROPERTY(QString closeTitle READ closeTitle CONSTANT)
public:
    explicit StandInViewModel(const QString& windowName, QObject* parent = nullptr);

    QString heading() const { return m_text.title; }
    QString line() const { return m_text.line; }
    QString closeTitle() const;

private:
    StandInText m_text;
};

} // namespace sv
