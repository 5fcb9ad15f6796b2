// The document's command runs and the user input and output of its commands.
#include "viewer/view/CLookwellDoc.h"

#include "platform/drawkit/command/CommandContext.h"
#include "platform/drawkit/command/CommandStack.h"
#include "platform/drawkit/command/MacroInput.h"
#include "platform/drawkit/command/SelectionSet.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/KitError.h"
#include "platform/drawkit/db/ValueText.h"
#include "platform/drawkit/widgets/CommandConsole.h"
#include "shared/modal/ModalBox.h"
#include "viewer/view/CLookwellView.h"
#include "viewer/view/CmdReactor.h"

#include <QGuiApplication>

using kelto::drawkit::CommandContext;
using kelto::drawkit::CommandStack;
using kelto::drawkit::KitError;
using kelto::drawkit::KitErrorCode;
using kelto::drawkit::SelectionSet;

namespace {

// Counts a command run for as long as it lasts.
class RunningCommand {
public:
    // A count rather than a flag, because a command may run another one; the destructor lowers it
    // on an exception too.
    explicit RunningCommand(int& count) : m_count(count) { ++m_count; }
    ~RunningCommand() { --m_count; }
    RunningCommand(const RunningCommand&) = delete;
    RunningCommand& operator=(const RunningCommand&) = delete;

private:
    int& m_count;
};

} // namespace

void CLookwellDoc::setView(CLookwellView* view)
{
    m_view = view;
}

CLookwellView* CLookwellDoc::view() const
{
    // The QPointer turns null by itself when the view is destroyed, so callers must expect null.
    return m_view;
}

kelto::drawkit::CommandContext& CLookwellDoc::cmdCtx()
{
    // Built on first use with the drawing of that moment, null if there is none. Changing the
    // drawing resets it, and whatever was stored in it, such as the working selection, goes too.
    if (!m_context)
        m_context = std::make_unique<CommandContext>(m_database.get(), *this);
    return *m_context;
}

std::shared_ptr<SelectionSet> CLookwellDoc::workingSelectionSet()
{
    CommandContext& context = cmdCtx();
    // The shared pointer is handed out, so all callers work on the same set and see each other's
    // changes.
    if (auto* kept = context.data<std::shared_ptr<SelectionSet>>(kWorkingSelectionSetKey))
        return *kept;
    auto selection = std::make_shared<SelectionSet>();
    context.setData(kWorkingSelectionSetKey, selection);
    return selection;
}

bool CLookwellDoc::picksFirst() const
{
    // A drawing without the variable counts as "1"; just an exact "0" turns picking first off.
    // Without a drawing the answer is false.
    return m_database && m_database->headerValue("$PICKFIRST", 70).value_or("1") != "0";
}

void CLookwellDoc::OnDeleteKey()
{
    if (picksFirst() && workingSelectionSet()->size() > 0)
        ExecuteCommand(QStringLiteral("ForceErase"), true);
}

void CLookwellDoc::runWord(const std::string& word)
{
    // Stored before the run, so a command that fails or is cancelled can still be repeated by an
    // empty word.
    m_lastCommand = kelto::drawkit::ValueText::upper(word);
    CommandStack::global().execute(m_lastCommand, cmdCtx());
}

void CLookwellDoc::ExecuteCommand(const QString& command, bool echo)
{
    // The counter is lowered inside runCommand, so it is back to 0 here after an outermost run. A
    // nested run still finds it above 0 and does not tell the view.
    runCommand(command, echo);
    // Told once the command has ended, so that what follows the command
    // states (the toolbar, a host waiting for the end) sees it idle.
    if (m_view && !commandRunning())
        m_view->commandEnded();
}

