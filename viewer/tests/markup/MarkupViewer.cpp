#include "MarkupViewer.h"

#include "MarkupDrawingSetup.h"
#include "platform/drawkit/tests/EzdxfCheck.h"
#include "viewer/view/CLookwellDoc.h"
#include "viewer/view/CLookwellView.h"

#include <QFile>

#include <sstream>

namespace kelto::viewer::test {

MarkupViewer::MarkupViewer() : m_frame(m_state)
{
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
    QFile::remove(target);
    QFile::copy(QString::fromStdString(viewerFixture(fixture)), target);
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

void MarkupViewer::openSheet(const std::string& name, const QString& markupFile, const QString& reviewer)
{
    view().OpenDrawingWithMarkup(copy("writeback.dxf", name), markupFile, QStringLiteral("设计"),
                                 QStringLiteral("张三"));
    m_state.setReviewer(reviewer);
    view().setMarkupVisible(true);
}

void MarkupViewer::drawLine(double x)
{
    document().ExecuteCommand(QStringLiteral("ExLine %1,0 %1,10 ").arg(x), true);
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
