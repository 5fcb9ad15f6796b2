/*
 * Drives the viewer in the test's process: it opens copies of fixtures, draws through the
 * document's command line and reads results back from disk with ezdxf. Everything goes through one
 * frame, which shares the application state with the tests, and files go to the object's own
 * folder. A test normally calls openSheet first, as that sets the drawing and the reviewer that
 * drawLine then works with.
 */
#include "MarkupViewer.h"

#include "MarkupDrawingSetup.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/EntityFactory.h"
#include "platform/drawkit/tests/EzdxfCheck.h"
#include "viewer/view/CLookwellDoc.h"
#include "viewer/view/CLookwellView.h"

#include <QFile>

#include <sstream>

namespace kelto::viewer::test {

MarkupViewer::MarkupViewer() : m_frame(m_state)
{
    // The kit is started before the document is created on it.
    m_state.startKit();
    m_frame.document().OnNewDocument();
}

CLookwellView& MarkupViewer::view() const
{
    return *m_frame.activeView();
}

CLookwellDoc& MarkupViewer::document() const
{
    return m_frame.document();
}

QString MarkupViewer::copy(const std::string& fixture, const std::string& name) const
{
    const QString target = file(name);
    // QFile::copy does not overwrite, so an older copy is removed first. It also carries over the
    // fixture's permissions; a read-only fixture would give a drawing that cannot be saved, hence
    // the owner's write permission.
    QFile::remove(target);
    QFile::copy(QString::fromStdString(viewerFixture(fixture)), target);
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

void MarkupViewer::openSheet(const std::string& name, const QString& markupFile, const QString& reviewer)
{
    view().OpenDrawingWithMarkup(copy("writeback.dxf", name), markupFile, QStringLiteral("设计"),
                                 QStringLiteral("张三"));
    // The reviewer is set after opening and may differ from the person the drawing was opened for.
    m_state.setReviewer(reviewer);
    view().setMarkupVisible(true);
}

void MarkupViewer::drawLine(double x)
{
    document().ExecuteCommand(QStringLiteral("ExLine %1,0 %1,10 ").arg(x), true);
}

QString MarkupViewer::reviewMarkupWithRecords(const std::string& name) const
{
    const std::string layer = "MACKUPFROMQOX_校对";
    std::unique_ptr<kelto::drawkit::Database> review = kelto::drawkit::Database::createNew("AC1018");
    review->addLayer(layer, 1);
    review->addTextStyle("ReviewNotes", "simplex.shx");
    const auto stamp = review->createBlock("REVIEW_STAMP", {0, 0, 0});
    review->appendEntity(stamp, kelto::drawkit::EntityFactory::circle({"0", 256}, {0, 0, 0}, 5));
    review->appendEntity(review->modelSpace(),
                         kelto::drawkit::EntityFactory::text({layer, 256}, "查", {1, 1, 0}, 2.5, "ReviewNotes"));
    review->appendEntity(review->modelSpace(), kelto::drawkit::EntityFactory::blockReference(
                                                   {layer, 256}, "REVIEW_STAMP", {9, 9, 0}, {1, 1, 1}, 0));
    const QString path = file(name);
    kelto::drawkit::DrawingError failure;
    // Callers test for the empty path to notice a failed write.
    if (!review->writeFile(path.toStdString(), &failure))
        return QString();
    return path;
}

std::vector<std::string> MarkupViewer::entities(const QString& path)
{
    std::vector<std::string> lines;
    std::istringstream listing(kelto::drawkit::test::ezdxfCheck({"entities", path.toStdString()}));
    for (std::string line; std::getline(listing, line);)
        lines.push_back(line);
    return lines;
}

} // namespace kelto::viewer::test
