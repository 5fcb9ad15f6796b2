/*
 * Keeps the translated prefix and the reason apart until getMsg joins them through the %1
 * placeholder.
 */
#include "foundation/CBizValidateException.h"

#include <QObject>

CBizValidateException::CBizValidateException(const QString& message)
    : m_format(QObject::tr("Validate failed :") + QStringLiteral("%1")), m_message(message)
{
}

QString CBizValidateException::getMsg() const
{
    return m_format.arg(m_message, 0, QLatin1Char(' '));
}
