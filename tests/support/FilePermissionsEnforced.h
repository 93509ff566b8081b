#pragma once

#include <cstdint>

/// While it lives, file permissions bind the calling thread even when it runs as root: the capabilities that
/// let root read and write past them are lowered, and restored afterwards. Without root it changes nothing.
class FilePermissionsEnforced {
public:
    FilePermissionsEnforced();
    ~FilePermissionsEnforced();
    FilePermissionsEnforced(const FilePermissionsEnforced &) = delete;
    FilePermissionsEnforced &operator=(const FilePermissionsEnforced &) = delete;

    /// True when permissions now bind this thread (always without root).
    bool isActive() const;

private:
    std::uint32_t m_savedEffective = 0;
    bool m_lowered = false;
    bool m_active = false;
};
