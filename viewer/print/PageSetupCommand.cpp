/*
 * Shows the page setup dialog for the current layout inside a database transaction and lets the
 * dialog's result decide: accepting commits, while cancelling or an exception rolls back. The
 * paper and orientation that the application state holds for automatic printing are put into the
 * dialog before it runs.
 */
#include "viewer/print/PageSetupCommand.h"

#include "platform/drawkit/command/CommandContext.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/plot/Layout.h"
#include "viewer/app/LookwellAppState.h"
#include "viewer/print/CPageSetupDlg.h"
#include "viewer/print/ViewerPrinting.h"

PageSetupCommand::PageSetupCommand(LookwellAppState& state) : Command("PAGESETUP", "PageSetup"), m_state(state) {}

int PageSetupCommand::orientationCode(const QString& orientation)
{
    // The letter must be the whole text, so "v" is portrait but "Vx" is not. Text with both
    // Chinese words is portrait, as that is tested first.
    if (orientation.contains(QStringLiteral("纵向")) || orientation.compare(QLatin1String("V"), Qt::CaseInsensitive) == 0)
        return CPageSetupDlg::Portrait;
    if (orientation.contains(QStringLiteral("横向")) || orientation.compare(QLatin1String("H"), Qt::CaseInsensitive) == 0)
        return CPageSetupDlg::Landscape;
    return CPageSetupDlg::NoOrientation;
}

void PageSetupCommand::execute(kelto::drawkit::CommandContext& context)
{
    kelto::drawkit::Database* database = context.database();
    if (!database)
        return;
    database->startTransaction();
    bool keep = false;
    try {
        // The layout and the dialog live inside the try block, so they are gone before the
        // transaction is ended or aborted.
        kelto::drawkit::Layout layout(*database, database->currentLayout());
        ViewerPrinting& printing = m_state.printing();
        CPageSetupDlg dialog(layout, printing.validator(), printing.printers(),
                             PrintSettingsHistory(printing.historyFile()), &context.userIO());
        const int orientation = orientationCode(m_state.autoPrintOrientation());
        // A preset needs both a known orientation and a paper name; with one missing, the dialog
        // starts without either.
        if (orientation != CPageSetupDlg::NoOrientation && !m_state.autoPrintPage().isEmpty())
            dialog.presetPaper(m_state.autoPrintPage(), orientation);
        dialog.setAutoAccept(printing.autoAccept());
        keep = dialog.run() == QDialog::Accepted;
    } catch (...) {
        database->abortTransaction();
        throw;
    }
    if (keep)
        database->endTransaction();
    else
        database->abortTransaction();
}
