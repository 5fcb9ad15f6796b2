// The view's printing, print preview, page setup and PDF preview.
#include "viewer/app/LookwellAppState.h"
#include "viewer/print/LayoutPrintJob.h"
#include "viewer/print/PdfPreview.h"
#include "viewer/view/CLookwellDoc.h"
#include "viewer/view/CLookwellView.h"

#include "platform/win/Process.h"

#include <QFileInfo>

namespace {

bool printWith(CLookwellView& view, LayoutPrintJob::Mode mode)
{
    LayoutPrintJob job(view.appState().printing(), &view.appState().metrics());
    job.setPageSetup([&view] { view.OnPageSetup(); });
    return job.run(view.document().database(), view.appState().currentDrawing(), view.printCount(), mode, &view);
}

} // namespace

bool CLookwellView::OnFilePrint()
{
    return printWith(*this, LayoutPrintJob::Mode::Dialog);
}

bool CLookwellView::OnFilePrintDirect()
{
    return printWith(*this, LayoutPrintJob::Mode::Direct);
}

bool CLookwellView::OnFilePrintPreview()
{
    return printWith(*this, LayoutPrintJob::Mode::Preview);
}

void CLookwellView::OnPageSetup()
{
    m_document.OnPageSetup();
}

// While the converter runs the window takes no other command; a close and
// SIGTERM still reach it.
void CLookwellView::OnPdfPreview()
{
    const QString program = QString::fromStdString(kelto::win::currentExecutablePath());
    QWidget* frame = window();
    frame->setEnabled(false);
    PdfPreview(QFileInfo(program).absolutePath()).show(m_state.currentDrawing());
    frame->setEnabled(true);
}
