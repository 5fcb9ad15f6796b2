#pragma once
#include <QString>

// The records that an install plan carries from the collecting worker to the
// executing worker, and that the registry steps take.

// Two paths: source and target in a file list, key and folder in the install
// folder list, parent key and subkey name in the key list.
struct WorkFilePair {
    QString first;
    QString second;
};

// One entry of the Windows list of installed programs.
struct UninstallEntry {
    QString key;
    QString installDir;
    QString displayIcon;
    QString displayName;
    QString displayVersion;
    QString publisher;
    QString componentDir;
    QString uninstallString;
};

// A value below HKLM "SOFTWARE\". Kind 1 writes `text` as a string, kind 4
// writes `dword`; any other kind is carried but writes nothing.
struct RegistryValue {
    enum Kind { String = 1, Dword = 4 };

    QString keyPath;
    QString name;
    int kind = String;
    int dword = 0;
    QString text;
};
