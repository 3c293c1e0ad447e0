#pragma once

// A freshly shortened link in large type across the screen: its text with a thin space between
// every two characters, the window's width by the link it was made for (800 below 20 UTF-16
// units, else 1200; a later link keeps it), 100 high, and how long it stays (0: until a click
// or a key).

#include "platform/WindowModel.h"

namespace sv {

class LargeTypeViewModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString link READ link NOTIFY linkChanged)
    Q_PROPERTY(QString text READ text NOTIFY linkChanged)
public:
    static constexpr int kHeight = 100;
    static constexpr int kRadius = 20;
    static constexpr int kPointSize = 60;
    static constexpr int kDefaultMilliseconds = 10000;

    explicit LargeTypeViewModel(const QString& link, int milliseconds = kDefaultMilliseconds,
                                QObject* parent = nullptr);

    QString link() const { return m_link; }
    QString text() const { return thinSpaced(m_link); }
    // Shown while the window is up: the text changes, the width stays, the time starts again.
    void setLink(const QString& link);
    int width() const { return m_width; }
    int milliseconds() const { return m_milliseconds; }

    // 800 for fewer than 20 UTF-16 units, else 1200.
    static int widthFor(const QString& link);
    // U+2009 between every two characters; a surrogate pair stays whole.
    static QString thinSpaced(const QString& text);

Q_SIGNALS:
    void linkChanged();

private:
    QString m_link;
    int m_width;
    int m_milliseconds;
};

} // namespace sv
