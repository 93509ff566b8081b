/*
 * Builds a small imitation of /proc and /sys/fs/cgroup in a temporary directory and checks what
 * SystemMemory reads from it. Each data row gives the process's group, the mount table, the
 * group's files and the machine's available memory, along with the expected figures. The test
 * writes these out, queries groupLimit() with the directory as argument, then makes it the root
 * for the whole process with setRoot(). From there the same figures are followed into ImageMemory,
 * HistoryBudget and DecodeBudget.
 */
#include "DecodeBudget.h"
#include "HistoryBudget.h"
#include "ImageMemory.h"
#include "SystemMemory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The 64-bit type matters: 16 * GB would overflow a 32-bit int.
constexpr qint64 MB = qint64(1) << 20;
constexpr qint64 GB = qint64(1) << 30;

const QByteArray hostV2("30 23 0:26 / /sys/fs/cgroup rw,nosuid,nodev - cgroup2 cgroup2 rw,nsdelegate\n"
                        "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n");
// The memory controller is neither the first cgroup mount nor the last, so the right line has to
// be picked by its controller. The cgroup2 mount beside it has no part in the v1 rows' limits.
const QByteArray hostV1("22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
                        "33 32 0:30 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
                        "36 32 0:33 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n"
                        "42 32 0:39 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n");

using Files = QMap<QString, QByteArray>;

}

// Lets a test column hold the map. The alias keeps the comma between the template arguments out of
// the macro.
Q_DECLARE_METATYPE(Files)

// A control group's memory limit counts as much as the machine's memory: every memory check and every default
// budget takes the smaller of the two.
class TestSystemMemory : public QObject {
    Q_OBJECT
private slots:
    // The root is shared by the whole process, and a row's directory is deleted when its test
    // function returns, so it must not stay set for the next row.
    void cleanup() { SystemMemory::setRoot(QString()); }

