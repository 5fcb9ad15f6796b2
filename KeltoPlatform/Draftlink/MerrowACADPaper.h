#pragma once
#include "platform/acad/Geometry.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelto::acad {
class Attribute;
class Database;
}

// The paper data of one open drawing: the title-block and detail-table
// names the client listed in the last request 104 served for it (its
// candidates), the scale of its title block, and the width factors that fit
// attribute texts into their cells.
class MerrowACADPaper {
public:
    // (title, detail) block names, in the client's order.
    using Candidates = std::vector<std::pair<std::string, std::string>>;

    static constexpr double kTitleWidthFactor = 0.63;
    static constexpr double kRowWidthFactor = 0.63;

    void setCandidates(Candidates candidates) { m_candidates = std::move(candidates); }
    const Candidates& candidates() const { return m_candidates; }

    // The first candidate title (detail) whose block is defined in the drawing.
    std::optional<std::string> findTitle(const kelto::acad::Database& database) const;
    std::optional<std::string> findDetail(const kelto::acad::Database& database) const;
    // Both names of the first candidate whose title and detail are defined.
    std::optional<std::pair<std::string, std::string>> findTitleAndDetail(const kelto::acad::Database& database) const;

    // Takes the scale of the title block's reference in the working drawing
    // (the default title block when no candidate is defined); false when
    // there is none.
    bool locateTitleBlock(const kelto::acad::Database& working);
    const kelto::acad::Point& titleBlockScale() const { return m_titleBlockScale; }

    // How wide a title-block text may be: n times its height for a tag
    // "NAME{n}", otherwise its field length.
    static double widthLimit(const std::string& tag, double height, int fieldLength);
    // Sets the value and narrows the text to its limit (widthLimit).
    void fitAttributeText(kelto::acad::Attribute& text, const std::string& value, const std::string& tag) const;
    // Sets the value, starts from the title width factor and narrows the
    // text when it is wider than `limit` times the title block's x scale; a
    // limit of 0 keeps the factor.
    void fitTextWidth(kelto::acad::Attribute& text, const std::string& value, double limit) const;
    // Sets the value and narrows a detail-table text to its cell of
    // `fieldLength` less the row margin (a factor of 0 stands for the title
    // width factor).
    void fitRowText(kelto::acad::Attribute& text, const std::string& value, double fieldLength, double widthFactor);

private:
    Candidates m_candidates;
    kelto::acad::Point m_titleBlockScale{1.0, 1.0, 1.0};
    double m_rowMargin = 1.0;
};
