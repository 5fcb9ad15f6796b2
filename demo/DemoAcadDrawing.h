#pragma once
#include <QJsonObject>
#include <QString>

// The drawing the demo saves from AutoCAD: the committed fixture
// "fixtures/gear_pump.dxf" (made by fixtures/make_demo_fixtures.py with
// ezdxf), an A3 assembly drawing with the title block "MW_TITLE" and the
// detail rows "MW_BOM" naming DemoDrawing::parts(). It is laid alone into a
// folder as "KP-300.dwg", so that every write-back goes into the open
// drawing. Its title names the new document kDocumentCode and leaves the
// drawing number to the server.
class DemoAcadDrawing {
public:
    static const QString kFileBase;
    static const QString kName;
    static const QString kDocumentCode;

    // Checks that the fixture is current and agrees with plmsim's attribute
    // mapping, then copies it into `folder`; false, with the reason, when not.
    static bool place(const QString& folder, QString& error);
    static QString path(const QString& folder);
    // What ezdxf reads from a drawing: {"title": {TAG: TEXT}, "rows": [{TAG:
    // TEXT}]}, the rows in the order of "序号"; empty, with the reason, when
    // it cannot be read.
    static QJsonObject read(const QString& drawing, QString& error);

private:
    static bool runScript(const QStringList& arguments, QByteArray& output, QString& error);
};