// Runs one word directly or a text with blanks as a macro, then passes on what the reactor
// noticed. Exceptions end here, so the steps after the catch blocks also run for a failed command.
void CLookwellDoc::runCommand(const QString& command, bool echo)
{
    CommandContext& context = cmdCtx();
    const RunningCommand running(m_runningCommands);
    CmdReactor reactor(context, [this](std::string_view name) -> kelto::drawkit::Command* {
        return m_view ? m_view->findEditorCommand(name) : nullptr;
    });
    if (picksFirst())
        context.setPickfirst(workingSelectionSet());
    const std::string text = command.toStdString();
    const std::string word = text.substr(0, text.find_first_of(" \t\r\n"));
    try {
        // A trailing blank is enough to make a macro: "PageSetup " differs from its first word
        // "PageSetup". Only the single-word path echoes the command.
        if (word == text) {
            if (echo)
                putString("Command: " + word);
            runWord(word);
        } else {
            m_macro = std::make_unique<kelto::drawkit::MacroInput>(text, *this);
            // For "zoom 1x " the loop takes "zoom" as the command, and the command's own prompt
            // then takes "1x" through input(). The pointer is tested each time because a nested
            // run resets m_macro when it ends.
            while (m_macro && m_macro->hasInput()) {
                const std::string next = m_macro->getString("Command:");
                runWord(next.empty() ? m_lastCommand : next);
            }
        }
    } catch (const KitError& error) {
        // A cancel or an empty input is the user's choice, so it ends the run without a message.
        if (error.code() != KitErrorCode::Cancelled && error.code() != KitErrorCode::EmptyInput) {
            if (!m_consoleMode)
                ModalBox::show(nullptr, QStringLiteral("Command: %1").arg(command),
                               QString::fromStdString(error.description()), QMessageBox::Ok, QMessageBox::Critical);
            putString(error.description());
        }
    } catch (const std::exception& error) {
        if (!m_consoleMode)
            ModalBox::show(nullptr, QStringLiteral("Command: %1").arg(command), QString::fromUtf8(error.what()),
                           QMessageBox::Ok, QMessageBox::Critical);
        putString(error.what());
    }
    // Words left over after a failure are dropped here; otherwise they would answer the prompts of
    // the next command.
    m_macro.reset();
    // Only ever set here, so a command that changes nothing keeps an earlier change on record.
    if (reactor.modified())
        m_modified = true;
    if (reactor.modified() && m_view)
        m_view->refreshDisplay();
    // The markup file no longer holds what the reviewer sees.
    if (reactor.marksChanged() && m_view)
        m_view->setMarkupSaved(false);
}

void CLookwellDoc::OnPageSetup()
{
    if (!m_database)
        return;
    ExecuteCommand(QStringLiteral("zoom 1x "), true);
    ExecuteCommand(QStringLiteral("PageSetup "), true);
}

kelto::drawkit::CommandConsole& CLookwellDoc::console()
{
    // Made on first use, and its parent window is fixed then: a view set later does not become the
    // parent.
    if (!m_console)
        m_console = std::make_unique<kelto::drawkit::CommandConsole>(m_view ? m_view->window() : nullptr);
    return *m_console;
}

kelto::drawkit::UserIO& CLookwellDoc::input()
{
    // Decided anew for each request, so one command can take its first answers from the macro and,
    // once the words run out, the rest from the console or the view.
    if (m_macro && m_macro->hasInput())
        return *m_macro;
    if (m_consoleMode || !m_view)
        return console();
    return m_view->commandInput();
}

kelto::drawkit::Point3 CLookwellDoc::getPoint(const std::string& prompt, int options,
                                              kelto::drawkit::PointInputTracker* tracker)
{
    return input().getPoint(prompt, options, tracker);
}

double CLookwellDoc::getDist(const std::string& prompt, int options, double defaultValue,
                             kelto::drawkit::DistanceInputTracker* tracker)
{
    return input().getDist(prompt, options, defaultValue, tracker);
}

std::string CLookwellDoc::getString(const std::string& prompt, int options, kelto::drawkit::StringInputTracker* tracker)
{
    return input().getString(prompt, options, tracker);
}

SelectionSet CLookwellDoc::select(const std::string& prompt, int options)
{
    return input().select(prompt, options);
}

void CLookwellDoc::putString(const std::string& text)
{
    // Output does not go through input(): it reaches the view and the console alike, even while a
    // macro is answering.
    if (m_view)
        m_view->commandInput().putString(text);
    console().putString(text);
}

int CLookwellDoc::keyState() const
{
    const Qt::KeyboardModifiers keys = QGuiApplication::keyboardModifiers();
    // The bits combine, so Ctrl and Shift held together give both; other modifiers are ignored.
    return (keys & Qt::ControlModifier ? kControlKey : 0) | (keys & Qt::ShiftModifier ? kShiftKey : 0);
}
