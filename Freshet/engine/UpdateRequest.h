#pragma once
#include <QString>

// What the caller asks of this run, from the command line; the FTP root
// folder is filled when first asked for.
struct UpdateRequest {
    QString server;
    int port = 0;
    QString user;
    QString password;
    QString commandFlag;
    QString cadName;
    QString cadVersion;
    QString ftpRootFolder;
};
