/*
 * Tells regular files from everything else a name can lead to, and opens them without being held
 * up by a pipe. A file mode becomes a sentence, empty for a regular file, and the same test serves
 * twice: on the name, then on the descriptor that was opened. An empty string means no problem
 * throughout, so open goes on to its next step only while the reason is still empty.
 */
#include "RegularFile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString kindProblem(mode_t mode)
{
    if (S_ISREG(mode))
        return QString();
    if (S_ISDIR(mode))
        return RegularFile::tr("It is a folder, not a file.");
    if (S_ISFIFO(mode))
        return RegularFile::tr("It is a pipe, not a file: reading it would wait for another program to write.");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return RegularFile::tr("It is a device, not a file.");
    if (S_ISSOCK(mode))
        return RegularFile::tr("It is a socket, not a file.");
    return RegularFile::tr("It is not a regular file.");
}
}

QString RegularFile::problem(const QString &fileName)
{
    if (fileName.isEmpty())
        return tr("No file was named.");
    const QByteArray name = QFile::encodeName(fileName);
    struct stat info { };
    if (::stat(name.constData(), &info) == 0)
        return kindProblem(info.st_mode);
    // Taken at once, since later calls may overwrite errno.
    const int error = errno;
    if (error == ELOOP)
        return tr("Its links lead round in a circle and never reach a file.");
    // Bytes that are not valid text in a name given on the command line come through as replacement
    // characters, which name another file.
    if ((error == ENOENT || error == ENOTDIR) && fileName.contains(QChar::ReplacementCharacter))
        return tr("Its name is not valid text in the system's encoding, so the file cannot be reached by it.");
    // stat follows links and lstat does not, so a name that fails the first and passes the second
    // is a link whose target is missing.
    struct stat link { };
    if (error == ENOENT && ::lstat(name.constData(), &link) == 0)
        return tr("It is a link to a file that does not exist.");
    if (error == ENOENT)
        return tr("There is no such file.");
    return qt_error_string(error);
}

// False also for an empty name, one with replacement characters, or one that fails for another
// reason than ENOENT, such as a folder that may not be searched; problem has a sentence for each
// of these.
bool RegularFile::isMissing(const QString &fileName)
{
    struct stat link { };
    return !fileName.isEmpty() && !fileName.contains(QChar::ReplacementCharacter)
        && ::lstat(QFile::encodeName(fileName).constData(), &link) != 0 && errno == ENOENT;
}

bool RegularFile::open(QFile &file, QString *reason)
{
    const QString checked = problem(file.fileName());
    if (!checked.isEmpty()) {
        *reason = checked;
        return false;
    }
    // Checked again on what was opened, since the name may have come to mean something else meanwhile; opened
    // without waiting, which only a pipe would do.
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *reason = qt_error_string(errno);
        return false;
    }
    struct stat info { };
    const int flags = ::fcntl(fd, F_GETFL);
    QString opened = ::fstat(fd, &info) == 0 ? kindProblem(info.st_mode) : qt_error_string(errno);
    if (opened.isEmpty() && (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0))
        opened = qt_error_string(errno);
    if (opened.isEmpty() && !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        opened = file.errorString();
    // Once file.open succeeds, the QFile owns the descriptor and closes it; after a failure it
    // must be closed here.
    if (!opened.isEmpty()) {
        ::close(fd);
        *reason = opened;
        return false;
    }
    return true;
}
