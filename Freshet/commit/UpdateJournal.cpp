/*
 * Turns an UpdateJournal into text and back. text writes the header, the state and then one tagged
 * line per place, folder and entry; parse accepts that form and gives up on the whole text at the
 * first line it cannot use, because a rollback from half a journal would leave files unrestored.
 * The tags are shared by both, so a change to one alters what both write and read.
 */
#include "Freshet/commit/UpdateJournal.h"

namespace {

const QString header = QStringLiteral("kelto-update-journal 1");
const QString committing = QStringLiteral("state committing");
const QString committed = QStringLiteral("state committed");
const QString placeTag = QStringLiteral("place ");
const QString folderTag = QStringLiteral("folder ");
const QString entryTag = QStringLiteral("entry ");

// "/opt/a" and "{root}/bin/a.dll" pass; "bin/a.dll" and "{root}x/a" do not. Characters below 0x20
// are refused because they include the tab and line break that separate fields and lines.
bool usablePath(const QString& path)
{
    if (!path.startsWith(QLatin1Char('/')) && !path.startsWith(UpdateJournal::kRootAnchor + QLatin1Char('/'))
        && !path.startsWith(UpdateJournal::kWorkAnchor + QLatin1Char('/')))
        return false;
    for (const QChar c : path) {
        if (c.unicode() < 0x20)
            return false;
    }
    return true;
}

std::optional<UpdateJournal::Entry> parseEntry(const QString& line)
{
    // "entry 1", a tab and three tab-separated paths give exactly four fields; an extra or missing
    // tab changes the count.
    const QStringList fields = line.mid(entryTag.size()).split(QLatin1Char('\t'));
    if (fields.size() != 4 || (fields.at(0) != QLatin1String("0") && fields.at(0) != QLatin1String("1")))
        return std::nullopt;
    // The flag comes first in the line but last in the struct.
    UpdateJournal::Entry entry{fields.at(1), fields.at(2), fields.at(3), fields.at(0) == QLatin1String("1")};
    if (!usablePath(entry.target) || !usablePath(entry.staged) || !usablePath(entry.backup))
        return std::nullopt;
    return entry;
}

} // namespace

const QString UpdateJournal::kRootAnchor = QStringLiteral("{root}");
const QString UpdateJournal::kWorkAnchor = QStringLiteral("{work}");

std::string UpdateJournal::text() const
{
    QString text = header + QLatin1Char('\n') + (state == State::Committing ? committing : committed) + QLatin1Char('\n');
    for (const QString& place : places)
        text += placeTag + place + QLatin1Char('\n');
    for (const QString& folder : folders)
        text += folderTag + folder + QLatin1Char('\n');
    for (const Entry& entry : entries)
        text += entryTag + (entry.existed ? QLatin1Char('1') : QLatin1Char('0')) + QLatin1Char('\t') + entry.target
                + QLatin1Char('\t') + entry.staged + QLatin1Char('\t') + entry.backup + QLatin1Char('\n');
    return text.toStdString();
}

std::optional<UpdateJournal> UpdateJournal::parse(const std::string& text)
{
    // The shortest journal, header and state each with a line break, splits into three parts, the
    // last one empty. A text cut off within a line has no such empty part.
    QStringList lines = QString::fromStdString(text).split(QLatin1Char('\n'));
    // A whole journal ends with a line break.
    if (lines.size() < 3 || !lines.last().isEmpty() || lines.at(0) != header)
        return std::nullopt;
    lines.removeLast();
    UpdateJournal journal;
    if (lines.at(1) == committed)
        journal.state = State::Committed;
    else if (lines.at(1) != committing)
        return std::nullopt;
    // Tagged lines may come in any order. A place or folder with an unusable path falls through to
    // the entry test and fails there.
    for (int at = 2; at < lines.size(); ++at) {
        const QString& line = lines.at(at);
        if (line.startsWith(placeTag) && usablePath(line.mid(placeTag.size()))) {
            journal.places << line.mid(placeTag.size());
            continue;
        }
        if (line.startsWith(folderTag) && usablePath(line.mid(folderTag.size()))) {
            journal.folders << line.mid(folderTag.size());
            continue;
        }
        if (!line.startsWith(entryTag))
            return std::nullopt;
        const auto entry = parseEntry(line);
        if (!entry)
            return std::nullopt;
        journal.entries.push_back(*entry);
    }
    return journal;
}
