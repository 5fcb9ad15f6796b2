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
    return kelto::win::writeFileAtomically((path + QStringLiteral(".txt")).toStdString(),
                                           resultWordText(word).toStdString());
}

bool writeResultFile(bool success, const QString& path)
{
    return writeResultFile(success ? ResultWord::True : ResultWord::False, path);
}
