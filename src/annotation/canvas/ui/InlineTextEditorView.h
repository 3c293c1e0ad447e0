#pragma once

// The editor laid over a text item while it is edited: a borderless, transparent plain-text
// editor in the item's font, colour, alignment and underline, with the white outline when the
// item has one, text set in 4 points, no scroll bars and no undo of its own (the editor's undo
// records one entry per finished edit). Typed text reaches the item through the coordinator one
// turn later; updates from the item keep what was just typed (InlineTextEditorCoordinator).
// Escape ends the editing; Return starts a new line. While it has focus the editing keys
// (Delete, Backspace, Ctrl+C, Ctrl+V, Ctrl+Z, Escape) are its own: no window shortcut takes them.
// Text in large type is drawn from pictures of its lines, so that a key redraws only the lines it
// changed (TextLinePictures); with a selection the editor draws as usual.

#include "annotation/canvas/InlineTextEditorCoordinator.h"
#include "annotation/canvas/ui/TextLinePictures.h"

#include <QColor>
#include <QFont>
#include <QPlainTextEdit>
#include <QTimer>
#include <functional>
#include <memory>

namespace sv {

class InlineTextEditorView : public QPlainTextEdit {
    Q_OBJECT
public:
    struct Value {
        QString text;
        QFont font;
        QColor textColor;
        Qt::Alignment alignment = Qt::AlignLeft;
        std::function<void()> onExitEditing{};
        bool selectAllOnAppear = false;
        bool hasBorder = false;
        double logicalLineWidth = 2;
        bool fontUnderline = false;
    };

    // `read` and `write` address the item the editor opens for.
    InlineTextEditorView(Value value, std::function<QString()> read,
                         std::function<void(const QString&)> write, QWidget* parent = nullptr);
    ~InlineTextEditorView() override;

    // A new value from the item: its text under the prefix rule, its look always.
    void applyUpdate(const Value& value);
    InlineTextEditorCoordinator& coordinator() { return m_coordinator; }

    // Whether the editor keeps `keys` from the window's shortcuts while it has focus.
    static bool ownsKeys(const QKeyCombination& keys);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyLook(const Value& value);
    void resetHorizontalScroll();
    bool drawsLinePictures() const;
    void updateBlock(const QTextBlock& block);
    void showCursor();

    TextLinePictures m_lines;
    QTimer* m_blink = nullptr;
    bool m_cursorShown = true;

    InlineTextEditorCoordinator m_coordinator;
    std::function<void()> m_onExitEditing;
};

} // namespace sv
