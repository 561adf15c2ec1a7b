#pragma once

#include <QString>

// Keeps a second running copy of the program away from the temporary folder while a conversion
// uses it: an advisory lock on a file beside the folder ("<folder>.lock"), held from the first
// stage to the end of the clean-up, and released when the object goes.
class TempFolderLock
{
public:
    explicit TempFolderLock(const QString &tempFolder);
    ~TempFolderLock();
    TempFolderLock(const TempFolderLock &) = delete;
    TempFolderLock &operator=(const TempFolderLock &) = delete;

    // Takes the lock, waiting while another holder has it; false only when the lock file
    // cannot be opened or created. True at once if this object holds it already.
    bool acquire();
    // Takes the lock if nobody else holds it; false when another holder does or the lock file
    // cannot be opened or created.
    bool tryAcquire();
    void release();
    bool isHeld() const { return m_fd >= 0; }
    // After a failed take: true when another holder had the lock, false when the lock file
    // could not be opened or created.
    bool wasBusy() const { return m_busy; }

    // The lock file for a temporary folder: the folder's path with ".lock" appended.
    static QString lockFilePath(const QString &tempFolder);
    // Whether someone holds the lock, tested on a descriptor of its own: a holder in this same
    // process counts too. Creates no lock file.
    static bool isHeldElsewhere(const QString &tempFolder);

private:
    bool take(bool wait);

    QString m_lockFile;
    int m_fd = -1;
    bool m_busy = false;
};