    // machineKb is in kB as in /proc/meminfo, and the last three columns are in bytes. A limit or
    // remaining value of -1 means that no group limit applies, which is different from 0, where
    // nothing is left.
    void groupLimitIsHonoured_data()
    {
        QTest::addColumn<QByteArray>("cgroup");
        QTest::addColumn<QByteArray>("mountinfo");
        QTest::addColumn<Files>("files");
        QTest::addColumn<qint64>("machineKb");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<qint64>("remaining");
        QTest::addColumn<qint64>("available");

        const QString scope = QStringLiteral("sys/fs/cgroup/user.slice/editor.scope/");
        // 1536 MB are in use, of which 256 MB are inactive file cache, so 2048 - (1536 - 256) =
        // 768 MB remain. The active_file line must not be deducted as well.
        QTest::newRow("v2, the group's limit less its use; inactive file cache counts as free")
            << QByteArray("0::/user.slice/editor.scope\n") << hostV2
            << Files { { scope + "memory.max", "2147483648\n" }, { scope + "memory.current", "1610612736\n" },
                   { scope + "memory.stat", "anon 1048576\ninactive_file 268435456\nactive_file 4096\n" } }
            << 16 * GB / 1024 << 2 * GB << 768 * MB << 768 * MB;
        // The remainder is worked out in the group that sets the limit: the parent's 1024 MB less
        // its own 900 MB gives 124 MB. The child's 100 MB plays no part.
        QTest::newRow("v2 \"max\": the parent's limit holds")
            << QByteArray("0::/user.slice/editor.scope\n") << hostV2
            << Files { { scope + "memory.max", "max\n" }, { scope + "memory.current", "104857600\n" },
                   { "sys/fs/cgroup/user.slice/memory.max", "1073741824\n" },
                   { "sys/fs/cgroup/user.slice/memory.current", "943718400\n" } }
            << 16 * GB / 1024 << 1 * GB << 124 * MB << 124 * MB;
        QTest::newRow("v2 inside a namespace: the mount point is the group")
            << QByteArray("0::/\n") << hostV2
            << Files { { "sys/fs/cgroup/memory.max", "1073741824\n" },
                   { "sys/fs/cgroup/memory.current", "536870912\n" } }
            << 16 * GB / 1024 << 1 * GB << 512 * MB << 512 * MB;
        QTest::newRow("v2 without a limit")
            << QByteArray("0::/user.slice/editor.scope\n") << hostV2
            << Files { { scope + "memory.max", "max\n" }, { scope + "memory.current", "104857600\n" } }
            << 16 * GB / 1024 << qint64(-1) << qint64(-1) << 16 * GB;

        const QString group = QStringLiteral("sys/fs/cgroup/memory/jobs/editor/");
        // Uses total_inactive_file, not the group's own inactive_file: 3072 - (1024 - 512) = 2560
        // MB. The huge number at the top of the hierarchy means unlimited, so the 5 GB used there
        // does not matter.
        QTest::newRow("v1, hierarchical inactive cache")
            << QByteArray("9:cpu,cpuacct:/\n4:memory:/jobs/editor\n0::/\n") << hostV1
            << Files { { group + "memory.limit_in_bytes", "3221225472\n" },
                   { group + "memory.usage_in_bytes", "1073741824\n" },
                   { group + "memory.stat", "cache 1\ninactive_file 4096\ntotal_inactive_file 536870912\n" },
                   { "sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n" },
                   { "sys/fs/cgroup/memory/memory.usage_in_bytes", "5368709120\n" } }
            << 16 * GB / 1024 << 3 * GB << 2560 * MB << 2560 * MB;
        QTest::newRow("v1 unlimited") << QByteArray("4:memory:/jobs/editor\n") << hostV1
                                      << Files { { group + "memory.limit_in_bytes", "9223372036854771712\n" },
                                             { group + "memory.usage_in_bytes", "1073741824\n" } }
                                      << 16 * GB / 1024 << qint64(-1) << qint64(-1) << 16 * GB;
        // The mount's root field equals the group's path, so nothing is left to append and the
        // files sit directly at the mount point. Appending the full path would look for a
        // directory that does not exist.
        QTest::newRow("v1 seen from a container: the mount's root is the group")
            << QByteArray("4:memory:/docker/0123abcd\n")
            << QByteArray("40 32 0:33 /docker/0123abcd /sys/fs/cgroup/memory ro,nosuid - cgroup cgroup rw,memory\n")
            << Files { { "sys/fs/cgroup/memory/memory.limit_in_bytes", "536870912\n" },
                   { "sys/fs/cgroup/memory/memory.usage_in_bytes", "268435456\n" } }
            << 16 * GB / 1024 << 512 * MB << 256 * MB << 256 * MB;
        // Use is 4096 bytes over the limit. The result has to stop at 0, since a negative
        // remainder could be mistaken for no limit.
        QTest::newRow("use beyond the limit leaves nothing")
            << QByteArray("0::/user.slice/editor.scope\n") << hostV2
            << Files { { scope + "memory.max", "1073741824\n" }, { scope + "memory.current", "1073745920\n" } }
            << 16 * GB / 1024 << 1 * GB << qint64(0) << qint64(0);
        // The only row where both sides set a bound and the machine's is lower: the group has 8 -
        // 1 = 7 GB left, the machine 1 GB.
        QTest::newRow("the machine has less left than the group")
            << QByteArray("0::/user.slice/editor.scope\n") << hostV2
            << Files { { scope + "memory.max", "8589934592\n" }, { scope + "memory.current", "1073741824\n" } }
            << 1 * GB / 1024 << 8 * GB << 7 * GB << 1 * GB;
        QTest::newRow("no groups") << QByteArray("0::/\n")
                                   << QByteArray("22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n") << Files {}
                                   << 16 * GB / 1024 << qint64(-1) << qint64(-1) << 16 * GB;
        // The parent has a readable limit but an empty use, and that pair is ignored as a whole.
        // Malformed lines before the valid ones must not stop the parsing.
        QTest::newRow("garbage is no limit")
            << QByteArray("0::/user.slice/editor.scope\nnonsense\n::\n")
            << QByteArray("garbage - -\n30 23 0:26 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n- cgroup2\n")
            << Files { { scope + "memory.max", "lots\n" }, { scope + "memory.current", "-5\n" },
                   { "sys/fs/cgroup/user.slice/memory.max", "1073741824\n" },
                   { "sys/fs/cgroup/user.slice/memory.current", "\n" } }
            << 16 * GB / 1024 << qint64(-1) << qint64(-1) << 16 * GB;
        // Three steps up from sys/fs/cgroup lead to the test's own root, where etc/memory.max
        // really exists. Following the path would therefore show up as a 1 MB limit.
        QTest::newRow("a path that climbs out of the hierarchy is not followed")
            << QByteArray("0::../../../etc\n") << hostV2
            << Files { { "etc/memory.max", "1048576\n" }, { "etc/memory.current", "0\n" } } << 16 * GB / 1024
            << qint64(-1) << qint64(-1) << 16 * GB;
    }
    void groupLimitIsHonoured()
    {
        QFETCH(QByteArray, cgroup);
        QFETCH(QByteArray, mountinfo);
        QFETCH(Files, files);
        QFETCH(qint64, machineKb);
        QFETCH(qint64, limit);
        QFETCH(qint64, remaining);
        QFETCH(qint64, available);

        QTemporaryDir root;
        QVERIFY(root.isValid());
        files.insert(QStringLiteral("proc/self/cgroup"), cgroup);
        files.insert(QStringLiteral("proc/self/mountinfo"), mountinfo);
        // Only MemAvailable varies, and MemFree is a different figure so that reading the wrong
        // line would be noticed. 16 * GB / 1024 is 16777216 kB, which must come back as 16 GB.
        files.insert(QStringLiteral("proc/meminfo"),
            "MemTotal:       33554432 kB\nMemFree:          123456 kB\nMemAvailable:   " + QByteArray::number(machineKb)
                + " kB\nBuffers:           1024 kB\n");
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            // The keys have no leading slash because QTemporaryDir::filePath() does not accept
            // absolute paths.
            const QString path = root.filePath(it.key());
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The file is closed at the end of each pass, so its content is on disk before
            // anything reads it.
            QCOMPARE(file.write(it.value()), qint64(it.value().size()));
        }

