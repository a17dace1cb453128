#pragma once
// Test helper: while it lives, file permission bits bind the calling thread even when it runs
// as the superuser (its effective CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH are dropped and put
// back afterwards), so a read-only folder is read-only for the test. Linux only.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class cPermissionsBind
{
public:
    cPermissionsBind()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        m_ok = ::syscall(SYS_capget, &m_header, m_saved) == 0;
        if (!m_ok)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_ok = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~cPermissionsBind()
    {
        if (m_ok)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    cPermissionsBind(const cPermissionsBind &) = delete;
    cPermissionsBind &operator=(const cPermissionsBind &) = delete;

    // False when the capabilities could not be changed (the test should skip).
    bool ok() const { return m_ok; }

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_ok = false;
};
