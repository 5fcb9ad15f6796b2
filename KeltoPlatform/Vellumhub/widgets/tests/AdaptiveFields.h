#pragma once
#include "foundation/CBasePropertyUnit.h"
#include "foundation/JsonRes.h"
#include "widgets/CMyAdaptiveWidget.h"

#include <QSignalSpy>
#include <QStringList>

namespace widgets_tests {

// A field definition as the server sends it: a control type code, the
// enumeration (bEnum set when there is one) and whether it may be edited.
inline JsonRes fieldOf(int controlType, const QMap<QString, QString>& enumeration = {}, bool canModify = true)
{
    JsonRes field;
    field.cItemName = QStringLiteral("weight");
    field.iControlType = controlType;
    field.bEnum = !enumeration.isEmpty();
    field.enumMap = enumeration;
    field.bCanModify = canModify;
    return field;
}

// The value texts a field reported through sig_dataChanged, in order.
class ReportedValues {
public:
    explicit ReportedValues(CMyAdaptiveWidget& widget)
    {
        QObject::connect(&widget, &CMyAdaptiveWidget::sig_dataChanged, &m_context,
                         [this](CBasePropertyUnit& unit) {
                             m_texts << unit.getValue();
                             m_last = unit;
                         });
    }
    const QStringList& texts() const { return m_texts; }
    const CBasePropertyUnit& last() const { return m_last; }

private:
    QObject m_context;
    QStringList m_texts;
    CBasePropertyUnit m_last;
};

} // namespace widgets_tests