        const SystemMemory::GroupLimit group = SystemMemory::groupLimit(root.path());
        QCOMPARE(group.limit, limit);
        QCOMPARE(group.remaining, remaining);

        // From here on the calls take no root argument and depend on this setting.
        SystemMemory::setRoot(root.path());
        QCOMPARE(SystemMemory::availableBytes(), available);
        // The transforms' memory check.
        QCOMPARE(ImageMemory::available(), available);
        // A 1024 x 1024 image at 4 bytes a pixel needs exactly 4 MB, and an empty refusal means
        // that it may go ahead. Only the row with nothing left expects a refusal.
        QVERIFY(ImageMemory::refusal(QSize(1024, 1024), QImage::Format_ARGB32).isEmpty() == (available >= 4 * MB));
        // The budgets scale with what the process may use in all.
        const qint64 physical = SystemMemory::physicalBytes();
        // Budgets follow the limit, not what remains of it: a 1 GB limit on a larger machine gives
        // 256 MB each, even when the group is already full.
        const qint64 usable = limit < 0 ? physical : std::min(physical, limit);
        QCOMPARE(SystemMemory::usableBytes(), usable);
        QCOMPARE(HistoryBudget::defaultBytes(), usable / 4);
        QCOMPARE(DecodeBudget::defaults().maxBytes(), usable / 4);
    }
};

// No GUI application is needed, as the test only passes image sizes and formats around.
QTEST_GUILESS_MAIN(TestSystemMemory)
#include "tst_systemmemory.moc"
