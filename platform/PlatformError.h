#pragma once

#include <QString>
#include <cerrno>
#include <exception>

// An error raised by a platform call, with the number and text the program's handlers show.
class PlatformError : public std::exception
{
public:
    PlatformError(int number, QString description)
        : m_number(number), m_description(std::move(description)), m_what(m_description.toUtf8()) {}

    int Number() const { return m_number; }
    const QString &Description() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

    // Numbers the handlers tell apart.
    static constexpr int FileNotFound = 53;
    static constexpr int PathFileAccessError = 75;
    static constexpr int PathNotFound = 76;
    // Other numbers of the same family, for failures the handlers only show.
    static constexpr int DeviceIOError = 57;
    static constexpr int DiskFull = 61;
    static constexpr int TooManyFiles = 67;
    static constexpr int PermissionDenied = 70;

    static PlatformError fileNotFound() { return PlatformError(FileNotFound, QStringLiteral("File not found")); }
    static PlatformError pathFileAccessError()
    {
        return PlatformError(PathFileAccessError, QStringLiteral("Path/File access error"));
    }
    static PlatformError pathNotFound() { return PlatformError(PathNotFound, QStringLiteral("Path not found")); }

    // A failed system call on a path: denied or read-only places and existing names are path/file
    // access errors, a missing name is a missing path; the rest keep the system's own text.
    static PlatformError fromErrno(int error)
    {
        switch (error) {
        case EACCES:
        case EPERM:
        case EROFS:
        case EEXIST:
        case ENOTEMPTY:
            return pathFileAccessError();
        case ENOENT:
        case ENOTDIR:
            return pathNotFound();
        case ENOSPC:
        case EDQUOT:
            return PlatformError(DiskFull, qt_error_string(error));
        case EMFILE:
        case ENFILE:
            return PlatformError(TooManyFiles, qt_error_string(error));
        case EBUSY:
        case ETXTBSY:
            return PlatformError(PermissionDenied, qt_error_string(error));
        default:
            return PlatformError(DeviceIOError, qt_error_string(error));
        }
    }

private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};
