#pragma once
#include "platform/drawkit/db/ObjectId.h"
#include "platform/drawkit/geometry/Point3.h"

#include <QString>

#include <set>

namespace kelto::drawkit {
class Database;
} // namespace kelto::drawkit

// Places a signature picture in a title-block cell, as a raster image of the
// drawing's active layout. The picture is copied beside the drawing under a
// name of the drawing's and the node's names, and its definition is entered
// in the image dictionary under "MW_PLM_SIGN_" + node, with a path relative
// to the drawing. One object serves one signing: images that were in the
// drawing before it started are told apart from those it places, so a node
// with two signature fields keeps a picture in each.
class SignaturePicture {
public:
    SignaturePicture(kelto::drawkit::Database& database, QString drawingPath);

    // Places `picturePath` in the box with lower-left corner `boxOrigin`,
    // fitted as the title block asks (`titleBlock`: the drawing has a title
    // block; `inCell`: the box is the node's base-info cell), for `attribute`,
    // the signature field. Earlier signature pictures at the same place, and
    // earlier pictures of the node, are erased first. False, with the failure
    // logged and the drawing unchanged, when the picture cannot be read,
    // copied or placed.
    bool insert(const QString& node, const QString& picturePath, const kelto::drawkit::Point3& boxOrigin,
                double boxWidth, double boxHeight, kelto::drawkit::ObjectId attribute, bool titleBlock,
                bool inCell);

    // The name the picture of `node` gets beside `drawingPath`.
    static QString copyName(const QString& drawingPath, const QString& node, const QString& picturePath);

private:
    struct Frame {
        kelto::drawkit::Point3 corner;
        double width = 0.0;
        double height = 0.0;
    };
    Frame fit(double aspect, const kelto::drawkit::Point3& boxOrigin, double boxWidth, double boxHeight,
              kelto::drawkit::ObjectId attribute, bool titleBlock, bool inCell) const;
    bool copyBesideDrawing(const QString& picturePath, const QString& target) const;
    bool eraseEarlier(const QString& node, const Frame& frame, const kelto::drawkit::Point3& boxOrigin);
    kelto::drawkit::ObjectId activeBlock() const;

    kelto::drawkit::Database& m_database;
    QString m_drawingPath;
    std::set<kelto::drawkit::ObjectId> m_earlierImages;
};
