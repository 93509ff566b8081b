#pragma once

#include <sys/resource.h>

/// While it lives, no file of this process may grow beyond `bytes`: a write past the limit fails with EFBIG,
/// as on a nearly full disk. SIGXFSZ is ignored meanwhile so that the write reports the error instead of
/// the signal ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isActive() const;

private:
    rlimit m_saved {};
    void (*m_savedHandler)(int) = nullptr;
    bool m_active = false;
};
