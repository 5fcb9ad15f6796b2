#pragma once
#include <QString>

// The fixed identity the set-tenant request carries beside the user's name
// and password: a telephone number ("phone") and a verification code of six
// decimal digits ("vcode") that the server accepts for this client. They are
// settings of the client, in "TenantChoice.ini" in the "setting" folder
// beside the program folder (group "SetTenant", keys "Phone" and "VCode");
// a missing or malformed value falls back to its default.
struct TenantChoiceSettings {
    static constexpr const char* kDefaultPhone = "13800138000";
    static constexpr const char* kDefaultVcode = "000000";

    QString phone = QString::fromLatin1(kDefaultPhone);
    QString vcode = QString::fromLatin1(kDefaultVcode);

    static QString settingsPath();
    static TenantChoiceSettings read();
};
