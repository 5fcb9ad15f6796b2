#pragma once
#include "platform/drawkit/db/EntityFactory.h"
#include "platform/drawkit/db/ObjectId.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace kelto::drawkit {
class Database;
}

// What the markup commands write into a drawing: entities with the
// drawing's current layer, colour and line type, multiline texts whose
// contents are plain text, their text styles and true colours.
namespace MarkupDrawing {

// The drawing's current layer ($CLAYER), colour ($CECOLOR) and line type
// ($CELTYPE), as a new entity takes them.
kelto::drawkit::EntityFactory::Look defaultLook(const kelto::drawkit::Database& drawing);

// The scale factor of the drawing's current annotation scale (the named
// scale CANNOSCALE of its variable dictionary, looked up in its scale list:
// paper units per drawing unit); 1 when the drawing names none or a
// factor too small to divide by.
double annotationScale(const kelto::drawkit::Database& drawing);

// The font of a note, as its dialog describes it.
struct NoteFont {
    int height = -10;  // negative: the characters' height
    int width = 0;
    int weight = 400;  // 700 is bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = 134;         // GB2312, the face's own script
    int pitchAndFamily = 50;   // variable pitch, modern family
    QString face = QStringLiteral("宋体");
};

// A leader from its arrow's tip to its end, without annotation, in the
// drawing's current dimension style.
kelto::drawkit::EntityFactory::Pairs leader(const kelto::drawkit::Database& drawing,
                                            const kelto::drawkit::EntityFactory::Look& look,
                                            const kelto::drawkit::Point3& tip, const kelto::drawkit::Point3& end);
// Makes the note the leader's annotation.
void attachNote(kelto::drawkit::Database& drawing, kelto::drawkit::ObjectId leader, kelto::drawkit::ObjectId note);

// The text style named after the font's face, added with this height, the
// face as font file and as TrueType face (bold, italic, pitch and family;
// character set 0) when the drawing has no style of that name. Its name.
std::string noteTextStyle(kelto::drawkit::Database& drawing, const NoteFont& font, double height);

// Gives a note the text and the font: its style (created with
// `styleHeight` when missing), its height and width divided by `scale`, and
// top-left attachment.
void writeNote(kelto::drawkit::Database& drawing, kelto::drawkit::ObjectId note, const QString& text,
               const NoteFont& font, double styleHeight, double scale);

// Plain text (lines separated by "\n") as multiline text contents: line
// breaks become paragraph codes, and backslashes and braces are escaped, so
// that what the user typed is what the note shows.
std::string mtextContents(const QString& plain);
// Gives a multiline text new contents.
void setMtextContents(kelto::drawkit::Database& drawing, kelto::drawkit::ObjectId mtext, const QString& plain);
// The text a multiline text shows, paragraphs separated by "\n".
QString mtextPlainText(const kelto::drawkit::Database& drawing, kelto::drawkit::ObjectId mtext);

// Inserts a vertex (straight segment, default widths) into a lightweight
// polyline before vertex `index`, or at its end when it has fewer.
void insertPolylineVertex(kelto::drawkit::Database& drawing, kelto::drawkit::ObjectId polyline, std::size_t index,
                          double x, double y);
// The vertices of a lightweight polyline.
std::vector<kelto::drawkit::Point3> polylineVertices(const kelto::drawkit::Database& drawing,
                                                     kelto::drawkit::ObjectId polyline);

// An entity's colour as a true colour (0xRRGGBB).
void setTrueColor(kelto::drawkit::Database& drawing, kelto::drawkit::ObjectId entity, std::uint32_t rgb);
// A leader's dimension line colour override, as a true colour.
void setLeaderLineColor(kelto::drawkit::Database& drawing, kelto::drawkit::ObjectId leader, std::uint32_t rgb);

} // namespace MarkupDrawing
