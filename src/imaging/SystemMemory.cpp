#include "SystemMemory.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <limits>
#include <mutex>
#include <unistd.h>

namespace {

std::mutex s_rootMutex;
QString s_root;

// Limits from here on mean "none": cgroup v1 writes the largest page-aligned number for an unlimited group.
constexpr qint64 noLimit = qint64(1) << 62;
// Deeper than any real group tree; a guard against a path that never reaches its mount point.
constexpr int maxLevels = 64;

QByteArray contents(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // Files under /proc and /sys say they are empty; read until the end instead.
    return file.readAll();
}

// A whole non-negative number, or -1.
qint64 number(const QByteArray &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok && value >= 0 ? value : -1;
}

// The value of `key` in a "key value" file such as memory.stat, or -1.
qint64 statValue(const QByteArray &stat, const QByteArray &key)
{
    for (const QByteArray &line : stat.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 2 && fields.at(0) == key)
            return number(fields.at(1));
    }
    return -1;
}

// Mount points in mountinfo write a space, tab, newline and backslash as octal escapes.
QString unescaped(const QByteArray &field)
{
    QByteArray out;
    for (int i = 0; i < field.size(); ++i) {
        if (field.at(i) == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok && code < 256) {
                out += char(code);
                i += 3;
                continue;
            }
        }
        out += field.at(i);
    }
    return QString::fromLocal8Bit(out);
}

struct Mount {
    QString root;
    QString point;
};

// The mount of the v2 hierarchy (`version2`) or of the v1 memory controller.
bool findMount(const QByteArray &mountinfo, bool version2, Mount *mount)
{
    for (const QByteArray &line : mountinfo.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const int separator = int(fields.indexOf(QByteArray("-")));
        if (separator < 6 || separator + 3 > fields.size())
            continue;
        const QByteArray type = fields.at(separator + 1);
        const bool matches
            = version2 ? type == "cgroup2" : type == "cgroup" && fields.at(separator + 3).split(',').contains("memory");
        if (matches) {
            mount->root = unescaped(fields.at(3));
            mount->point = unescaped(fields.at(4));
            return true;
        }
    }
    return false;
}

// The group of this process in the v2 hierarchy (`version2`) or the v1 memory hierarchy, or a null string.
QString groupPath(const QByteArray &cgroup, bool version2)
{
    for (const QByteArray &line : cgroup.split('\n')) {
        const int first = line.indexOf(':');
        const int second = first < 0 ? -1 : line.indexOf(':', first + 1);
        if (second < 0)
            continue;
        const QByteArray controllers = line.mid(first + 1, second - first - 1);
        const bool matches
            = version2 ? line.left(first) == "0" && controllers.isEmpty() : controllers.split(',').contains("memory");
        if (matches)
            return QString::fromLocal8Bit(line.mid(second + 1).trimmed());
    }
    return QString();
}

// Walks from the group's folder up to its mount point, taking the tightest limit on the way.
void readLevels(const QString &root, bool version2, const QByteArray &cgroup, const QByteArray &mountinfo,
    SystemMemory::GroupLimit *result)
{
    Mount mount;
    const QString path = groupPath(cgroup, version2);
    if (path.isNull() || !findMount(mountinfo, version2, &mount))
        return;
    // A group outside the mount's root (a container that sees only its own group) is the mount point itself.
    QString relative;
    const QString mountRoot = QDir::cleanPath(mount.root);
    const QString group = QDir::cleanPath(path);
    if (mountRoot == QLatin1String("/"))
        relative = group;
    else if (group == mountRoot || group.startsWith(mountRoot + QLatin1Char('/')))
        relative = group.mid(mountRoot.size());
    const QString top = QDir::cleanPath(root + QLatin1Char('/') + mount.point);
    QString folder = QDir::cleanPath(top + QLatin1Char('/') + relative);
    if (folder != top && !folder.startsWith(top + QLatin1Char('/')))
        return;
    const QString limitName = version2 ? QStringLiteral("memory.max") : QStringLiteral("memory.limit_in_bytes");
    const QString usageName = version2 ? QStringLiteral("memory.current") : QStringLiteral("memory.usage_in_bytes");
    for (int level = 0; level < maxLevels; ++level) {
        const QDir dir(folder);
        const qint64 limit = number(contents(dir.filePath(limitName)));
        const qint64 usage = number(contents(dir.filePath(usageName)));
        if (limit >= 0 && limit < noLimit && usage >= 0) {
            const QByteArray stat = contents(dir.filePath(QStringLiteral("memory.stat")));
            qint64 inactive = statValue(stat, version2 ? "inactive_file" : "total_inactive_file");
            if (inactive < 0 && !version2)
                inactive = statValue(stat, "inactive_file");
            const qint64 held = usage - std::clamp<qint64>(inactive, 0, usage);
            const qint64 remaining = std::max<qint64>(0, limit - held);
            result->limit = result->limit < 0 ? limit : std::min(result->limit, limit);
            result->remaining = result->remaining < 0 ? remaining : std::min(result->remaining, remaining);
        }
        if (folder == top)
            break;
        folder = QFileInfo(folder).path();
    }
}

qint64 machineAvailable(const QString &root)
{
    const QByteArray meminfo = contents(QDir(root).filePath(QStringLiteral("proc/meminfo")));
    for (const QByteArray &line : meminfo.split('\n')) {
        if (line.startsWith("MemAvailable:")) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            const qint64 kilobytes = fields.size() >= 2 ? number(fields.at(1)) : -1;
            if (kilobytes >= 0 && kilobytes < std::numeric_limits<qint64>::max() / 1024)
                return kilobytes * 1024;
        }
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        return qint64(pages) * pageSize;
    return std::numeric_limits<qint64>::max();
}

}

namespace SystemMemory {

qint64 physicalBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return qint64(4) << 30;
    return qint64(pages) * qint64(pageSize);
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return -1;
    bool ok = false;
    const qint64 pages = fields.at(1).toLongLong(&ok);
    return ok ? pages * sysconf(_SC_PAGE_SIZE) : -1;
}

GroupLimit groupLimit(const QString &root)
{
    GroupLimit result;
    const QDir dir(root);
    const QByteArray cgroup = contents(dir.filePath(QStringLiteral("proc/self/cgroup")));
    const QByteArray mountinfo = contents(dir.filePath(QStringLiteral("proc/self/mountinfo")));
    if (cgroup.isEmpty() || mountinfo.isEmpty())
        return result;
    // A machine may mount both: the v2 hierarchy beside the v1 memory controller.
    readLevels(root, true, cgroup, mountinfo, &result);
    readLevels(root, false, cgroup, mountinfo, &result);
    return result;
}

qint64 usableBytes()
{
    const qint64 limit = groupLimit(root()).limit;
    const qint64 physical = physicalBytes();
    return limit >= 0 ? std::min(physical, limit) : physical;
}

qint64 availableBytes()
{
    const QString from = root();
    const qint64 remaining = groupLimit(from).remaining;
    const qint64 machine = machineAvailable(from);
    return remaining >= 0 ? std::min(machine, remaining) : machine;
}

void setRoot(const QString &root)
{
    std::lock_guard<std::mutex> lock(s_rootMutex);
    s_root = root;
}

QString root()
{
    std::lock_guard<std::mutex> lock(s_rootMutex);
    return s_root.isEmpty() ? QStringLiteral("/") : s_root;
}

}
