/*
 * Turns an outcome into one word and writes it beside the given path. The bool and status forms
 * both end in the ResultWord overload, so the file's name and encoding are decided in one place.
 */
#include "pdfconvert/resultfile/ResultFile.h"

#include "platform/win/AtomicFile.h"

QString resultWordText(ResultWord word)
{
    switch (word) {
    case ResultWord::True:
        return QStringLiteral("true");
    case ResultWord::False:
        return QStringLiteral("false");
    case ResultWord::NotFoundNode:
        return QStringLiteral("NotFoundNode");
    case ResultWord::InvalidPrintParameters:
        break;
    }
    return QStringLiteral("INVAL_PARAM_4_PRNT");
}

bool writeResultFile(ResultWord word, const QString& path)
{
    // The suffix is added, not exchanged: "plan.dwg" gives "plan.dwg.txt".
    return kelto::win::writeFileAtomically((path + QStringLiteral(".txt")).toStdString(),
                                           resultWordText(word).toStdString());
}

bool writeResultFile(bool success, const QString& path)
{
    return writeResultFile(success ? ResultWord::True : ResultWord::False, path);
}

bool writeStatusResultFile(std::int32_t status, const QString& path)
{
    switch (status) {
    // Status -1 writes nothing, so an earlier result file stays; the caller gets false, just as
    // after a failed write.
    case -1:
        return false;
    case 0:
        return writeResultFile(ResultWord::True, path);
    case 1:
        return writeResultFile(ResultWord::NotFoundNode, path);
    case 4:
        return writeResultFile(ResultWord::InvalidPrintParameters, path);
    default:
        return writeResultFile(ResultWord::False, path);
    }
}
