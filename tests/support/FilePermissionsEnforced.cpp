/*
 * Clears three capabilities from the thread's effective set on construction and writes the saved
 * set back on destruction. The permitted set stays as it was, which is what allows raising them
 * again.
 */
#include "FilePermissionsEnforced.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
bool capabilities(__user_cap_data_struct *data)
{
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    return syscall(SYS_capget, &header, data) == 0;
}

bool setCapabilities(__user_cap_data_struct *data)
{
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    return syscall(SYS_capset, &header, data) == 0;
}

// These capability numbers are all below 32, so their bits lie in the first of the two data
// elements.
constexpr std::uint32_t overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
}

FilePermissionsEnforced::FilePermissionsEnforced()
{
    __user_cap_data_struct data[2] {};
    if (!capabilities(data))
        return;
    // With none of them effective, m_lowered stays false and the destructor leaves the thread
    // alone.
    if ((data[0].effective & overrides) == 0) {
        m_active = true;
        return;
    }
    m_savedEffective = data[0].effective;
    data[0].effective &= ~overrides;
    m_lowered = setCapabilities(data);
    m_active = m_lowered;
}

FilePermissionsEnforced::~FilePermissionsEnforced()
{
    if (!m_lowered)
        return;
    __user_cap_data_struct data[2] {};
    if (!capabilities(data))
        return;
    data[0].effective = m_savedEffective;
    setCapabilities(data);
}

bool FilePermissionsEnforced::isActive() const { return m_active; }
