/*
 * Splits a DXF text into pairs of lines, finds and edits them by position in one vector, and joins
 * them again. The code is parsed to a number for searching, while its original line is kept so
 * that padding survives the way back. Positions shift after erase and keepOnly, so indexes found
 * earlier must be looked up again.
 */
#include "DxfPairs.h"

#include <sstream>

namespace kelto::drawkit::test {

DxfPairs::DxfPairs(const std::string& text)
{
    std::istringstream in(text);
    std::string codeLine;
    std::string value;
    // A last line without a partner is dropped, and std::stoi throws when a code line doesn't
    // start with a number.
    while (std::getline(in, codeLine) && std::getline(in, value))
        m_pairs.push_back(Pair{codeLine, std::stoi(codeLine), value});
}

std::string DxfPairs::text() const
{
    std::string text;
    for (const Pair& pair : m_pairs)
        text += pair.codeLine + "\n" + pair.value + "\n";
    return text;
}

std::size_t DxfPairs::find(int code, std::string_view value, std::size_t from) const
{
    for (std::size_t i = from; i < m_pairs.size(); ++i) {
        if (m_pairs[i].code == code && m_pairs[i].value == value)
            return i;
    }
    return npos;
}

std::size_t DxfPairs::nextObject(std::size_t index) const
{
    // Code 0 opens an object. After the last one this returns the pair count, which still serves
    // as the end of a range.
    std::size_t next = index + 1;
    while (next < m_pairs.size() && m_pairs[next].code != 0)
        ++next;
    return next;
}

std::size_t DxfPairs::findObject(std::string_view type, std::string_view name, std::size_t from) const
{
    for (std::size_t at = find(0, type, from); at != npos; at = find(0, type, at + 1)) {
        // find runs on past this object, so a name counts only if it comes before the next code 0.
        const std::size_t named = find(2, name, at + 1);
        if (named != npos && named < nextObject(at))
            return at;
    }
    return npos;
}

std::size_t DxfPairs::findSection(std::string_view name) const
{
    for (std::size_t at = find(0, "SECTION"); at != npos; at = find(0, "SECTION", at + 1)) {
        if (at + 1 < m_pairs.size() && m_pairs[at + 1].code == 2 && m_pairs[at + 1].value == name)
            return at;
    }
    return npos;
}

void DxfPairs::setValue(std::size_t index, std::string value)
{
    // at() throws for npos, so a search that found nothing can't write out of bounds.
    m_pairs.at(index).value = std::move(value);
}

void DxfPairs::replaceValues(std::string_view from, const std::string& to)
{
    for (Pair& pair : m_pairs) {
        if (pair.value == from)
            pair.value = to;
    }
}

void DxfPairs::erase(std::size_t first, std::size_t last)
{
    m_pairs.erase(m_pairs.begin() + static_cast<std::ptrdiff_t>(first),
                  m_pairs.begin() + static_cast<std::ptrdiff_t>(last));
}

void DxfPairs::keepOnly(std::size_t first, std::size_t last)
{
    // Copied before the vector is replaced. The vector must not be empty, and a range that
    // includes the last pair would repeat it.
    const Pair end = m_pairs.back();
    m_pairs = std::vector<Pair>(m_pairs.begin() + static_cast<std::ptrdiff_t>(first),
                                m_pairs.begin() + static_cast<std::ptrdiff_t>(last));
    m_pairs.push_back(end);
}

} // namespace kelto::drawkit::test
