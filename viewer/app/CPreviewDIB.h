#pragma once
#include <QImage>
#include <QRect>
#include <QSize>
#include <QWidget>

// The preview pane of the open dialog: the thumbnail of the drawing file
// under the cursor, scaled into the pane keeping its aspect and centred.
// Previewing only reads the file's thumbnail.
class CPreviewDIB : public QWidget {
    Q_OBJECT
public:
    explicit CPreviewDIB(QWidget* parent = nullptr);

    // Shows the thumbnail of `path`, or nothing when it has none.
    void setFile(const QString& path);
    const QImage& picture() const { return m_picture; }

    // Where a picture of size `picture` goes in an area of size `area`:
    // as large as fits (never enlarged), its aspect kept, centred (whole
    // pixels).
    static QRect fitted(const QSize& picture, const QSize& area);

    QSize sizeHint() const override { return {200, 200}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};
