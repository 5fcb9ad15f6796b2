/*
 * Runs ezdxf's draw command as a child process and waits for it, turning a timeout, a crash, an
 * error code or a missing picture into false with a reason.
 */
#include "EzdxfPicture.h"

#include <QFileInfo>
#include <QProcess>

namespace {

// Debian's Python, which has python3-ezdxf and python3-matplotlib.
constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kDotsPerInch = "100";

} // namespace

bool EzdxfPicture::draw(const QString& dxf, const QString& layout, const QString& out, QString* reason)
{
    QProcess ezdxf;
    // Merged, so that readAll below also returns what Python writes to its error stream.
    ezdxf.setProcessChannelMode(QProcess::MergedChannels);
    ezdxf.start(QString::fromLatin1(kPython),
                {QStringLiteral("-m"), QStringLiteral("ezdxf"), QStringLiteral("draw"), QStringLiteral("--layout"),
                 layout, QStringLiteral("--dpi"), QString::fromLatin1(kDotsPerInch), QStringLiteral("--out"), out, dxf});
    if (!ezdxf.waitForFinished(kTimeLimitMilliseconds)) {
        ezdxf.kill();
        // Waits for the killed process to end before the QProcess object is destroyed.
        ezdxf.waitForFinished();
        *reason = QStringLiteral("ezdxf did not finish in time");
        return false;
    }
    // A clean exit alone is not enough; the picture must exist too. The last 400 characters are
    // kept because a Python traceback ends with the actual error.
    if (ezdxf.exitStatus() != QProcess::NormalExit || ezdxf.exitCode() != 0 || !QFileInfo(out).isFile()) {
        *reason = QString::fromUtf8(ezdxf.readAll()).trimmed().right(400);
        return false;
    }
    return true;
}
