/*
 * Turns the argument vector into a mode and that mode's parameters. Dispatch unwraps quotes, reads
 * the business flag and hands the tokens to one of three parsers, which fill the public fields;
 * viewerOptions then copies them for the viewer. The mode is set last, after its arguments are
 * accepted, so after a refusal it keeps its former value although some fields may already be
 * filled.
 */
#include "viewer/app/DWGCommandMgr.h"

#include "shared/modal/ModalBox.h"

#include <algorithm>

namespace {

const QChar quote = QLatin1Char('"');

// The argument without one pair of quotes wrapping it whole; false when it
// holds any other quote.
bool unwrapped(QString& argument)
{
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (argument.size() >= 2 && argument.startsWith(quote) && argument.endsWith(quote))
        argument = argument.mid(1, argument.size() - 2);
    return !argument.contains(quote);
}

// A flag's value: 0 for an empty text or exactly "0", else 1.
std::int32_t flagOf(const QString& value)
{
    // The comparison is exact, so "00" and "no" both give 1.
    return value.isEmpty() || value == QLatin1String("0") ? 0 : 1;
}

// The leading decimal number of a text (blanks, a sign, digits), 0 when none.
std::int32_t leadingNumber(const QString& text)
{
    int at = 0;
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    const int start = at;
    if (at < text.size() && (text.at(at) == QLatin1Char('+') || text.at(at) == QLatin1Char('-')))
        ++at;
    // At most eleven characters are taken, sign included, so the conversion fits 64 bits and the
    // clamp below does the cutting: "99999999999" becomes INT32_MAX. A sign without digits fails
    // to convert and gives 0.
    while (at < text.size() && text.at(at) >= QLatin1Char('0') && text.at(at) <= QLatin1Char('9') && at - start < 11)
        ++at;
    bool ok = false;
    const qlonglong number = text.mid(start, at - start).toLongLong(&ok);
    return ok ? std::int32_t(std::clamp<qlonglong>(number, INT32_MIN, INT32_MAX)) : 0;
}

} // namespace

DWGCommandMgr::DWGCommandMgr()
{
    InitOptionTable();
}

void DWGCommandMgr::InitOptionTable()
{
    // The names are stored in upper case because IsOption raises its text to upper case before the
    // lookup.
    for (const char* name : {"-PAPER", "-MARKUPFILE", "-NODE", "-PERSON", "-DATE", "-ENABLEEDIT", "-ENABLEMARKUP",
                             "-MODE", "-ENABLEPRINT", "-PRINTCOUNT", "-PAGESIZE", "-SIGNCFG"})
        m_options.emplace(QLatin1String(name), QLatin1String(name));
}

bool DWGCommandMgr::IsOption(const QString& text) const
{
    return !text.isEmpty() && m_options.count(text.toUpper()) > 0;
}

void DWGCommandMgr::showInvalidParameters()
{
    ModalBox::show(nullptr, QStringLiteral("Error"), QStringLiteral("Invalid parameters"), QMessageBox::Ok,
                   QMessageBox::Critical);
}

bool DWGCommandMgr::Dispatch(const QStringList& given)
{
    QStringList tokens = given;
    // Starts after the program path, which keeps its quotes if it has them.
    for (int index = 1; index < tokens.size(); ++index) {
        if (!unwrapped(tokens[index])) {
            showInvalidParameters();
            return false;
        }
    }
    // The program, the flag and at least one argument; the back and write-back parsers ask for
    // more themselves.
    if (tokens.size() < 3) {
        showInvalidParameters();
        return false;
    }
    const QString flag = tokens.at(1);
    if (flag.compare(QLatin1String("flag_front"), Qt::CaseInsensitive) == 0) {
        ParseFrontOptions(tokens);
        // Without a drawing the front mode would show nothing and leave its
        // result beside an empty name.
        if (PAPER.isEmpty()) {
            showInvalidParameters();
            return false;
        }
        m_mode = Front;
        return true;
    }
    if (flag.compare(QLatin1String("flag_back"), Qt::CaseInsensitive) == 0) {
        if (!ParseBackArgs(tokens))
            return false;
        m_mode = Back;
        return true;
    }
    if (flag.compare(QLatin1String("flag_writedata"), Qt::CaseInsensitive) == 0) {
        if (!ParseWriteDataArgs(tokens))
            return false;
        m_mode = WriteData;
        return true;
    }
    ModalBox::show(nullptr, QStringLiteral("Error"), QStringLiteral("Invalid business flag!"), QMessageBox::Ok,
                   QMessageBox::Critical);
    return false;
}

