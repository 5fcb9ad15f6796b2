#pragma once
#include <QString>

// ezdxf's picture of a layout of a DXF file (`python3 -m ezdxf draw`), made
// by Debian's Python in a process of its own with a time limit.
class EzdxfPicture {
public:
    static constexpr int kTimeLimitMilliseconds = 180000;

    // Writes the picture to `out`; false, with the reason, when ezdxf fails.
    static bool draw(const QString& dxf, const QString& layout, const QString& out, QString* reason);
};
