/*
 * Turns a byte count into a short text by trying the units from largest to smallest and taking the
 * first that fits.
 */
#include "ByteSize.h"

namespace ByteSize {

QString format(qint64 bytes)
{
    const double x = double(bytes);
    const double kb = 1024.0;
    const struct {
        double unit;
        const char *pattern;
    } units[] = { { kb * kb * kb * kb, "%1 Tb" }, { kb * kb * kb, "%1 Gb" }, { kb * kb, "%1 Mb" }, { kb, "%1 Kb" } };
    for (const auto &u : units) {
        // Strictly greater, so 1024 gives "1024 b" and 1536 gives "1.5 Kb".
        if (x / u.unit > 1)
            return QString::fromLatin1(u.pattern).arg(x / u.unit, 0, 'f', 1);
    }
    return QStringLiteral("%1 b").arg(x, 0, 'f', 0);
}

}
