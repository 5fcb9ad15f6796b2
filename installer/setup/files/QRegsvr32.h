#pragma once
#include <QString>
#include <QStringList>

#include <chrono>

// Runs the regsvr32 program, which loads a module and calls its register or
// unregister function.
class QRegsvr32 {
public:
    static QRegsvr32& instance();

    // Runs the program with `arguments` (["/s", module] registers,
    // ["/u", "/s", module] removes) and waits for it, at most the limit; past
    // it the program is ended, and it ends with the installer too. False when
    // it cannot be started, does not end in time or ends with another code
    // than 0; `error` then holds why, or what it wrote on its error stream.
    bool run(const QStringList& arguments, QString* error = nullptr) const;

    // How long one registration may take: a module that hangs must not hold
    // the installer, whose window cannot close while a run goes on.
    static constexpr std::chrono::milliseconds kLimit{std::chrono::minutes(2)};
    std::chrono::milliseconds limit() const { return m_limit; }
    void setLimit(std::chrono::milliseconds limit) { m_limit = limit; }
    // $KELTO_REGSVR32, else "regsvr32" beside the installer.
    static QString program();

private:
    std::chrono::milliseconds m_limit = kLimit;
};
