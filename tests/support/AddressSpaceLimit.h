#pragma once

#include <cstddef>
#include <sys/resource.h>

/// While it lives, the process may map at most `headroom` more bytes than it has now: a large allocation
/// fails as it does when memory runs short, while small ones still succeed. Programs that use it get
/// allocations that fail returned as null under AddressSanitizer too, instead of a report.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(std::size_t headroom);
    ~AddressSpaceLimit();
    AddressSpaceLimit(const AddressSpaceLimit &) = delete;
    AddressSpaceLimit &operator=(const AddressSpaceLimit &) = delete;

    bool isActive() const;

private:
    rlimit m_saved {};
    bool m_active = false;
};
