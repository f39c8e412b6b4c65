// Lets permission bits count for root: a file of mode 000 then cannot be opened.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace pavrix::testing {

// Takes the capabilities that pass over file permissions out of the calling
// thread's effective set while it lives (they stay permitted, so they come
// back). Capabilities are per thread: other threads keep theirs.
class WithoutFileOverride {
public:
    WithoutFileOverride() {
        m_active = ::syscall(SYS_capget, &m_header, m_saved) == 0;
        if (!m_active) {
            return;
        }
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        constexpr unsigned kOverrides =
            (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
        reduced[0].effective &= ~kOverrides;
        m_active = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~WithoutFileOverride() {
        if (m_active) {
            ::syscall(SYS_capset, &m_header, m_saved);
        }
    }
    WithoutFileOverride(const WithoutFileOverride&) = delete;
    WithoutFileOverride& operator=(const WithoutFileOverride&) = delete;
    bool active() const { return m_active; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
};

}  // namespace pavrix::testing
