#pragma once
#include <QString>

#include <chrono>
#include <string>

// The second half of the updater's self-replacement: a newer, signed copy,
// downloaded into "TempUpdate" and started by the plug-in mode with the
// installed updater's path, waits for that process to end and puts its own
// bytes in place. It acts only from "TempUpdate", and only on the file of its
// own name in the folder above, once that updater's run has let go of its
// lock. It writes the bytes it read of itself at its start, and only when an
// accepted signer (the installed updater's "Signers") signed them and the
// accepted list beside the installed updater names them for it; the file
// is replaced by a rename, so it is never left half written. Refusals and
// failures go to standard error.
class SelfReplacement {
public:
    static constexpr std::chrono::milliseconds kDefaultWait{3000};
    // How long the copy waits for the run that started it to end.
    static constexpr std::chrono::milliseconds kLockWait{std::chrono::minutes(10)};

    explicit SelfReplacement(QString programPath);

    bool ReplaceInstalled(const QString& requestedPath) const;
    void setWait(std::chrono::milliseconds wait) { m_wait = wait; }

private:
    QString installedPath() const;
    static bool listedFor(const QString& installed, const std::string& bytes);

    QString m_program;
    std::chrono::milliseconds m_wait = kDefaultWait;
};
