#pragma once

#include <QString>
#include <QtGlobal>

/// What the machine, and the control group this process runs in, let it have, for budgets and memory checks.
///
/// A process in a control group with a memory limit is killed once the group reaches it, however much memory the
/// machine has free: every figure here is the smaller of the machine's and the group's. The group's limit is the
/// tightest of the group and its parents (cgroup v2 `memory.max`, v1 `memory.limit_in_bytes`); what it still
/// allows is that limit less the group's use, counting its inactive file cache as free, since the system drops that
/// before it kills anyone.
///
/// The system's files are read below a root folder, "/" on a running system.
namespace SystemMemory {

/// Physical memory in bytes; a conservative 4 GB when the system does not say.
qint64 physicalBytes();

/// Resident memory of this process in bytes, or -1 when the system does not say.
qint64 residentBytes();

/// The memory limits of the control groups this process belongs to, as read below `root`.
struct GroupLimit {
    /// The tightest limit in bytes; -1 when no group limits memory.
    qint64 limit = -1;
    /// What the groups still allow; -1 when no group limits memory.
    qint64 remaining = -1;
};
GroupLimit groupLimit(const QString &root);

/// Memory this process may use in all: physical memory, or its group's limit when that is smaller.
qint64 usableBytes();

/// Memory that can still be had now without swapping or being killed: the machine's available memory
/// ("MemAvailable"), or what the group still allows when that is less. Unbounded when neither says.
qint64 availableBytes();

/// Where the system's files are read from. A test lays out a tree of its own (proc/meminfo,
/// proc/self/cgroup, proc/self/mountinfo and the group folders the latter names) and points here; empty restores
/// "/".
void setRoot(const QString &root);
QString root();

}
