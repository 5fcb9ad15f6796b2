/*
 * Builds a pattern from precision and sign and sets it as the validator of the inherited edit;
 * setText bypasses validators.
 */
#include "widgets/CMyAdptCtrlLineEditNum.h"

#include <QLineEdit>
#include <QRegExp>
#include <QRegExpValidator>

namespace {

QString numberPattern(unsigned int precision, bool allowMinus)
{
    const QString sign = allowMinus ? QStringLiteral("^-?") : QString();
    if (precision == 0)
        return sign + QStringLiteral("\\d{0,}");
    // For precision 2, "12", "12." and "12.34" fit, while "12.345" and ".5" do not.
    return sign + QStringLiteral("\\d{1,}(\\.\\d{0,%1})?$").arg(precision);
}

} // namespace

CMyAdptCtrlLineEditNum::CMyAdptCtrlLineEditNum(QWidget* host, unsigned int precision, bool allowMinus)
    : CMyAdptCtrlLineEdit(host)
{
    edit()->setValidator(new QRegExpValidator(QRegExp(numberPattern(precision, allowMinus)), edit()));
}
