/*
 * Tests for, creates and deletes files and folders through POSIX calls, reporting failures as
 * thrown PlatformError values, except for the existence test, which answers no. An unforced
 * deletion first checks write permission by hand, and for a folder it walks the whole tree before
 * the first entry goes. A forced one skips those checks and instead gives the owner full rights on
 * each folder it has to empty. Both walks recurse through Folder objects, holding one open
 * descriptor per level, and removal works from the bottom up because a folder must be empty to be
 * removed.
 */
#include "FileSystemObject.h"
#include "PlatformError.h"

#include <QByteArrayList>
#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Owns one open folder; every walk below works relative to it, so a name swapped for a link
// midway cannot lead the deletion out of the tree.
class Folder
{
public:
    // O_NOFOLLOW makes the open fail when the name is a link, O_DIRECTORY when it is anything but
    // a folder. Passing AT_FDCWD as the parent resolves the name like an ordinary path.
    Folder(int parentFd, const char *name)
    {
        const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            throw PlatformError::fromErrno(errno);
        m_dir = ::fdopendir(fd);
        if (!m_dir) {
            // close may overwrite errno, so it is kept first. The descriptor is closed here
            // because a throwing constructor never reaches the destructor.
            const int error = errno;
            ::close(fd);
            throw PlatformError::fromErrno(error);
        }
    }
    // Closes the descriptor too, which belongs to the stream once fdopendir has succeeded.
    ~Folder() { ::closedir(m_dir); }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    int fd() const { return ::dirfd(m_dir); }

    // Read in full first: entries are removed while the list is walked.
    QByteArrayList names()
    {
        // The stream is not rewound, so a second call on the same Folder would find nothing.
        QByteArrayList list;
        // readdir returns null both at the end and on failure; only errno, cleared beforehand,
        // tells them apart.
        errno = 0;
        while (const dirent *entry = ::readdir(m_dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                list << name;
        }
        if (errno != 0)
            throw PlatformError::fromErrno(errno);
        return list;
    }

private:
    DIR *m_dir = nullptr;
};

bool readOnly(const struct stat &st)
{
    // Only the owner's write bit counts: 0444 is read-only, 0644 is not. A link's own mode says
    // nothing about access, so links never count.
    return !S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR);
}

// A folder whose entries may be removed: not read-only, and the system agrees. The mode bit is
// checked by hand because a privileged user passes every access check.
bool entriesRemovable(int parentFd, const char *name, const struct stat &st)
{
    return !readOnly(st) && ::faccessat(parentFd, name, W_OK | X_OK, 0) == 0;
}

