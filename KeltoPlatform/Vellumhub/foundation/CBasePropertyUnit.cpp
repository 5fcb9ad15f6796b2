/*
 * Holds a property's text and its companions' values. Reading and writing a sub-value both
 * translate the name through subKey, so they meet at the same entry.
 */
#include "foundation/CBasePropertyUnit.h"

CBasePropertyUnit::CBasePropertyUnit(const QString& value)
    : m_value(value.isNull() ? QLatin1String("") : value)
{
}

bool CBasePropertyUnit::isTrue() const
{
    return m_value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

void CBasePropertyUnit::clear()
{
    *this = CBasePropertyUnit();
}

void CBasePropertyUnit::trim(const QString& set)
{
    static const QString defaultSet = QStringLiteral(" \r\n");
    const QString& strip = set.isEmpty() ? defaultSet : set;
    // For " a b\r\n" begin stops at 1 and end at 4, so mid(1, 3) leaves "a b"; a value made up of
    // stripped characters becomes empty.
    int begin = 0;
    int end = m_value.size();
    while (begin < end && strip.contains(m_value.at(begin)))
        ++begin;
    while (end > begin && strip.contains(m_value.at(end - 1)))
        --end;
    m_value = m_value.mid(begin, end - begin);
}

QString CBasePropertyUnit::subKey(const QString& name) const
{
    // A name that is no alias serves as its own sub-key.
    return m_aliases.value(name, name);
}

QString CBasePropertyUnit::subValue(const QString& name) const
{
    const auto found = m_subValues.constFind(subKey(name));
    return found == m_subValues.constEnd() ? QString() : found.value();
}

void CBasePropertyUnit::setSubValue(const QString& name, const QString& text)
{
    if (name.isEmpty())
        return;
    m_subValues.insert(subKey(name), text);
}
