#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelto::drawkit::test {

// A DXF text as its group pairs, for tests that damage a good drawing: find
// objects and pairs, change or remove them, and give the text back with
// every untouched line as it was.
class DxfPairs {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    explicit DxfPairs(const std::string& text);
    std::string text() const;

    // Index of the first pair (code, value) at or after `from`; npos when none.
    std::size_t find(int code, std::string_view value, std::size_t from = 0) const;
    // Index of the type pair of the first object of `type` at or after `from`
    // that holds the pair (2, name); npos when none.
    std::size_t findObject(std::string_view type, std::string_view name, std::size_t from = 0) const;
    std::size_t findSection(std::string_view name) const;
    // Index of the type pair of the object after the one starting at `index`.
    std::size_t nextObject(std::size_t index) const;

    void setValue(std::size_t index, std::string value);
    // Gives every pair whose value is `from` the value `to`.
    void replaceValues(std::string_view from, const std::string& to);
    void erase(std::size_t first, std::size_t last);  // pairs [first, last)
    // Keeps only the pairs [first, last) and the end marker.
    void keepOnly(std::size_t first, std::size_t last);

private:
    struct Pair {
        std::string codeLine;
        int code;
        std::string value;
    };
    std::vector<Pair> m_pairs;
};

} // namespace kelto::drawkit::test
