#pragma once

// The AI file-name step after a capture: OpenAI with the user's key (keyring account
// "openai-api-key") when `ai_screenshot_filenames` is on, else (or without a key) the maker's
// service when `ai_screenshot_filenames_skyvessel` is on, else nothing. Main thread; the
// continuation hears the path to go on with and the file-name override (the new name, or the
// one given when no new name came).

#include <QString>
#include <functional>

namespace sv {

class Keyring;

namespace capturenaming {

using NamedCapture = std::function<void(const QString& path, const QString& overrideName)>;

void applyAIName(const QString& path, const QString& extension, const QString& fallbackName,
                 NamedCapture next, Keyring& keyring);

} // namespace capturenaming
} // namespace sv
