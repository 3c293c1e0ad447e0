#pragma once

// The kit's shortcut recorder: a field bound to a ShortcutRecorderModel. It shows the stored
// shortcut; a click starts recording (the keyboard is grabbed until a combination is typed,
// Escape cancels, Backspace or Delete clears, a click elsewhere ends it) and the small button
// beside it clears the shortcut. Keys reach it as X11 key symbols, as the hot keys are bound.

#include <QWidget>

class QPushButton;
class QToolButton;

namespace sv {

class ShortcutRecorderModel;

class ShortcutRecorder : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutRecorder(ShortcutRecorderModel* model, QWidget* parent = nullptr);

    ShortcutRecorderModel* model() const { return m_model; }
    // The field that records (its object name is the recorder's with "-field").
    QPushButton* field() const { return m_field; }

    // The recorder's modifier flags of Qt's modifiers.
    static quint64 modifierFlags(Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyRecording();

    ShortcutRecorderModel* m_model;
    QPushButton* m_field;
    QToolButton* m_clear;
};

} // namespace sv
