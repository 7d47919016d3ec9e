// Writing a file beside the old one and renaming it over the old one once it is complete.
#include "project/ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <fcntl.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace project {

namespace {

// The reason of a failed file operation. A QFileDevice loses its error text when it is closed, and then
// says only "Unknown error": the system's reason is taken while it is there.
QString fileErrorText(const QFileDevice& file)
{
    const QString text = file.errorString();
    if (!text.isEmpty() && text != u"Unknown error")
        return text;
    return errno != 0 ? qt_error_string(errno) : QStringLiteral("the file could not be written");
}

} // namespace

ReplacingFile::ReplacingFile(const QString& path) : file_(path), path_(path)
{
    // Writing straight into the old file would lose it on a failure half way.
    file_.setDirectWriteFallback(false);
}

ReplacingFile::~ReplacingFile()
{
    cancel();
}

bool ReplacingFile::open(QString* error)
{
    error_.clear();
    errno = 0;
    if (!file_.open(QIODevice::WriteOnly)) {
        error_ = fileErrorText(file_);
        return failed(error);
    }
    return true;
}

bool ReplacingFile::write(const char* data, qint64 size)
{
    if (!error_.isEmpty() || !file_.isOpen())
        return false;
    errno = 0;
    if (file_.write(data, size) != size) {
        error_ = fileErrorText(file_);
        return false;
    }
    return true;
}

bool ReplacingFile::commit(QString* error)
{
    if (!file_.isOpen() && error_.isEmpty())
        error_ = QStringLiteral("the file is not open");
    if (!error_.isEmpty())
        return failed(error);
    errno = 0;
    if (!file_.flush()) {
        error_ = fileErrorText(file_);
        return failed(error);
    }
    const int fd = file_.handle();
    // A full disk may show only when the written pages reach it.
    if (::fsync(fd) != 0) {
        error_ = qt_error_string(errno);
        return failed(error);
    }
    // The new file is ours: it keeps the old one's group, where we may give it (a user outside that group
    // may not, and keeps the file under their own group), and then its permissions.
    struct stat old;
    struct stat made;
    if (::stat(QFile::encodeName(path_).constData(), &old) == 0 && ::fstat(fd, &made) == 0
        && made.st_gid != old.st_gid && ::fchown(fd, uid_t(-1), old.st_gid) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    errno = 0;
    if (!file_.commit()) {
        error_ = fileErrorText(file_);
        return failed(error);
    }
    return true;
}

void ReplacingFile::cancel()
{
    if (!file_.isOpen())
        return;
    file_.cancelWriting();
    file_.commit(); // refused after the cancel: it closes the new file and removes it
}

bool ReplacingFile::failed(QString* error)
{
    if (error)
        *error = error_;
    cancel();
    return false;
}

bool replaceFileWith(const QString& path, const QByteArray& bytes, QString* error)
{
    ReplacingFile out(path);
    if (!out.open(error))
        return false;
    out.write(bytes); // a failure is kept for commit to report
    return out.commit(error);
}

bool replaceFileBy(const QString& path, const std::function<bool(const QString&, QString*)>& write,
    QString* error, const std::function<bool()>& lastQuestion)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // A link is kept and the file it names replaced, as a user saving through the link expects; a link
    // that names no file yet names the file to make.
    QFileInfo target(path);
    for (int depth = 0; depth < 40 && target.isSymLink(); ++depth)
        target.setFile(target.symLinkTarget());
    // A name of our own in the target's folder: the rename at the end stays within one file system.
    QTemporaryFile reserved(target.absolutePath() + QLatin1Char('/') + target.fileName() + QStringLiteral(".XXXXXX"));
    errno = 0;
    if (!reserved.open())
        return fail(fileErrorText(reserved));
    const QString temporary = reserved.fileName();
    reserved.close();
    const QByteArray name = QFile::encodeName(temporary);
    struct Remover {
        QByteArray name;
        bool keep = false;
        ~Remover()
        {
            if (!keep)
                ::unlink(name.constData());
        }
    } remover { name };
    reserved.setAutoRemove(false);
    QString why;
    if (!write(temporary, &why))
        return fail(why);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(qt_error_string(errno));
    // A full disk may show only when the written pages reach it.
    if (::fsync(fd) != 0) {
        const int e = errno;
        ::close(fd);
        return fail(qt_error_string(e));
    }
    // The old file's permissions, and its group where we may give it; a new file gets what the user's
    // umask allows, as any file the user makes.
    const QByteArray oldName = QFile::encodeName(target.filePath());
    struct stat old;
    if (::stat(oldName.constData(), &old) == 0) {
        struct stat made;
        // A group that is not ours to give leaves the file under the user's own group.
        if (::fstat(fd, &made) == 0 && made.st_gid != old.st_gid && ::fchown(fd, uid_t(-1), old.st_gid) != 0)
            errno = 0;
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    ::close(fd);
    if (lastQuestion && !lastQuestion())
        return false;
    if (::rename(name.constData(), oldName.constData()) != 0)
        return fail(qt_error_string(errno));
    remover.keep = true;
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(QFile::encodeName(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

} // namespace project
