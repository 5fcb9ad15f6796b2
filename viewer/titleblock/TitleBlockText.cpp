/*
 * Turns short title-block texts into pieces and numbers, keeping no state between calls. The brace
 * and rectangle parsers cut out the part they want and hand it to leadingNumber, so a part without
 * a number reads as 0 rather than failing the call.
 */
#include "viewer/titleblock/TitleBlockText.h"

#include <QRegularExpression>

namespace TitleBlockText {

int splitString(const QString& text, QChar delimiter, QStringList& pieces)
{
    pieces.clear();
    if (text.isEmpty())
        return 0;
    pieces = text.split(delimiter);
    return pieces.size();
}

double readBraceNumber(const QString& text)
{
    const int open = text.indexOf('{');
    const int close = text.indexOf('}');
    if (open <= 0 || close <= open)
        return 0.0;
    return leadingNumber(text.mid(open + 1, close - open - 1));
}

bool parseTitleBlockRect(const QString& text, TitleBlockRect& rect)
{
    QStringList pieces;
    // Pieces are counted before any is understood, so "a,b,c,d,e" passes and leaves rect as it
    // came.
    if (splitString(text, ',', pieces) < 5)
        return false;
    struct Marker {
        const char* text;
        double TitleBlockRect::*value;
    };
    static const Marker markers[] = {{"x:", &TitleBlockRect::x}, {"y:", &TitleBlockRect::y},
                                     {"z:", &TitleBlockRect::z}, {"w:", &TitleBlockRect::w},
                                     {"h:", &TitleBlockRect::h}};
    for (const QString& piece : pieces) {
        for (const Marker& marker : markers) {
            const QString name = QLatin1String(marker.text);
            if (piece.contains(name)) {
                // With the marker removed, "w:20" leaves "20". Order is free, and a later piece
                // with the same marker overwrites.
                rect.*marker.value = leadingNumber(QString(piece).remove(name));
                break;
            }
        }
    }
    return true;
}

double leadingNumber(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

} // namespace TitleBlockText
