#include "viewer/CLookwellView.h"

#include "platform/drawkit/BlockReference.h"
#include "platform/drawkit/Database.h"
#include "platform/drawkit/render/DrawingDevice.h"
#include "platform/drawkit/render/Editor.h"
#include "viewer/CLookwellDoc.h"
#include "viewer/LookwellAppState.h"
#include "viewer/TitleBlockEditor.h"
#include "viewer/ViewerBox.h"

#include <QFileInfo>
#include <QPainter>

using kelto::drawkit::Database;
using kelto::drawkit::DrawingDevice;
using kelto::drawkit::Editor;

namespace {

// The last four characters of a path, lower-cased: the kinds the viewer opens.
QString kindOf(const QString& path)
{
    return path.right(4).toLower();
}

bool isDrawingKind(const QString& kind)
{
    for (const char* known : {".dwg", ".dws", ".dwt", ".dxf", "_del"}) {
        if (kind == QLatin1String(known))
            return true;
    }
    return false;
}

bool fileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

CLookwellView::CLookwellView(CLookwellDoc& document, LookwellAppState& state, QWidget* parent)
    : QWidget(parent), m_document(document), m_state(state)
{
}

CLookwellView::~CLookwellView() = default;

void CLookwellView::takeDrawingDown()
{
    m_editor.reset();
    m_device.reset();
    m_document.releaseDatabase();
}

void CLookwellView::rebuildDisplay()
{
    m_editor.reset();
    m_device.reset();
    Database* database = m_document.database();
    if (!database)
        return;
    m_device = std::make_unique<DrawingDevice>(*database);
    m_device->setTextMetrics(m_state.metrics());
    m_device->setDrawingFolder(QFileInfo(m_drawingPath).absolutePath().toStdString());
    m_device->setDeviceRect(rect());
    m_device->setLayout(database->currentLayout());
    m_editor = std::make_unique<Editor>(*database, *m_device);
    m_editor->setViewChangedCallback([this] { update(); });
    update();
}

int CLookwellView::OpenDrawingForBatch(const QString& given, const QString& markupPath, bool zoomAfterOpen)
{
    QString path = given;
    path.remove(QLatin1Char('"'));
    if (!fileExists(path)) {
        ViewerBox::show(QStringLiteral("File not found, This file may have been deleted or moved.\nPath:%1").arg(path));
        m_drawingOpen = false;
        m_document.releaseDatabase();
        return FileNotFound;
    }
    // The kind is told by the trimmed name, while the file opened is the one
    // that exists: a trimmed name could be another file.
    const QString kind = kindOf(path.trimmed());
    if (!isDrawingKind(kind)) {
        m_drawingOpen = false;
        m_document.releaseDatabase();
        return UnsupportedKind;
    }
    m_state.setCurrentDrawing(path, kind == QLatin1String("_del"));
    takeDrawingDown();
    m_drawingPath = path;
    if (!m_document.OnOpenDocument(path)) {
        m_drawingOpen = false;
        return LoadFailed;
    }
    m_drawingOpen = true;
    rebuildDisplay();
    m_markupSavePath.clear();
    m_markupFilePath = markupPath;
    if (zoomAfterOpen && m_device)
        m_device->zoomExtents();
    return Opened;
}

void CLookwellView::makeLayerZeroCurrent()
{
    Database* database = m_document.database();
    const kelto::drawkit::ObjectId zero = database->findRecord("LAYER", "0");
    if (zero && database->headerValue("$CLAYER", 8) != database->recordName(zero))
        database->setHeaderValue("$CLAYER", 8, database->recordName(zero));
}

bool CLookwellView::SaveDrawing()
{
    if (m_drawingPath.isEmpty() || !m_document.database())
        return false;
    makeLayerZeroCurrent();
    return m_document.OnSaveDocument(m_drawingPath);
}

bool CLookwellView::writeTitleBlockText(const QString& key, const QString& value, const QString& blockName)
{
    Database* database = m_document.database();
    if (!database)
        return false;
    TitleBlockEditor editor(*database, m_state.metrics(), m_uiConfig);
    return editor.writeTitleBlockText(key, value, blockName);
}

bool CLookwellView::signTitleBlock(const QString& node, const QString& signature, const QString& date)
{
    Database* database = m_document.database();
    if (!database)
        return false;
    TitleBlockEditor editor(*database, m_state.metrics(), m_uiConfig);
    editor.setDrawingPath(m_drawingPath);
    editor.setResultStatus(m_state.resultStatus());
    const bool changed = editor.signTitleBlock(node, signature, date);
    m_state.setReviewer(editor.reviewer());
    m_state.setResultStatus(editor.resultStatus());
    return changed;
}

void CLookwellView::resetMarkupFlags()
{
    m_markupAvailable = false;
    m_markupActive = false;
    m_markupSaved = false;
}

void CLookwellView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_device)
        m_device->draw(painter);
    else
        painter.fillRect(rect(), Qt::black);
}

void CLookwellView::resizeEvent(QResizeEvent*)
{
    if (m_device)
        m_device->setDeviceRect(rect());
}
