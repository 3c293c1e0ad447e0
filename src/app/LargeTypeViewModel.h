#pragma once

// A link in large type across the screen: the link, and how long it stays (0: until a click or
// a key).

#include "platform/WindowModel.h"

namespace sv {

class LargeTypeViewModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString link READ link CONSTANT)
public:
    explicit LargeTypeViewModel(const QString& link, int milliseconds = 8000, QObject* parent = nullptr);

    QString link() const { return m_link; }
    int milliseconds() const { return m_milliseconds; }

private:
    QString m_link;
    int m_milliseconds;
};

} // namespace sv
