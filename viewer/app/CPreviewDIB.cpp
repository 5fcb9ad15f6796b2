/*
 * Loads a drawing's thumbnail and paints it over a plain background. setFile stores the image and
 * schedules a repaint; paintEvent then takes the target rectangle from fitted.
 */
#include "viewer/app/CPreviewDIB.h"

#include "viewer/app/DrawingThumbnail.h"

#include <QPainter>

#include <algorithm>

CPreviewDIB::CPreviewDIB(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("preview"));
    setMinimumSize(160, 160);
}

void CPreviewDIB::setFile(const QString& path)
{
    m_picture = DrawingThumbnail::ofFile(path);
    update();
}

QRect CPreviewDIB::fitted(const QSize& picture, const QSize& area)
{
    const long long w = picture.width();
    const long long h = picture.height();
    const long long areaWidth = area.width();
    const long long areaHeight = area.height();
    if (w <= 0 || h <= 0 || areaWidth <= 0 || areaHeight <= 0)
        return {};
    long long width;
    long long height;
    // The longer side is fitted first, the other corrected if it still overflows: 400x200 in
    // 160x160 becomes 160x80 at (0, 40).
    if (w < h) {
        height = std::min(h, areaHeight);
        width = w * height / h;
        if (width > areaWidth) {
            // Uses the old width, so it must run before the width is replaced.
            height = areaWidth * height / width;
            width = areaWidth;
        }
    } else {
        width = std::min(w, areaWidth);
        height = h * width / w;
        if (height > areaHeight) {
            width = areaHeight * width / height;
            height = areaHeight;
        }
    }
    return QRect(int((areaWidth - width) / 2), int((areaHeight - height) / 2), int(width), int(height));
}

void CPreviewDIB::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    if (m_picture.isNull())
        return;
    const QRect target = fitted(m_picture.size(), size());
    // A very thin picture can round to zero pixels: 1000x1 in 160x160 has height 0.
    if (!target.isEmpty())
        painter.drawImage(target, m_picture);
}
