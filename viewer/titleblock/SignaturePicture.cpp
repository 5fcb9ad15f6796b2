/*
 * Copies a signature picture beside the drawing and places it as a raster image in the active
 * layout. The constructor records the images already present, and insert relies on that set to
 * tell old pictures from those placed during the same signing. insert first checks the drawing,
 * the picture and the box, then copies the file, computes the frame, and only then changes the
 * database inside a transaction. Erasing comes before placing, and its result decides whether the
 * new picture is shifted.
 */
#include "viewer/titleblock/SignaturePicture.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/RasterImages.h"
#include "platform/drawkit/text/TextEntity.h"
#include "platform/win/AtomicFile.h"

#include <glog/logging.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cmath>

using namespace kelto::drawkit;

namespace {

const QString signPrefix = QStringLiteral("MW_PLM_SIGN_");
// An earlier picture this close to the new corner, in both directions, is
// the one being replaced.
constexpr double kSamePlace = 1.0;
// Practically equality, with room for rounding: it finds pictures placed exactly at the corner of
// the box.
constexpr double kSameOrigin = 1e-10;

bool isOurs(const std::string& definitionName)
{
    return QString::fromStdString(definitionName).startsWith(signPrefix);
}

// Compares x and y separately and ignores z, so the tolerance describes a square and pictures at
// another elevation still match.
bool near(const Point3& a, const Point3& b, double tolerance)
{
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

// Works on whole code points, so a character outside the basic plane becomes one underscore and
// not two. "A 1/2" gives "A_1_2"; dots are replaced too, which is why the suffix is handled apart.
QString fileNamePart(const QString& text)
{
    QString kept;
    for (const uint code : text.toUcs4()) {
        const bool allowed = QChar::isLetter(code) || QChar::isDigit(code) || code == '_' || code == '-';
        kept += allowed ? QString::fromUcs4(&code, 1) : QStringLiteral("_");
    }
    return kept;
}

void warn(const QString& node, const QString& picturePath, const QString& reason)
{
    LOG(WARNING) << "signature picture " << picturePath.toStdString() << " for node " << node.toStdString()
                 << " is not placed: " << reason.toStdString();
}

} // namespace

// Has to run before the first insert of a signing: a picture placed earlier than this would count
// as an old one and be erased with the node's next field.
SignaturePicture::SignaturePicture(Database& database, QString drawingPath)
    : m_database(database), m_drawingPath(std::move(drawingPath))
{
    for (const ObjectId entity : m_database.entities(activeBlock())) {
        if (m_database.object(entity)->isType("IMAGE"))
            m_earlierImages.insert(entity);
    }
}

// Falls back to model space both when there is no current layout and when the layout has no block.
ObjectId SignaturePicture::activeBlock() const
{
    const ObjectId layout = m_database.currentLayout();
    const ObjectId block = layout ? m_database.layoutBlock(layout) : ObjectId();
    return block ? block : m_database.modelSpace();
}

// "plan.v2.dwg", node 审核 and "zhang.JPG" give "plan_v2_审核.jpg". The picture's own base name plays
// no part, so a node's next picture with the same suffix replaces the copy.
QString SignaturePicture::copyName(const QString& drawingPath, const QString& node, const QString& picturePath)
{
    return fileNamePart(QFileInfo(drawingPath).completeBaseName() + QLatin1Char('_') + node) + QLatin1Char('.')
           + fileNamePart(QFileInfo(picturePath).suffix().toLower());
}

bool SignaturePicture::insert(const QString& node, const QString& picturePath, const Point3& boxOrigin,
                              double boxWidth, double boxHeight, ObjectId attribute, bool titleBlock, bool inCell)
{
    RasterImages images(m_database);
    if (!images.canHoldImages()) {
        warn(node, picturePath, QStringLiteral("the drawing cannot hold images"));
        return false;
    }
    if (m_drawingPath.isEmpty()) {
        warn(node, picturePath, QStringLiteral("the drawing has no file to place it beside"));
        return false;
    }
    // The picture is decoded to prove that it is readable and to get its size in pixels. The file
    // itself is later copied byte for byte, not saved again from this image.
    QImageReader reader(picturePath);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        warn(node, picturePath, reader.errorString());
        return false;
    }
    // Written as a negated comparison so that NaN is refused as well; infinity is caught by
    // isfinite.
    if (!(boxWidth > 0.0) || !(boxHeight > 0.0) || !std::isfinite(boxWidth) || !std::isfinite(boxHeight)) {
        warn(node, picturePath, QStringLiteral("its box is empty"));
        return false;
    }
    const QString name = copyName(m_drawingPath, node, picturePath);
    const QString target = QFileInfo(m_drawingPath).absoluteDir().filePath(name);
    if (!copyBesideDrawing(picturePath, target))
        return false;

    // The cast keeps the fraction: 300 by 200 pixels give 1.5, where integer division would give
    // 1.
    Frame frame = fit(double(picture.width()) / picture.height(), boxOrigin, boxWidth, boxHeight, attribute,
                      titleBlock, inCell);
    // Erasing the earlier pictures is taken back when the new one cannot be placed.
    m_database.startTransaction();
    // eraseEarlier needs the unshifted corner to find a picture at the same place. After an
    // erasure the new picture moves right by a tenth of the box height, 0.8 for a height of 8.
    if (eraseEarlier(node, frame, boxOrigin))
        frame.corner.x += 0.1 * boxHeight;
    const ObjectId definition =
        images.define((signPrefix + node).toStdString(), name.toStdString(), picture.width(), picture.height());
    if (images.place(activeBlock(), definition, frame.corner, frame.width, frame.height).isNull()) {
        m_database.abortTransaction();
        warn(node, picturePath, QStringLiteral("the image could not be added to the drawing"));
        return false;
    }
    m_database.endTransaction();
    return true;
}

