#include "upload/NoteComposer.h"

#include "platform/AlertService.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "upload/UploadConversions.h"
#include "upload/UploadNaming.h"
#include "upload/VXSSHUpload.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <unistd.h>

namespace sv {

namespace {

const QString kPlaintextNotes = QStringLiteral("plaintextNotes");
const QString kFontSize = QStringLiteral("upload-text-fontsize");
const QString kMarkdown = QStringLiteral("%%MARKDOWN%%");
const QString kMarkdownRaw = QStringLiteral("%%MARKDOWN_RAW%%");
const QString kMissingPlaceholderLog =
    QStringLiteral("User template does not contain required placeholder %%MARKDOWN%%");
constexpr double kMinimumSize = 10;
constexpr double kMaximumSize = 72;

void alert(const QString& title, const QString& text, const QString& identifier) {
    AlertService::shared()->show(
        {title, text, {QStringLiteral("OK")}, AlertStyle::Warning, {}, identifier});
}

QString readUtf8(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

Status writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return makeError(QStringLiteral("NoteComposer"), errno,
                             QString::fromLocal8Bit(strerror(errno)));
        }
        done += n;
    }
    return {};
}

} // namespace

NoteComposer::NoteComposer(Handoff handoff)
    : m_handoff(std::move(handoff)) {
    if (!m_handoff)
        m_handoff = [](const QString& path, bool markdown) {
            auto upload = VXSSHUpload::create();
            if (markdown)
                upload->upload(path, QString(), true, false);
            else
                upload->upload(path);
        };
}

bool NoteComposer::plaintextNotes() {
    return UserDefaults::standard().boolForKey(kPlaintextNotes);
}

void NoteComposer::setPlaintextNotes(bool plain) {
    UserDefaults::standard().setBool(kPlaintextNotes, plain);
    UserDefaults::standard().synchronize();
}

bool NoteComposer::upload(const QString& text) {
    if (text.isEmpty()) {
        alert(QStringLiteral("You cannot upload an empty note."), {}, QStringLiteral("emptyNote"));
        return false;
    }
    const bool markdown = !plaintextNotes();
    QString content = text;
    if (markdown) {
        const Result<QString> page = renderMarkdownNote(text);
        if (!page) {
            SV_LOG_INFO(QStringLiteral("Markdown to HTML conversion failed: %1")
                            .arg(page.error().toString()));
            alert(QStringLiteral("Markdown to HTML conversion failed"), page.error().message,
                  QStringLiteral("noteMarkdownFailed"));
            return false;
        }
        content = page.value();
    }
    const Result<QString> path = writeNote(content, markdown);
    if (!path) {
        SV_LOG_ERROR(QStringLiteral("Unable to write the note: %1").arg(path.error().toString()));
        alert(QStringLiteral("Unable to save the note for uploading"), path.error().message,
              QStringLiteral("noteNotWritten"));
        return false;
    }
    m_handoff(path.value(), markdown);
    return true;
}

Result<QString> NoteComposer::renderMarkdownNote(const QString& text) {
    const Result<QString> html = conversions::markdownToHtml(text);
    if (!html)
        return html.error();
    QString page = currentTemplate();
    page.replace(kMarkdown, html.value());
    page.replace(kMarkdownRaw, text);
    return page;
}

Result<QString> NoteComposer::writeNote(const QString& text, bool markdown) {
    const Result<QString> folder = paths::temporaryFolder();
    if (!folder)
        return folder.error();
    const QString extension = markdown ? QStringLiteral("html") : QStringLiteral("txt");
    // A name that is taken already gets new random characters, never the other file's place.
    for (int attempt = 0;; ++attempt) {
        const QString path =
            QStringLiteral("%1note-%2.%3").arg(folder.value(), genRandStringLength(10), extension);
        const Result<int> fd = paths::createExclusiveFile(path, 0600);
        if (!fd) {
            if (attempt < 4 && QFileInfo::exists(path))
                continue;
            return fd.error();
        }
        const Status written = writeAll(fd.value(), text.toUtf8());
        ::close(fd.value());
        if (!written) {
            QFile::remove(path);
            return written.error();
        }
        return path;
    }
}

QString NoteComposer::userTemplatePath() {
    return paths::applicationFolder().valueOr(QString()) +
           QStringLiteral("markdownNoteTemplate.html");
}

QString NoteComposer::defaultTemplate() {
    QString error;
    return readUtf8(QStringLiteral(":/notes/markdownNoteTemplate.html"), &error);
}

QString NoteComposer::currentTemplate() {
    const QString path = userTemplatePath();
    if (QFileInfo::exists(path)) {
        QString error;
        const QString text = readUtf8(path, &error);
        if (!error.isEmpty())
            SV_LOG_ERROR(QStringLiteral("Unable to read user template at %1: %2").arg(path, error));
        else if (text.contains(kMarkdown))
            return text;
        else
            SV_LOG_ERROR(kMissingPlaceholderLog);
    }
    return defaultTemplate();
}

bool NoteComposer::saveTemplate(const QString& html) {
    if (!html.contains(kMarkdown)) {
        SV_LOG_ERROR(kMissingPlaceholderLog);
        alert(QStringLiteral("Your template does not contain the required placeholder "
                             "'%%MARKDOWN%%'. Please add it to the desired position in your HTML "
                             "in order to save the template."),
              QString(), QStringLiteral("noteTemplateWithoutPlaceholder"));
        return false;
    }
    QSaveFile file(userTemplatePath());
    if (!file.open(QIODevice::WriteOnly) || file.write(html.toUtf8()) < 0 || !file.commit()) {
        alert(QStringLiteral("Unable to save the template"), file.errorString(),
              QStringLiteral("noteTemplateNotSaved"));
        return false;
    }
    return true;
}

QString NoteComposer::previewHtml(const QString& html) {
    QString page = html;
    page.replace(kMarkdown, QStringLiteral("<h1>Sample Markdown Headline</h1><p>Sample Markdown "
                                           "Text</p><ul><li>Sample Markdown Listing</li></ul>"));
    page.replace(kMarkdownRaw, QStringLiteral("# Sample Markdown Headline\nSample Markdown "
                                              "Text\n* Sample Markdown Listing"));
    return page;
}

double NoteComposer::fontSize() {
    const double stored = UserDefaults::standard().doubleForKey(kFontSize);
    return stored >= kMinimumSize && stored <= kMaximumSize ? stored : 14;
}

double NoteComposer::applySizeKey(double current, SizeKey key) {
    double next = current;
    switch (key) {
    case SizeKey::Larger:
        if (current < kMaximumSize)
            next = current + 1;
        break;
    case SizeKey::Smaller:
        if (current > kMinimumSize)
            next = current - 1;
        break;
    case SizeKey::Reset:
        next = 16;
        break;
    }
    if (next != current || key == SizeKey::Reset)
        UserDefaults::standard().setDouble(kFontSize, next);
    return next;
}

std::optional<NoteComposer::SizeKey> NoteComposer::sizeKeyFor(const QString& characters) {
    if (characters == QLatin1String("+"))
        return SizeKey::Larger;
    if (characters == QLatin1String("-"))
        return SizeKey::Smaller;
    if (characters == QLatin1String("0"))
        return SizeKey::Reset;
    return std::nullopt;
}

} // namespace sv
