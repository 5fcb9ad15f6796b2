#pragma once
#include <cstdint>
#include <string>

namespace kelto::acad {
class Database;
}

// The layout space that holds a drawing's title block and detail table:
// its block record's name and the handle of its layout, as the last
// base-information block read ("MW_BASEINFO") gave them. Process-wide, for
// every drawing alike, until another base-information block is read; a
// drawing without one leaves them as they were.
class MapSheetSpace {
public:
    static constexpr char kInitialName[] = "*Model_Space";

    static MapSheetSpace& instance();

    // Reads the non-constant attribute definitions "MAPSHEET_SPACE" and the
    // two handle words of the base-information block of `working`.
    void readFrameBlockDefinitions(const kelto::acad::Database& working);
    // The space's name: the block record of `working` whose layout has the
    // stored handle, when one has (and that name is kept from then on);
    // otherwise the stored name.
    std::string mapSheetSpaceName(const kelto::acad::Database& working);

private:
    MapSheetSpace() = default;

    std::string m_name = kInitialName;
    std::uint32_t m_handleLow = 0;
    std::uint32_t m_handleHigh = 0;
};
