#pragma once

// A flag that one thread raises and another polls, shared by copies. A default token can be
// cancelled too; copies see the same flag.

#include <atomic>
#include <memory>

namespace sv {

class CancelToken {
public:
    CancelToken()
        : m_flag(std::make_shared<std::atomic<bool>>(false)) {}

    void cancel() const { m_flag->store(true); }
    bool isCancelled() const { return m_flag->load(); }

private:
    std::shared_ptr<std::atomic<bool>> m_flag;
};

} // namespace sv
