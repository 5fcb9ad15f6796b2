#pragma once
#include "platform/win/RegistryTypes.h"

#include <QString>

// Reads a string value from the registry (the default value for an empty
// name). False when the key or value is missing, is not a string or holds
// more than 259 characters. A text that is not empty gets a "\" appended
// unless it ends with one, as the folders read this way are joined to names.
bool ReadRegistryString(kelto::win::RegistryRoot root, const QString& key, const QString& valueName, QString& text);
