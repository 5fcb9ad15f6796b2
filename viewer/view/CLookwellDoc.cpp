/*
 * Creates, opens, saves and drops the one drawing of the document. The command context is made
 * with a pointer to the drawing, so each change of drawing discards the context first, and a later
 * request builds a new one. The modified flag is cleared by a new drawing, an open or a successful
 * save.
 */
#include "viewer/view/CLookwellDoc.h"

#include "platform/drawkit/command/CommandContext.h"
#include "platform/drawkit/command/MacroInput.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/widgets/CommandConsole.h"
#include "shared/modal/ModalBox.h"

#include <QFileInfo>

#include <glog/logging.h>

using kelto::drawkit::Database;
using kelto::drawkit::DrawingError;

namespace {

void reportError(const QString& caption, const DrawingError& error)
{
    ModalBox::show(nullptr, caption, QString::fromStdString(error.message), QMessageBox::Ok, QMessageBox::Critical);
}

} // namespace

CLookwellDoc::CLookwellDoc() = default;
// Defined here because the header only forward-declares the types its unique_ptr members own, and
// deleting them needs the full types included above. The context is declared after the drawing and
// so is destroyed before it.
CLookwellDoc::~CLookwellDoc() = default;

bool CLookwellDoc::OnNewDocument()
{
    m_context.reset();
    m_modified = false;
    m_database = Database::createNew();
    return m_database != nullptr;
}

bool CLookwellDoc::OnOpenDocument(const QString& path, kelto::drawkit::ProgressMeter* meter)
{
    DrawingError error;
    m_context.reset();
    m_modified = false;
    // The previous drawing is replaced even when reading fails, which leaves the document without
    // one.
    m_database = Database::readFile(path.toStdString(), &error, meter);
    if (!m_database) {
        reportError(QStringLiteral("Loading Error..."), error);
        return false;
    }
    if (!m_database->readWarning().empty())
        LOG(WARNING) << path.toStdString() << ": " << m_database->readWarning();
    return true;
}

bool CLookwellDoc::OnSaveDocument(const QString& path)
{
    if (!m_database) {
        ModalBox::show(nullptr, QString(), QStringLiteral("Error while writing DB."), QMessageBox::Ok,
                       QMessageBox::Critical);
        return false;
    }
    DrawingError error;
    // The save replaces the file by a new one, which would pass over a file
    // its owner marked read-only.
    const QFileInfo target(path);
    // A path that does not exist yet passes, so saving under a new name works.
    if (target.exists() && !target.isWritable()) {
        reportError(QStringLiteral("Error Saving Document..."),
                    DrawingError{"the drawing '" + path.toStdString() + "' is read-only", 0});
        return false;
    }
    if (!m_database->writeFile(path.toStdString(), &error)) {
        reportError(QStringLiteral("Error Saving Document..."), error);
        return false;
    }
    if (m_database->readFromDwg())
        LOG(WARNING) << path.toStdString() << " was read as a DWG drawing and is saved as DXF under its name";
    // Reached only after a successful write, so a failed save keeps the drawing marked as changed.
    m_modified = false;
    return true;
}

void CLookwellDoc::releaseDatabase()
{
    // Context first: it still points to the drawing.
    m_context.reset();
    m_database.reset();
}