// Stores one option and sets `skip` to 1 when the caller should step over the value as well. The
// last three options leave it at 0; the value is then looked at as a name in the next pass and
// ignored there, because the caller has already checked that it is not an option.
void DWGCommandMgr::assignOption(const QString& name, const QString& value, int& skip)
{
    const QString option = name.toUpper();
    QString* const texts[] = {&PAPER, &MARKUPFILE, &NODE, &PERSON, &DATE};
    const char* const textNames[] = {"-PAPER", "-MARKUPFILE", "-NODE", "-PERSON", "-DATE"};
    for (int index = 0; index < 5; ++index) {
        if (option == QLatin1String(textNames[index])) {
            *texts[index] = value;
            skip = 1;
            return;
        }
    }
    std::int32_t* const flags[] = {&ENABLEEDIT, &ENABLEMARKUP, &MODE, &ENABLEPRINT};
    const char* const flagNames[] = {"-ENABLEEDIT", "-ENABLEMARKUP", "-MODE", "-ENABLEPRINT"};
    for (int index = 0; index < 4; ++index) {
        if (option == QLatin1String(flagNames[index])) {
            *flags[index] = flagOf(value);
            skip = 1;
            return;
        }
    }
    if (option == QLatin1String("-PRINTCOUNT")) {
        // "abc" and "-5" both become 1; 5000 becomes 999 with the capped mark set, while exactly
        // 999 is not marked.
        const std::int32_t asked = std::max(1, leadingNumber(value));
        printCountCapped = asked > kMaxPrintCount;
        PRINTCOUNT = std::min(asked, kMaxPrintCount);
    } else if (option == QLatin1String("-PAGESIZE")) {
        // The last dash splits the value, so the page name may hold dashes itself:
        // "ISO-A3-Landscape" gives "ISO-A3" and "Landscape". With no dash or an empty half, the
        // three page fields stay as they were.
        const int dash = value.lastIndexOf(QLatin1Char('-'));
        const QString page = dash < 0 ? QString() : value.left(dash).trimmed();
        const QString turn = dash < 0 ? QString() : value.mid(dash + 1).trimmed();
        if (!page.isEmpty() && !turn.isEmpty()) {
            pageName = page;
            orientation = turn;
            pageSizeGiven = true;
        }
    } else if (option == QLatin1String("-SIGNCFG")) {
        SIGNCFG = value;
    }
}

void DWGCommandMgr::ParseFrontOptions(const QStringList& tokens)
{
    QString value;
    // `next` stays one place after `name`. For "flag_front -PAPER a.dwg -MODE 1" the first pass
    // sees an option as the value and moves on, the second stores a.dwg and skips over it, and the
    // third stores the mode.
    for (int name = 1, next = 2; name < tokens.size(); ++name, ++next) {
        // An option in the last place takes the value of the pass before.
        if (next < tokens.size())
            value = tokens.at(next);
        // An option directly followed by another option is passed over and keeps its default, so a
        // value can't be spelled like an option name.
        if (IsOption(value) || !IsOption(tokens.at(name)))
            continue;
        int skip = 0;
        assignOption(tokens.at(name), value, skip);
        name += skip;
        next += skip;
    }
}

bool DWGCommandMgr::ParseBackArgs(const QStringList& tokens)
{
    // Six tokens mean a sign configuration without a date; from seven on the date comes first and
    // later tokens are ignored.
    if (tokens.size() >= 5) {
        PAPER = tokens.at(2);
        NODE = tokens.at(3);
        PERSON = tokens.at(4);
        if (tokens.size() == 6) {
            SIGNCFG = tokens.at(5);
        } else if (tokens.size() >= 7) {
            DATE = tokens.at(5);
            SIGNCFG = tokens.at(6);
        }
        // An argument can be present and still empty, so the count alone is not enough.
        if (!PAPER.isEmpty() && !NODE.isEmpty() && !PERSON.isEmpty())
            return true;
    }
    showInvalidParameters();
    return false;
}

bool DWGCommandMgr::ParseWriteDataArgs(const QStringList& tokens)
{
    if (tokens.size() >= 4) {
        writeDrawing = tokens.at(2);
        writeIni = tokens.at(3);
        // Tokens after the ini path are ignored; an empty path is refused like a missing one.
        if (!writeDrawing.isEmpty() && !writeIni.isEmpty())
            return true;
    }
    showInvalidParameters();
    return false;
}

// The write-back paths are not part of the options; they are read from writeDrawing and writeIni.
ViewerOptions DWGCommandMgr::viewerOptions() const
{
    ViewerOptions options;
    options.paper = PAPER;
    options.signConfig = SIGNCFG;
    options.markupFile = MARKUPFILE;
    options.node = NODE;
    options.person = PERSON;
    options.date = DATE;
    options.enableEdit = ENABLEEDIT;
    options.enableMarkup = ENABLEMARKUP;
    options.mode = MODE;
    options.enablePrint = ENABLEPRINT;
    // 0 stands for a count never given; a print run makes at least one copy.
    options.printCount = std::max(1, PRINTCOUNT);
    options.printCountCapped = printCountCapped;
    options.pageSizeGiven = pageSizeGiven;
    options.pageName = pageName;
    options.orientation = orientation;
    return options;
}
