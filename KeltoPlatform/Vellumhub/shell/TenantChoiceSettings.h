#pragma once
#include <QString>

// The identity the set-tenant request carries beside the user's name and
// password: a telephone number ("phone") and a verification code of six
// decimal digits ("vcode") that the server accepts for this client. They are
// settings of the client, in "TenantChoice.ini" in the "setting" folder
// beside the program folder (group "SetTenant", keys "Phone" and "VCode");
// the installation brings the file. The client has no values of its own: a
// missing or malformed value is sent empty, with a warning in the log.
struct TenantChoiceSettings {
    QString phone;
    QString vcode;

    static QString settingsPath();
    static TenantChoiceSettings read();
};
