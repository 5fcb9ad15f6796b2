#pragma once
#include <QString>
#include <QStringList>

// A cell of a title block as the base-info block describes it, relative to
// the title block's start position.
struct TitleBlockRect {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double h = 0.0;
    double w = 0.0;
};

// The small text formats of title blocks.
namespace TitleBlockText {

// Pieces between `delimiter`s, empty runs included; none for an empty text.
int splitString(const QString& text, QChar delimiter, QStringList& pieces);

// The number between the first "{" and the first "}" of a tag such as
// 设计{3}; 0 when there is none.
double readBraceNumber(const QString& text);

// "x:12.5,y:3,z:0,w:20,h:8": valid with at least five pieces; a coordinate no
// piece gives stays 0.
bool parseTitleBlockRect(const QString& text, TitleBlockRect& rect);

// The leading decimal number of `text` (blanks, sign, digits, point,
// exponent; the rest ignored); 0 when there is none.
double leadingNumber(const QString& text);

} // namespace TitleBlockText
