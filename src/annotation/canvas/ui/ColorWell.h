#pragma once

// The small colour control of the inspector rows: a button showing the colour that opens the
// colour picker (with the alpha channel). Bound both ways: setColor() shows the model's colour and
// never reports it back; a colour chosen in the picker is shown and reported with colorPicked().

#include "annotation/canvas/Rgba.h"

#include <QColorDialog>
#include <QPointer>
#include <QToolButton>

namespace sv {

class ColorWell : public QToolButton {
    Q_OBJECT
public:
    explicit ColorWell(QWidget* parent = nullptr);
    ~ColorWell() override;

    Rgba color() const { return m_color; }
    void setColor(const Rgba& color);

    // The open picker, if any (the click opens it).
    QColorDialog* picker() const { return m_picker; }

Q_SIGNALS:
    void colorPicked(const sv::Rgba& color);

private:
    void openPicker();
    void takePickedColor(const QColor& color);
    void updateSwatch();

    Rgba m_color = colors::white;
    QPointer<QColorDialog> m_picker;
};

} // namespace sv
