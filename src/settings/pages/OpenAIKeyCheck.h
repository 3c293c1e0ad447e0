#pragma once

// Whether OpenAI takes an API key: a POST without a body to the chat-completions endpoint with
// the key as a bearer token, 10 s allowed. Only a 401 answer refuses the key; any other status,
// and no answer at all, accepts it. The key is never logged.

#include <QByteArray>
#include <QString>

namespace sv {

struct OpenAIKeyVerdict {
    bool accepted = true;
    // The informative text of the refusal alert (the answer's "error" → "message", or a pointer
    // to the log when the answer carries none).
    QString refusal;
};

// The verdict on an answer: its status (0: none arrived) and body.
OpenAIKeyVerdict openAIKeyVerdict(int status, const QByteArray& body, const QString& key);
// Asks the endpoint (`openAIApiEndpoint`); blocks, so call it on a global queue.
OpenAIKeyVerdict checkOpenAIKey(const QString& key);

} // namespace sv
