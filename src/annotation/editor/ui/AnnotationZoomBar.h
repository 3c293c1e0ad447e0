#pragma once

// The editor's zoom bar: the zoom menu (its presets and, for a zoom of the user's own, that zoom
// in per cent), fit, actual size, zoom in and out, a divider and the snapping switch. Everything
// comes from the view model; the bar only shows it and forwards clicks.

#include <QWidget>

class QComboBox;
class QToolButton;

namespace sv {

class AnnotationViewModel;

class AnnotationZoomBar : public QWidget {
    Q_OBJECT
public:
    explicit AnnotationZoomBar(AnnotationViewModel* model, QWidget* parent = nullptr);

    QComboBox* menu() const { return m_menu; }
    QToolButton* snappingSwitch() const { return m_snapping; }

private:
    void syncMenu();
    void syncSnapping();

    AnnotationViewModel* m_model;
    QComboBox* m_menu = nullptr;
    QToolButton* m_snapping = nullptr;
};

} // namespace sv
