/*
 * Forwards the host window's calls to the one control it owns and turns refusals into a lasting
 * failure mark. Calls that go through check() are logged and set m_failed when not carried out;
 * the dialog passes that mark on through controlFailed(), and the run's result becomes 2 at exit.
 * create() has to come first, since without a control every checked call counts as failed.
 */
#include "viewhost/CLookwellCtrl.h"

#include "platform/viewerctl/ViewerControlFactory.h"

#include <QRect>

#include <glog/logging.h>

using kelto::viewerctl::ViewerControl;

bool CLookwellCtrl::create(QWidget* parent)
{
    m_control = kelto::viewerctl::ViewerControlFactory::create(kelto::viewerctl::kLookwellClassId, parent);
    return m_control != nullptr;
}

void CLookwellCtrl::place(const QRect& area)
{
    // Without a control there is nothing to place, and that is not recorded as a failure.
    if (m_control)
        m_control->setGeometry(area);
}

void CLookwellCtrl::check(bool carriedOut, int dispatchId)
{
    if (carriedOut)
        return;
    LOG(ERROR) << "the viewer control's member " << ViewerControl::memberName(dispatchId) << " (" << dispatchId
               << ") failed; the result is \"false\"";
    // Nothing here clears the mark, so one failed call outlasts later successful ones.
    m_failed = true;
}

void CLookwellCtrl::OpenDrawing(const QString& drawing)
{
    // The && keeps a null control from being called and hands check() false, just as a refused
    // call does; the other forwarding members use the same form.
    check(m_control && m_control->OpenDrawing(drawing), ViewerControl::OpenDrawingId);
}

void CLookwellCtrl::EnableMarkup(std::int32_t flag)
{
    check(m_control && m_control->EnableMarkup(flag), ViewerControl::EnableMarkupId);
}

void CLookwellCtrl::EnableEdit(std::int32_t flag)
{
    check(m_control && m_control->EnableEdit(flag), ViewerControl::EnableEditId);
}

void CLookwellCtrl::OpenDrawingWithMarkup(const QString& drawing, const QString& markupFile, const QString& node,
                                          const QString& person)
{
    check(m_control && m_control->OpenDrawingWithMarkup(drawing, markupFile, node, person),
          ViewerControl::OpenDrawingWithMarkupId);
}

void CLookwellCtrl::OnHostClose()
{
    check(m_control && m_control->OnHostClose(), ViewerControl::OnHostCloseId);
}

std::optional<bool> CLookwellCtrl::CanClose()
{
    const std::optional<bool> answer = m_control ? m_control->CanClose() : std::nullopt;
    // An answer of false is still a call carried out; only an empty optional is a failure. The
    // dialog's closeEvent holds the window for false but goes on closing for empty.
    check(answer.has_value(), ViewerControl::CanCloseId);
    return answer;
}

void CLookwellCtrl::SetMode(std::int32_t flag)
{
    check(m_control && m_control->SetMode(flag), ViewerControl::SetModeId);
}

void CLookwellCtrl::SetDate(const QString& date)
{
    check(m_control && m_control->SetDate(date), ViewerControl::SetDateId);
}

void CLookwellCtrl::EnablePrint(bool flag)
{
    check(m_control && m_control->EnablePrint(flag), ViewerControl::EnablePrintId);
}

std::optional<std::int32_t> CLookwellCtrl::GetResultStatus()
{
    const std::optional<std::int32_t> status = m_control ? m_control->GetResultStatus() : std::nullopt;
    check(status.has_value(), ViewerControl::GetResultStatusId);
    return status;
}

void CLookwellCtrl::SetPrintCount(std::int32_t count)
{
    check(m_control && m_control->SetPrintCount(count), ViewerControl::SetPrintCountId);
}

void CLookwellCtrl::SetPageSize(const QString& pageName, const QString& orientation)
{
    check(m_control && m_control->SetPageSize(pageName, orientation), ViewerControl::SetPageSizeId);
}

void CLookwellCtrl::SetSignConfig(const QString& signConfig)
{
    check(m_control && m_control->SetSignConfig(signConfig), ViewerControl::SetSignConfigId);
}

void CLookwellCtrl::CancelCommand()
{
    // Bypasses check(): a command that was not cancelled only warns and leaves the run's result
    // alone.
    if (m_control && !m_control->CancelCommand())
        LOG(WARNING) << "the viewer control's running command was not cancelled";
}
