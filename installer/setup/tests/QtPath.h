#pragma once
#include <QString>

#include <string>

// A path of the tests' temporary folders as the installer's Qt code takes it.
inline QString q(const std::string& path)
{
    return QString::fromStdString(path);
}
