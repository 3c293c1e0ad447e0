#pragma once

// The note window: a text view for the note, a Markdown switch, the template sheet with its
// live preview, and the upload (toolbar button or Shift+Return). The work is NoteComposer's;
// the widgets only carry the text and the choices to it.

#include "upload/NoteComposer.h"

#include <QDialog>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTimer>

class QAction;
class QCheckBox;
class QPushButton;
class QTextBrowser;

namespace sv {

// The note's text view: Shift+Return uploads, Ctrl with "+", "-" or "0" sets the font size.
class NoteTextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit NoteTextView(QWidget* parent = nullptr);
    double fontSize() const { return m_fontSize; }

Q_SIGNALS:
    void uploadRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyFontSize();
    double m_fontSize;
};

// The template sheet: the page's HTML source and its preview, refreshed 0.2 s after the last
// change.
class NoteTemplateSheet : public QDialog {
    Q_OBJECT
public:
    explicit NoteTemplateSheet(QWidget* parent = nullptr);
    QPlainTextEdit* editor() const { return m_editor; }
    QTextBrowser* preview() const { return m_preview; }
    // Saves the edited template and closes, or stays open after NoteComposer's alert.
    void saveAndClose();

private:
    void updatePreview(const QString& html);
    QPlainTextEdit* m_editor;
    QTextBrowser* m_preview;
    QTimer m_previewTimer;
};

class ComposeNoteWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ComposeNoteWindow(NoteComposer composer = NoteComposer(), QWidget* parent = nullptr);

    NoteTextView* textView() const { return m_text; }
    QCheckBox* markdownBox() const { return m_markdown; }
    QPushButton* templateButton() const { return m_templateButton; }
    QAction* uploadAction() const { return m_uploadAction; }
    NoteTemplateSheet* templateSheet() const { return m_sheet; }

    void upload();
    void openTemplateSheet();

private:
    void updateTemplateButton();

    NoteComposer m_composer;
    NoteTextView* m_text;
    QCheckBox* m_markdown;
    QPushButton* m_templateButton;
    QAction* m_templateAction;
    QAction* m_uploadAction;
    NoteTemplateSheet* m_sheet = nullptr;
};

} // namespace sv