// "a/b" gives "a", "/a" gives "/" and "a" gives ".". The path must not end in a slash: "a/b/"
// would give "a/b".
QByteArray parentOf(const QByteArray &path)
{
    const int slash = int(path.lastIndexOf('/'));
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

void requireRemovableFrom(const QByteArray &folder)
{
    struct stat st;
    if (::stat(folder.constData(), &st) != 0)
        throw PlatformError::fromErrno(errno);
    if (!entriesRemovable(AT_FDCWD, folder.constData(), st))
        throw PlatformError::pathFileAccessError();
}

// Fails before anything is deleted when a read-only item sits anywhere in the tree.
void requireNoReadOnly(Folder &folder)
{
    for (const QByteArray &name : folder.names()) {
        struct stat st;
        if (::fstatat(folder.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            throw PlatformError::fromErrno(errno);
        if (readOnly(st))
            throw PlatformError::pathFileAccessError();
        if (S_ISDIR(st.st_mode)) {
            if (!entriesRemovable(folder.fd(), name.constData(), st))
                throw PlatformError::pathFileAccessError();
            Folder sub(folder.fd(), name.constData());
            requireNoReadOnly(sub);
        }
    }
}

// Links are removed, never followed.
void removeContents(Folder &folder, bool force)
{
    for (const QByteArray &name : folder.names()) {
        struct stat st;
        if (::fstatat(folder.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // The entry vanished after the list was read, which is the result wanted.
            if (errno == ENOENT)
                continue;
            throw PlatformError::fromErrno(errno);
        }
        if (S_ISDIR(st.st_mode)) {
            // Listing and emptying a folder takes all three owner rights: 0555 becomes 0755. The
            // mask drops the file type bits. The result is not checked; if rights are still
            // lacking, a later step throws.
            if (force && (st.st_mode & S_IRWXU) != S_IRWXU)
                ::fchmodat(folder.fd(), name.constData(), (st.st_mode | S_IRWXU) & 07777, 0);
            {
                Folder sub(folder.fd(), name.constData());
                removeContents(sub, force);
            }
            if (::unlinkat(folder.fd(), name.constData(), AT_REMOVEDIR) != 0)
                throw PlatformError::fromErrno(errno);
        } else if (::unlinkat(folder.fd(), name.constData(), 0) != 0) {
            throw PlatformError::fromErrno(errno);
        }
    }
}

// "a//" becomes "a", while "/" stays whole. With a slash left on, lstat would follow a link to its
// folder instead of seeing the link.
QByteArray withoutTrailingSlashes(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

} // namespace

short FileSystemObject::FolderExists(const QString &path) const
{
    if (path.isEmpty())
        return 0;
    struct stat st;
    const QByteArray native = QFile::encodeName(path);
    // -1 stands for true. Links are followed, so a link to a folder counts; any failure of stat
    // gives 0.
    return (::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode)) ? -1 : 0;
}

void FileSystemObject::CreateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty())
        throw PlatformError::pathNotFound();
    // The umask narrows 0777. Missing parents are not created, and an existing path is an error.
    if (::mkdir(native.constData(), 0777) != 0)
        throw PlatformError::fromErrno(errno);
}

void FileSystemObject::DeleteFile(const QString &path, bool force)
{
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty() || native.endsWith('/'))
        throw PlatformError::fileNotFound();

    struct stat st;
    // lstat looks at the link itself, so a dangling link can still be deleted.
    if (::lstat(native.constData(), &st) != 0) {
        const int error = errno;
        struct stat parent;
        const bool parentIsFolder = ::stat(parentOf(native).constData(), &parent) == 0 && S_ISDIR(parent.st_mode);
        // ENOENT also arises when a folder on the way is missing; only a missing last name counts
        // as file not found.
        if (error == ENOENT && parentIsFolder)
            throw PlatformError::fileNotFound();
        throw PlatformError::fromErrno(error);
    }
    if (S_ISDIR(st.st_mode))
        throw PlatformError::fileNotFound(); // a folder is no file
    // unlink ignores the file's own mode, so a read-only file has to be refused here.
    if (!force) {
        if (readOnly(st))
            throw PlatformError::pathFileAccessError();
        requireRemovableFrom(parentOf(native));
    }
    if (::unlink(native.constData()) != 0)
        throw errno == ENOENT ? PlatformError::fileNotFound() : PlatformError::fromErrno(errno);
}

void FileSystemObject::DeleteFolder(const QString &path, bool force)
{
    const QByteArray native = withoutTrailingSlashes(QFile::encodeName(path));
    if (native.isEmpty())
        throw PlatformError::pathNotFound();
    if (native == "/")
        throw PlatformError::pathFileAccessError();

    struct stat st;
    if (::lstat(native.constData(), &st) != 0)
        throw PlatformError::fromErrno(errno);

    if (S_ISLNK(st.st_mode)) {
        // A link to a folder goes by itself; what it points to is not this folder's contents.
        struct stat target;
        // A dangling link, or one to a file, is refused as no folder.
        if (::stat(native.constData(), &target) != 0 || !S_ISDIR(target.st_mode))
            throw PlatformError::pathNotFound();
        if (!force)
            requireRemovableFrom(parentOf(native));
        if (::unlink(native.constData()) != 0)
            throw PlatformError::fromErrno(errno);
        return;
    }
    if (!S_ISDIR(st.st_mode))
        throw PlatformError::pathNotFound();

    if (!force) {
        if (!entriesRemovable(AT_FDCWD, native.constData(), st))
            throw PlatformError::pathFileAccessError();
        requireRemovableFrom(parentOf(native));
        Folder top(AT_FDCWD, native.constData());
        requireNoReadOnly(top);
    } else if ((st.st_mode & S_IRWXU) != S_IRWXU) {
        ::chmod(native.constData(), (st.st_mode | S_IRWXU) & 07777);
    }
    {
        // A fresh Folder lists the entries anew, and the block closes it before rmdir.
        Folder top(AT_FDCWD, native.constData());
        removeContents(top, force);
    }
    if (::rmdir(native.constData()) != 0)
        throw PlatformError::fromErrno(errno);
}
