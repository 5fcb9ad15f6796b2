#include "serverapi/SecretMask.h"

#include <QRegularExpression>

QString maskSecretValues(const QString& replyText)
{
    // A member name in quotes, then its value: a JSON string (also one cut
    // short) or any other token up to the next separator.
    static const QRegularExpression secretMember(
        QStringLiteral(R"re(("(?:access_token|wbat|ick|spwd|dkey|rpath)"\s*:\s*)(?:"(?:[^"\\]|\\.)*"|[^\s,}\]]+))re"),
        QRegularExpression::CaseInsensitiveOption);
    QString masked = replyText;
    masked.replace(secretMember, QStringLiteral("\\1\"***\""));
    return masked;
}
