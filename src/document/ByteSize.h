#pragma once

#include <QString>

/// How file and memory sizes are shown: Tb, Gb, Mb, Kb with one decimal once the value exceeds one unit, else bytes.
namespace ByteSize {
QString format(qint64 bytes);
}
