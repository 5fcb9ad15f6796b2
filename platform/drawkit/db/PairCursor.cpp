/*
 * Reads an entity's pairs forwards, consuming one only when its code matches, so optional groups
 * can be tried in turn.
 */
#include "platform/drawkit/db/PairCursor.h"

#include "platform/drawkit/db/DbObject.h"
#include "platform/drawkit/db/ValueText.h"

namespace kelto::drawkit {

PairCursor::PairCursor(const DbObject& entity) : m_pairs(entity.pairs()), m_end(entity.extendedDataStart()) {}

double PairCursor::real(int code, double otherwise)
{
    if (atEnd() || m_pairs[m_index].code != code)
        return otherwise;
    // The cursor moves on even when the value does not parse and the fallback is returned.
    return ValueText::toReal(m_pairs[m_index++].value).value_or(otherwise);
}

long long PairCursor::integer(int code, long long otherwise)
{
    if (atEnd() || m_pairs[m_index].code != code)
        return otherwise;
    return ValueText::toInteger(m_pairs[m_index++].value).value_or(otherwise);
}

Point3 PairCursor::pair(int xCode, int yCode)
{
    const double x = real(xCode);
    const double y = real(yCode);
    return {x, y, 0.0};
}

bool PairCursor::seek(int code)
{
    // Stops on the match without consuming it; seeking again without next finds the same pair.
    while (!atEnd() && m_pairs[m_index].code != code)
        ++m_index;
    return !atEnd();
}

} // namespace kelto::drawkit
