#pragma once

// The note window: a text view for the note, a Markdown switch, the template sheet with its
// live preview, and the upload (toolbar button or Shift+Return), bound to ComposeNoteViewModel.
// Ctrl+W closes it, as its close button does.

#include "platform/ui/DialogWindow.h"
#include "platform/ui/ClosingWindow.h"

#include <QPlainTextEdit>
#include <QPointer>

class QAction;
class QCheckBox;
class QPushButton;
class QTextBrowser;

namespace sv {

class ComposeNoteViewModel;
class NoteTemplateViewModel;

// The note's text view: Shift+Return uploads, Ctrl with "+", "-" or "0" sets the font size.
class NoteTextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit NoteTextView(ComposeNoteViewModel* model, QWidget* parent = nullptr);
    double fontSize() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyFontSize();
    ComposeNoteViewModel* m_model;
};

// The template sheet: the page's HTML source and its preview.
class NoteTemplateSheet : public DialogWindow {
    Q_OBJECT
public:
    explicit NoteTemplateSheet(NoteTemplateViewModel* model, QWidget* parent = nullptr);
    QPlainTextEdit* editor() const { return m_editor; }
    QTextBrowser* preview() const { return m_preview; }
    // Saves the edited template and closes, or stays open after NoteComposer's alert.
    void saveAndClose();

private:
    NoteTemplateViewModel* m_model;
    QPlainTextEdit* m_editor;
    QTextBrowser* m_preview;
};

class ComposeNoteWindow : public ClosingWindow {
    Q_OBJECT
public:
    explicit ComposeNoteWindow(ComposeNoteViewModel* model, QWidget* parent = nullptr);

    ComposeNoteViewModel* model() const { return m_model; }
    NoteTextView* textView() const { return m_text; }
    QCheckBox* markdownBox() const { return m_markdown; }
    QPushButton* templateButton() const { return m_templateButton; }
    QAction* uploadAction() const { return m_uploadAction; }
    NoteTemplateSheet* templateSheet() const { return m_sheet; }

private:
    void openTemplateSheet(NoteTemplateViewModel* sheet);

    ComposeNoteViewModel* m_model;
    NoteTextView* m_text;
    QCheckBox* m_markdown;
    QPushButton* m_templateButton;
    QAction* m_templateAction;
    QAction* m_uploadAction;
    QPointer<NoteTemplateSheet> m_sheet;
};

} // namespace sv
