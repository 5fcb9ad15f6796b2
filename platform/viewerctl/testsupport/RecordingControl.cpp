#include "RecordingControl.h"

#include "platform/viewerctl/ViewerControlFactory.h"
#include "shared/modal/ModalAnswerer.h"

#include <QMessageBox>

namespace kelto::viewerctl {

RecordingControl::RecordingControl(std::shared_ptr<ControlScript> script, QWidget* parent)
    : ViewerControl(parent), m_script(std::move(script))
{
    // The script must not be null. Its QPointer turns null by itself when this control is
    // destroyed.
    m_script->control = this;
}

void RecordingControl::registerUnder(const QString& classId, const std::shared_ptr<ControlScript>& script)
{
    // The lambda keeps its own reference, so the script lives at least as long as the
    // registration.
    ViewerControlFactory::registerClass(classId, [script](QWidget* parent) {
        return std::make_unique<RecordingControl>(script, parent);
    });
}

// The call is appended before the callback runs, so onCall already finds it in the list.
void RecordingControl::note(const QString& call)
{
    m_script->calls.append(call);
    if (m_script->onCall)
        m_script->onCall(call);
}

bool RecordingControl::record(int dispatchId, const QStringList& arguments)
{
    // SetMode(2) is recorded as "SetMode(2)". Both values go into one arg call, so a "%1" inside
    // an argument stays as it is. A call that is scripted to fail is recorded too.
    note(QStringLiteral("%1(%2)").arg(QLatin1String(memberName(dispatchId)), arguments.join(QLatin1String(", "))));
    return m_script->failing.count(dispatchId) == 0;
}

bool RecordingControl::OpenDrawing(const QString& drawing)
{
    return record(OpenDrawingId, {drawing});
}

bool RecordingControl::EnableMarkup(std::int32_t flag)
{
    return record(EnableMarkupId, {QString::number(flag)});
}

bool RecordingControl::EnableEdit(std::int32_t flag)
{
    return record(EnableEditId, {QString::number(flag)});
}

bool RecordingControl::OpenDrawingWithMarkup(const QString& drawing, const QString& markupFile, const QString& node,
                                             const QString& person)
{
    return record(OpenDrawingWithMarkupId, {drawing, markupFile, node, person});
}

bool RecordingControl::OnHostClose()
{
    return record(OnHostCloseId, {});
}

// Nothing means the call failed, false means the window must stay open.
std::optional<bool> RecordingControl::CanClose()
{
    if (!record(CanCloseId, {}))
        return std::nullopt;
    if (m_script->asksToSave) {
        QMessageBox question(QMessageBox::Question, QStringLiteral("Lookwell"), QStringLiteral("Save changes?"),
                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
        const int answer = ModalAnswerer::exec(question);
        // No is written by name and other answers by number, so Yes reads "answered 16384".
        note(answer == QMessageBox::No ? QStringLiteral("answered No") : QStringLiteral("answered %1").arg(answer));
        if (answer == QMessageBox::Cancel)
            return false;
    }
    // Yes and No both end here, so the script can still refuse the close after the question.
    return m_script->canClose;
}

bool RecordingControl::SetMode(std::int32_t flag)
{
    return record(SetModeId, {QString::number(flag)});
}

bool RecordingControl::SetDate(const QString& date)
{
    return record(SetDateId, {date});
}

bool RecordingControl::EnablePrint(bool flag)
{
    return record(EnablePrintId, {QString::number(flag ? 1 : 0)});
}

std::optional<std::int32_t> RecordingControl::GetResultStatus()
{
    if (!record(GetResultStatusId, {}))
        return std::nullopt;
    return m_script->resultStatus;
}

bool RecordingControl::SetPrintCount(std::int32_t count)
{
    return record(SetPrintCountId, {QString::number(count)});
}

bool RecordingControl::SetPageSize(const QString& pageName, const QString& orientation)
{
    return record(SetPageSizeId, {pageName, orientation});
}

bool RecordingControl::SetSignConfig(const QString& signConfig)
{
    return record(SetSignConfigId, {signConfig});
}

// It has no dispatch number, so it bypasses record and cannot be scripted to fail.
bool RecordingControl::CancelCommand()
{
    note(QStringLiteral("CancelCommand()"));
    emit hostMessage(1);
    return true;
}

} // namespace kelto::viewerctl
