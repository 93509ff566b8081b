/*
 * Caps the address space of the process while an object lives. The constructor reads the current
 * mapped size from /proc, adds the headroom and changes the soft limit; the destructor puts the
 * saved limits back. If a step fails, the limit stays as it was and isActive() returns false.
 */
#include "AddressSpaceLimit.h"

#include <QFile>
#include <QRegularExpression>

// Read by AddressSanitizer at start-up; options from the environment still override it.
extern "C" __attribute__((used, visibility("default"))) const char *__asan_default_options()
{
    return "allocator_may_return_null=1";
}

namespace {
std::size_t mappedBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpression vmSize(QStringLiteral("^VmSize:\\s+(\\d+) kB"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = vmSize.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? std::size_t(match.captured(1).toULongLong()) * 1024 : 0;
}
}

AddressSpaceLimit::AddressSpaceLimit(std::size_t headroom)
{
    const std::size_t mapped = mappedBytes();
    if (mapped == 0 || getrlimit(RLIMIT_AS, &m_saved) != 0)
        return;
    rlimit limit = m_saved;
    // RLIMIT_AS counts everything already mapped, hence the sum.
    limit.rlim_cur = rlim_t(mapped + headroom);
    m_active = setrlimit(RLIMIT_AS, &limit) == 0;
}

AddressSpaceLimit::~AddressSpaceLimit()
{
    if (m_active)
        setrlimit(RLIMIT_AS, &m_saved);
}

bool AddressSpaceLimit::isActive() const { return m_active; }
