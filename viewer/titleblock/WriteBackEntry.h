#pragma once
#include <QString>

// One line of the write-back section, "tag=value": the tag is the text
// before the first "=" (after any "=" leading the line), the value all that
// follows that "=", with each "\u003d" turned into "=" (the writer's spelling
// of an "=" it wants kept). A line without "=" is a tag with an empty value.
struct WriteBackEntry {
    QString tag;
    QString value;

    static WriteBackEntry fromLine(const QString& line);
};
