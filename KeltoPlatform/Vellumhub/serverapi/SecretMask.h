#pragma once
#include <QString>

// The reply text with the values of the members that carry credentials
// ("access_token", "wbat", "ick", "spwd", "dkey", "rpath") replaced by "***",
// for writing replies into the log. Works on any text, also on a reply that
// is no valid JSON.
QString maskSecretValues(const QString& replyText);
