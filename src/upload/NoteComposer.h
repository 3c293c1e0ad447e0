#pragma once

// The note composer without its window: a note typed by the user becomes a file in the private
// temporary folder (plain text, or Markdown rendered into an HTML page made from a template)
// and is handed to an upload like any file. Also the note template the user may replace, its
// preview, and the note's font size.

#include "platform/Error.h"

#include <QString>
#include <functional>
#include <optional>

namespace sv {

class NoteComposer {
public:
    // Hands a written note to the upload operation: a Markdown page skips the landing page.
    using Handoff = std::function<void(const QString& path, bool markdown)>;
    // The default hand-off starts a new upload of the file.
    explicit NoteComposer(Handoff handoff = {});

    // "plaintextNotes": notes go out as text files instead of Markdown pages.
    static bool plaintextNotes();
    static void setPlaintextNotes(bool plain);

    // Uploads the note: false (after an alert) when it is empty, cannot be converted or cannot
    // be written, and the window keeps the note; true when the upload has it.
    bool upload(const QString& text);
    // The file the note is written to: "note-<10 random>.txt" or ".html", mode 0600.
    static Result<QString> writeNote(const QString& text, bool markdown);
    // The page of a Markdown note.
    static Result<QString> renderMarkdownNote(const QString& text);

    // The user's template ("markdownNoteTemplate.html" in the application folder).
    static QString userTemplatePath();
    // The template shipped with the application.
    static QString defaultTemplate();
    // The user's template when it holds "%%MARKDOWN%%", else the shipped one.
    static QString currentTemplate();
    // Stores the user's template; false (after an alert) when it lacks "%%MARKDOWN%%" or cannot
    // be written, and the sheet stays open.
    static bool saveTemplate(const QString& html);
    // The template with sample content in place of both placeholders.
    static QString previewHtml(const QString& html);

    // Font size of the note text: 14 when unset or outside 10…72.
    static double fontSize();
    enum class SizeKey { Larger, Smaller, Reset };
    // The size after Ctrl with "+", "-" or "0" (stored when it changed); at a limit, unchanged.
    static double applySizeKey(double current, SizeKey key);
    static std::optional<SizeKey> sizeKeyFor(const QString& characters);

private:
    Handoff m_handoff;
};

} // namespace sv
