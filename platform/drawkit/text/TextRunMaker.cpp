/*
 * Breaks a text entity into runs that hold characters, fonts, scales and a frame, ready to be
 * measured or drawn. Single-line entities give one run placed by TextPlacement; multiline ones are
 * parsed and laid out, and each piece of each line becomes a run. Once the runs exist, the ink of
 * big-font substitutes is added to them in one pass. The text metrics may be null throughout:
 * widths are then estimated and the ink ranges stay zero.
 */
#include "platform/drawkit/text/TextRunMaker.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/geometry/Angles.h"
#include "platform/drawkit/text/MtextLayout.h"
#include "platform/drawkit/text/TextPlacement.h"

#include <algorithm>
#include <cmath>

namespace kelto::drawkit {

namespace {

// A frame in the text's plane: the run's origin at `start`, then mirrored
// as asked, turned by `degrees` and moved to `at`.
Placement turned(double degrees, const Point3& start, bool mirrorX, bool mirrorY, const Point3& at)
{
    const double c = std::cos(degrees * kPi / 180.0);
    const double s = std::sin(degrees * kPi / 180.0);
    const double sx = mirrorX ? -1.0 : 1.0;
    const double sy = mirrorY ? -1.0 : 1.0;
    Placement frame;
    frame.xAxis = Point3{c, s, 0} * sx;
    frame.yAxis = Point3{-s, c, 0} * sy;
    // The start offset goes through the same mirroring and turning as the axes, so the run keeps
    // its place within the mirrored text. A start of (2, 0) mirrored in x and turned by 90 degrees
    // lands at (0, -2) from `at`.
    frame.origin = Point3{at.x + sx * start.x * c - sy * start.y * s, at.y + sx * start.x * s + sy * start.y * c, at.z};
    return frame;
}

// NaN fails the comparison and infinity fails the second test, so neither reaches the layout.
bool isPositive(double height)
{
    return height > 0.0 && std::isfinite(height);
}

} // namespace

std::vector<double> TextRun::rules() const
{
    std::vector<double> at;
    for (const auto& [on, share] :
         {std::pair{format.underline, kUnderline}, {format.overline, kOverline}, {format.strike, kStrike}}) {
        if (on)
            at.push_back(share * boxHeight);
    }
    return at;
}

void TextRun::addBoundsTo(Extents& box) const
{
    // Ink and rules can only enlarge the box. With a box height of 10, an underline lowers the
    // bottom to -2 and an overline raises the top to 12.
    double bottom = std::min(0.0, inkBottom);
    double top = std::max(boxHeight, inkTop);
    for (double rule : rules()) {
        bottom = std::min(bottom, rule);
        top = std::max(top, rule);
    }
    // All four corners are mapped, because in a turned or mirrored frame any of them may be the
    // outermost.
    for (const double x : {0.0, width}) {
        for (const double y : {bottom, top})
            box.add(frame.map({x, y, 0}));
    }
}

TextRunMaker::TextRunMaker(const Database& database, TextMetrics* metrics) : m_database(database), m_metrics(metrics)
{
}

bool TextRunMaker::makes(std::string_view type)
{
    return type == "TEXT" || type == "ATTRIB" || type == "ATTDEF" || type == "MTEXT";
}

std::vector<TextRun> TextRunMaker::of(const DbObject& entity, bool insideReference) const
{
    std::vector<TextRun> runs;
    if (entity.isType("MTEXT"))
        multiline(entity, runs);
    else if (makes(entity.type()))
        singleLine(entity, insideReference, runs);
    if (m_metrics) {
        for (TextRun& run : runs) {
            const TextMetrics::InkRange ink = m_metrics->substituteInk(run.characters, run.fonts, run.height);
            // The ink is measured at the unscaled text height, while the box height already
            // includes the vertical scale; multiplying here brings both to the same units.
            run.inkBottom = ink.bottom * run.yScale;
            run.inkTop = ink.top * run.yScale;
        }
    }
    return runs;
}

TextMetrics::FontSet TextRunMaker::fontsOf(const DbObject& entity) const
{
    // An entity that names no style takes the fonts of "Standard".
    const std::string style = m_database.decodeText(entity.value(7));
    return TextMetrics::styleFonts(m_database, style.empty() ? "Standard" : style);
}

double TextRunMaker::measuredWidth(std::string_view text, const TextMetrics::FontSet& fonts, double height,
                                   double widthFactor) const
{
    if (m_metrics)
        return m_metrics->textWidth(text, fonts, height, widthFactor);
    std::size_t characters = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped, so a two-byte letter
    // counts once. Ten characters of height 2 at width factor 1 are estimated as 14 wide.
    for (unsigned char c : text)
        characters += (c & 0xC0) != 0x80 ? 1 : 0;
    return static_cast<double>(characters) * height * TextMetrics::kEstimatedCharacterShare * widthFactor;
}

void TextRunMaker::singleLine(const DbObject& entity, bool insideReference, std::vector<TextRun>& runs) const
{
    const double height = entity.real(40, "AcDbText").value_or(0.0);
    if (!isPositive(height))
        return;
    const std::string shown = m_database.decodeText(GeometryWalker::shownText(entity, insideReference));
    TextRun run;
    run.fonts = fontsOf(entity);
    run.height = height;
    // The placement needs a width that already includes the width factor, since it compares that
    // width with the distance between the alignment points.
    const TextPlacement placement =
        TextPlacement::of(entity, measuredWidth(shown, run.fonts, height, entity.real(41, "AcDbText").value_or(1.0)));
    run.characters = TextMetrics::shownCharacters(shown);
    // Glyphs are laid out at factor 1, so both horizontal scales belong here: a width factor of
    // 0.8 in a text fitted by 2 gives 1.6. The run's width below already includes them.
    run.xScale = placement.widthFactor * placement.scaleX;
    run.yScale = placement.scaleY;
    run.oblique = placement.oblique;
    run.width = placement.width;
    run.boxHeight = placement.height;
    // The placement is worked out flat in the text's plane; the origin's z is left out there and
    // handed to the object axes together with the normal.
    run.frame = turned(placement.rotation, {placement.left, placement.bottom, 0}, placement.backward,
                       placement.upsideDown, {placement.origin.x, placement.origin.y, 0})
                    .then(GeometryWalker::objectAxes(placement.normal, placement.origin.z));
    runs.push_back(std::move(run));
}

void TextRunMaker::multiline(const DbObject& entity, std::vector<TextRun>& runs) const
{
    const double height = entity.real(40).value_or(0.0);
    if (!isPositive(height))
        return;
    const TextMetrics::FontSet styleFonts = fontsOf(entity);
    MtextLayout layout(m_metrics, styleFonts, height);
    const MtextContent content = MtextContent::parse(MtextContent::entityText(m_database, entity));
    const MtextLayout::Result result = layout.lay(content, entity.real(41).value_or(0.0), entity.real(44).value_or(1.0));
    const int attachment = MtextLayout::attachmentOf(entity);
    const double rotation = MtextLayout::rotationOf(entity);
    const Point3 position = entity.point(10).value_or(Point3{});
    // The attachment shifts the whole block vertically by its total height, but shifts each line
    // sideways by that line's own width.
    const double top = MtextLayout::top(attachment, result.height);
    for (const MtextLayout::Line& line : result.lines) {
        const double start = MtextLayout::lineStart(attachment, line.width);
        for (const MtextLayout::Piece& piece : line.pieces) {
            TextRun& run = runs.emplace_back();
            run.format = content.formats()[piece.format];
            run.characters = piece.text;
            // Replaced only after the layout is done, so the lines are broken with the
            // non-breaking spaces still in the text.
            std::replace(run.characters.begin(), run.characters.end(), U'\u00A0', U' ');
            run.fonts = layout.fontsOf(run.format);
            run.height = piece.height;
            run.xScale = run.format.widthFactor;
            run.oblique = run.format.oblique;
            run.width = piece.width;
            run.boxHeight = piece.height;
            // The piece's offset is relative to its line and the baseline to the block, so both
            // are added to the attachment shifts before turning about the insertion point.
            run.frame = turned(rotation, {start + piece.x, top + line.baseline, 0}, false, false, position);
        }
    }
}

} // namespace kelto::drawkit
