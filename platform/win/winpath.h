#pragma once
// Where the Windows paths the module was written for live on this machine.
//
// Drive letters map to root folders: "C:" is the folder named by the setting ZAV_DRIVE_C (an
// environment variable), by default ~/.zav/drive_c; any other drive X: likewise by ZAV_DRIVE_X,
// by default ~/.zav/drive_x. Backslashes and slashes both separate components. Windows paths are
// case-insensitive, so every component that already exists on disk is matched without regard to
// case ("c:\zav\bin\ZAV.INI" finds ".../Zav/Bin/Zav.ini"); components that do not exist keep the
// spelling given. ".." never climbs above the drive's root, as on Windows.
//
// "The folder of the host's executable" is the folder of the running program, unless the setting
// ZAV_HOST_DIR names another one (tests and the host stand-in use it).
//
// All functions are pure path arithmetic plus directory listings and none throws; only
// besideHostOrUserData() touches the disk (a probe file, and the user's data folder it falls
// back to). Results are absolute local paths with '/' separators.

#include <QString>

namespace varnelo::win {

class WinPath {
public:
    // Root folder of a drive letter ('C', 'c', 'D', ...).
    static QString driveRoot(QChar drive);

    // Local path for a Windows path. A path with a drive letter ("C:\Zav\Bin\Zav.ini") is mapped
    // under that drive's root; a path that is already a local absolute path ("/var/x") is only
    // matched case-insensitively; a relative path is taken relative to the current folder.
    static QString toLocal(const QString& windowsPath);

    // Folder of the host's executable (no trailing '/').
    static QString hostExecutableDir();

    // A file or folder beside the host's executable; `relative` may hold several components
    // ("TempData\seg07.data") and is matched case-insensitively like toLocal.
    static QString besideHost(const QString& relative);

    // Where a file the module writes for itself lives (the selection file, the error log): beside
    // the host's executable when a file can be created there, otherwise the same relative path
    // under the user's data folder (QStandardPaths::AppDataLocation), which is created. A host
    // installed in a read-only folder thus reads and writes these files in the user's folder.
    static QString besideHostOrUserData(const QString& relative);

    // Matches every existing component of a local absolute path case-insensitively (an exact
    // match wins over a case-insensitive one). Components after the first missing one keep
    // their spelling.
    static QString matchCase(const QString& localPath);
};

} // namespace varnelo::win