// The picture keeps to its box as the signature frames of the title blocks
// always did: in a base-info cell it fills the cell, elsewhere it is centred
// on the field, half the box high.
SignaturePicture::Frame SignaturePicture::fit(double aspect, const Point3& boxOrigin, double boxWidth,
                                              double boxHeight, ObjectId attribute, bool titleBlock,
                                              bool inCell) const
{
    // A 40 by 10 box has the aspect 4. A picture of aspect 5 is then 40 / 5 = 8 high outside a
    // cell, and its lower edge rises by (10 - 8) / 2 = 1.
    const double boxAspect = boxWidth / boxHeight;
    double fittedWidth = boxWidth;
    Point3 fitted = boxOrigin;
    if (boxAspect > aspect) {
        // With the frame of 0.98 by 0.94 of the cell set below, this leaves 0.01 of the width free
        // on either side, and 0.02 of the height below the picture with 0.04 above it.
        if (inCell) {
            fitted.x += 0.01 * boxWidth;
            fitted.y += 0.02 * boxHeight;
        } else {
            fittedWidth = boxHeight * aspect;
            fitted.x += (boxWidth - fittedWidth) / 2;
        }
    } else if (boxAspect < aspect) {
        if (inCell) {
            fitted.x += 0.01 * boxWidth;
            fitted.y += 0.03 * boxHeight;
        } else {
            fitted.y += (boxHeight - boxWidth / aspect) / 2;
        }
    }

    Frame frame;
    // For a title block the width depends on the box alone: 40 gives 39.2 in a cell and 34
    // outside. Otherwise it follows the fitted width, so aspect 2 in a 40 by 10 box gives 20 *
    // 0.95 = 19.
    if (titleBlock)
        frame.width = boxWidth * (inCell ? 0.98 : 0.85);
    else
        frame.width = fittedWidth * 0.95;
    const TextEntity field(m_database, attribute);
    // The box origin carries no elevation of its own, so the picture takes that of the signature
    // field.
    frame.corner.z = field.position().z;
    if (inCell) {
        frame.height = 0.94 * boxHeight;
        frame.corner.x = fitted.x;
        frame.corner.y = fitted.y;
    } else {
        frame.height = aspect > boxAspect ? boxWidth / aspect : boxHeight / 2;
        frame.corner.x = field.position().x - frame.width / 2;
        frame.corner.y = fitted.y;
        // A field that still holds text moves the picture right: width factor 0.8 and box width 40
        // give 1.6. The caller must therefore clear the field after placing, not before.
        if (!field.text().empty())
            frame.corner.x += field.widthFactor() * boxWidth * 0.05;
    }
    return frame;
}

bool SignaturePicture::copyBesideDrawing(const QString& picturePath, const QString& target) const
{
    const QFileInfo source(picturePath);
    // The picture may already be the copy beside the drawing, perhaps reached through a link; then
    // there is nothing to write. The target must exist first, because the canonical path of a
    // missing file is empty.
    if (QFileInfo::exists(target) && source.canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return true;
    QFile file(picturePath);
    if (!file.open(QIODevice::ReadOnly)) {
        LOG(WARNING) << "signature picture " << picturePath.toStdString()
                     << " cannot be read: " << file.errorString().toStdString();
        return false;
    }
    std::string error;
    if (!kelto::win::writeFileAtomically(target.toStdString(), file.readAll().toStdString(), &error)) {
        LOG(WARNING) << "signature picture cannot be copied to " << target.toStdString() << ": " << error;
        return false;
    }
    return true;
}

// Earlier signatures: our pictures at the new place (or at the box origin),
// and the node's own pictures from before this signing.
bool SignaturePicture::eraseEarlier(const QString& node, const Frame& frame, const Point3& boxOrigin)
{
    RasterImages images(m_database);
    const std::string nodeName = (signPrefix + node).toStdString();
    bool erased = false;
    for (const ObjectId entity : m_database.entities(activeBlock())) {
        const ObjectId definition = images.definitionOf(entity);
        if (definition.isNull())
            continue;
        const std::string name = images.nameOf(definition);
        // Group 10 is the insertion point of the image, its lower-left corner, and so comparable
        // with the frame's corner.
        const Point3 corner = m_database.object(entity)->point(10).value_or(Point3{});
        // The name test keeps other images, such as a logo at the same spot, from being erased.
        const bool samePlace = isOurs(name) && (near(corner, frame.corner, kSamePlace) || near(corner, boxOrigin, kSameOrigin));
        // A picture placed for the node's first field in this signing is not in the set, so the
        // second field does not remove it unless both lie at the same place.
        const bool nodesEarlier = name == nodeName && m_earlierImages.count(entity) > 0;
        if (samePlace || nodesEarlier) {
            images.erase(entity);
            erased = true;
        }
    }
    return erased;
}
