#pragma once

#include <QtGlobal>

/// What the machine has, for budgets that scale with it.
namespace SystemMemory {

/// Physical memory in bytes; a conservative 4 GB when the system does not say.
qint64 physicalBytes();

/// Resident memory of this process in bytes, or -1 when the system does not say.
qint64 residentBytes();

}
