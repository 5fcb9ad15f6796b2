#pragma once
#include "testing/clientharness/HarnessAnswerer.h"

#include <QString>

// A user's login as the answerer plays it: the server address, user name and
// password typed into the login dialog and "Login" pressed, then, once the
// tenant list has arrived, the tenant picked by name and "OK" pressed. With
// pictures, each dialog is pictured as the user sees it before the press.
struct HarnessLogin {
    QString serverUrl;
    QString userName;
    QString password;
    QString tenantName;
    bool pictures = false;

    void expectIn(HarnessAnswerer& answerer) const;
    // The user leaves the login dialog with "Exit".
    static void expectExit(HarnessAnswerer& answerer);
};
