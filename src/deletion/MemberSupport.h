#pragma once

// What the delete members of the provider clients share: the record's fields and secrets, the
// alerts they word themselves, the name of the file their logs and events use in place of a
// target that is a delete capability, and waiting on the deletion's worker for a client that
// answers through a completion on another queue.

#include "deletion/DeleteFrame.h"
#include "store/ConnectionSecrets.h"

#include <QString>
#include <atomic>
#include <future>
#include <memory>
#include <tuple>

namespace sv::deletemember {

// The connection's keyring item of this kind; empty when there is none.
QString secret(const DeleteJob& job, SecretKind kind = SecretKind::Primary);
QString field(const DeleteJob& job, const char* name);

// A warning alert with one button.
Alert alert(const char* id, const QString& title, const QString& text,
            const QString& button = QStringLiteral("OK"));

// A failure found before anything was sent: no event and no icon change, its alert shown
// whatever the caller asked.
DeleteResult failedBeforeSending(const QString& log, Alert alert);

// The file the record names, for log lines and the failure event: its name, or "the file".
QString fileName(const DeleteJob& job);

// A member with its work; `silentWhenAborted` as the frame has it.
DeleteMember member(std::function<DeleteResult(const DeleteJob&)> work,
                    bool silentWhenAborted = false);
// Registers `member` for the upload type under the type's delete operation.
void add(const char* uploadType, DeleteMember member);

// Starts a client call with a completion of `Values…` and blocks until it has been called
// (once; a second call is ignored). The completion may run on any thread but the waiting one.
template <class... Values, class Start> std::tuple<Values...> await(Start start) {
    auto done = std::make_shared<std::promise<std::tuple<Values...>>>();
    auto called = std::make_shared<std::atomic<bool>>(false);
    std::future<std::tuple<Values...>> answer = done->get_future();
    start([done, called](Values... values) {
        if (!called->exchange(true))
            done->set_value(std::tuple<Values...>(std::move(values)...));
    });
    return answer.get();
}

} // namespace sv::deletemember
