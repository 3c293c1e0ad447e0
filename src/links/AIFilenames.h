#pragma once

// Descriptive names for fresh screenshots, chosen by a language model: the maker's AI file-name
// service (a signed PNG upload) or OpenAI chat completions with the user's key (which can also
// describe the picture; the description becomes the file's comment). The file is renamed in its
// folder, never over another file, and the completion hears (success, new path) once on the
// main queue.

#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace sv {

using AIFilenameCompletion = std::function<void(bool success, const QString& newPath)>;

namespace ai {

// Where the services live and what signs the maker's requests: settings, their defaults the
// real values.
QString serviceEndpoint();
QString openAIEndpoint();
QString signingSecret();

// The floating "Generating Filename" window: shown before the main request, hidden first thing
// when its answer arrives. The application installs it; without one nothing is shown.
void setGeneratingWindow(std::function<void(bool shown)> window);

void askSkyvesselAIForGeneratedFilename(const QString& imagePath, const QString& format,
                                        AIFilenameCompletion completion);
void askOpenAIForGeneratedFilename(const QString& imagePath, const QString& format,
                                   const QString& apiKey, AIFilenameCompletion completion);

// The pieces, for the tests and svtool.
enum class ImageEncoding { Png, Jpeg };
// At most 600 high, passed once through JPEG at quality 50; empty when it cannot be read.
QByteArray downscaledImage(const QString& path, ImageEncoding encoding);
QString systemPrompt(bool descriptionForm);
QByteArray openAIRequestBody(const QByteArray& jpeg, bool highDetail, bool descriptionForm);
// Slashes, backslashes, "?", "%", "*", "|", '"', "<" and ">" removed.
QString sanitizeFileName(const QString& name);
// The model's answer as a file name without extension: lower case, spaces replaced as
// "filenameSpaceReplacement" says, sanitised and made harmless (see outsideName), at most 249
// characters of an answer longer than 250, and "-" with 4 random letters or digits; short
// enough that the whole name with ".format" fits in 255 bytes. Empty when nothing is left.
QString nameFromAnswer(const QString& answer, const QString& format);
// Moves the file to "<its folder>/<name>.<format>" without replacing a file there (another
// random suffix is tried instead); writes the description as the file's comment when given.
Result<QString> renameTo(const QString& path, const QString& name, const QString& format,
                         const QString& description = {});

} // namespace ai
} // namespace sv
