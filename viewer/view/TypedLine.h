#pragma once
#include <QString>

#include <optional>

// The characters typed into the view since the last finished line. A line
// ends at a carriage return or line feed, and at a blank or tab unless a
// double quote is open or round brackets are unbalanced (an unmatched ")"
// counts too). A line typed in double quotes ends at its closing quote and
// is the text between the quotes.
class TypedLine {
public:
    // Adds one character; the finished line when it ended the line.
    std::optional<QString> type(QChar character);
    // Removes the last character; quoting and bracket depth follow.
    void backspace();
    void clear();

    const QString& text() const { return m_text; }
    bool quoting() const { return m_quoting; }
    int bracketDepth() const { return m_depth; }

private:
    void add(QChar character);
    QString finish(const QString& line);

    QString m_text;
    bool m_quoting = false;
    int m_depth = 0;
};
