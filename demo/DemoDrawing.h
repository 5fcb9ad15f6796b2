#pragma once
#include <QMap>
#include <QString>
#include <QVector>

// The assembly drawing the demo saves, made in a folder for each run: the
// drawing itself ("KP-100.dwg", made with ezdxf), the files related to it by
// the tenant's "CAD_FileRelation" ("FileName(pdf[0];dxf[3])": its print
// "KP-100.pdf" and its exchange copy "KP-100.dxf"), and the node document
// with which the AutoCAD plug-in answers the read request 104. The title
// block names a new document in a class plmsim has and leaves the drawing
// number empty, so the root is a new material that the server codes; the
// parts list names materials plmsim holds in reusable states.
class DemoDrawing {
public:
    struct Part {
        QString code;
        QString revision;
        QString name;
        QString quantity;
    };

    static const QString kFileBase;
    static const QString kName;
    static const QString kRevision;
    static const QString kDocumentCode;
    static const QString kDocumentClass;
    static const QString kNodeDocument;
    static const QVector<Part>& parts();
    // The amounts of parts(), by code: the lines of the detail table of both
    // AutoCAD drawings.
    static QMap<QString, double> quantities();

    // Makes every file in `folder`; false, with the reason, when one cannot be made.
    static bool make(const QString& folder, QString& error);
    static QString drawingPath(const QString& folder);

private:
    static bool makeDrawing(const QString& folder, QString& error);
    static bool makePrint(const QString& folder, QString& error);
    static bool writeNodeDocument(const QString& folder, QString& error);
};
