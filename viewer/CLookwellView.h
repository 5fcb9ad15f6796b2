#pragma once
#include "platform/drawkit/ObjectId.h"
#include "viewer/ViewerUiConfig.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

namespace kelto::drawkit {
class DrawingDevice;
class Editor;
} // namespace kelto::drawkit
class CLookwellDoc;
class LookwellAppState;

// The view of the open drawing: opens drawings into its document, draws
// them through the kit's renderer, writes title-block values and
// signatures, and saves the drawing. The batch open answers a status code:
// 100 opened, 0 no such file, 103 not a drawing kind, 105 the drawing could
// not be read.
class CLookwellView : public QWidget {
    Q_OBJECT
public:
    enum OpenStatus : int { FileNotFound = 0, Opened = 100, UnsupportedKind = 103, MarkupFailed = 104, LoadFailed = 105 };

    CLookwellView(CLookwellDoc& document, LookwellAppState& state, QWidget* parent = nullptr);
    ~CLookwellView() override;

    CLookwellDoc& document() const { return m_document; }
    LookwellAppState& appState() const { return m_state; }

    // Opens a drawing without asking anything: quotes are removed from the
    // path, and only the "File not found" box may show.
    int OpenDrawingForBatch(const QString& path, const QString& markupPath, bool zoomAfterOpen);
    // Saves the drawing to its own path with layer "0" current (when the
    // drawing has it); whether the drawing was written.
    bool SaveDrawing();

    // Writes `value` into every attribute tagged `key` (without case), of
    // the references to `blockName` only when one is given.
    bool writeTitleBlockText(const QString& key, const QString& value, const QString& blockName = QString());
    // Signs approval node `node` with `signature` and `date`; true when an
    // attribute changed. Sets the reviewer and, when the node is missing or
    // nothing was written, the result status.
    bool signTitleBlock(const QString& node, const QString& signature, const QString& date);
    void setSignConfig(const QString& path) { m_uiConfig.setSignConfig(path); }
    const QString& signConfig() const { return m_uiConfig.signConfig(); }
    void setDate(const QString& date) { m_dateText = date; }
    const QString& dateText() const { return m_dateText; }
    // Clears markup available, markup active and markup saved.
    void resetMarkupFlags();

    bool drawingOpen() const { return m_drawingOpen; }
    const QString& drawingPath() const { return m_drawingPath; }
    bool markupActive() const { return m_markupActive; }
    kelto::drawkit::DrawingDevice* device() const { return m_device.get(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Releases the editor, the device and the document's drawing.
    void takeDrawingDown();
    // Sets up the device and the editor on the document's drawing.
    void rebuildDisplay();
    void makeLayerZeroCurrent();

    CLookwellDoc& m_document;
    LookwellAppState& m_state;
    ViewerUiConfig m_uiConfig;
    std::unique_ptr<kelto::drawkit::DrawingDevice> m_device;
    std::unique_ptr<kelto::drawkit::Editor> m_editor;
    bool m_drawingOpen = false;
    QString m_drawingPath;
    QString m_markupFilePath;
    QString m_markupSavePath;
    QString m_dateText;
    bool m_markupActive = false;
    bool m_markupAvailable = false;
    bool m_markupSaved = false;
};
