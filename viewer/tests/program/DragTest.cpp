// A drag of the chosen objects out of the view: the temporary drawing, its
// file URL and the 1120-byte record, and the view's input state while the
// user drags what the view chose.
#include "ViewerWindow.h"

#include "platform/drawkit/command/SelectionSet.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/EntityFactory.h"
#include "platform/drawkit/render/DrawingDevice.h"
#include "testing/TableRow.h"
#include "viewer/view/CLookwellDoc.h"
#include "viewer/view/CLookwellView.h"
#include "viewer/view/DragDataSource.h"

#include <QCoreApplication>
#include <QDrag>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTest>
#include <QUrl>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using kelto::drawkit::Database;
using kelto::drawkit::Point3;
using kelto::testing::CaseName;
using kelto::testing::operator<<;

// Checks a drag from both ends: the record is read back at fixed byte offsets, and a mouse gesture
// in the view is followed until its QDrag reaches an executor set by the test. The two readers
// decode little-endian fields, text as 16-bit units up to a zero and numbers as 64-bit doubles.
// The rig supplies an open drawing with two entities chosen, from which the document makes its
// drag data. That data object owns the temporary drawing: the file is there while the object lives
// and goes when it is destroyed.
QString textAt(const QByteArray& record, int offset)
{
    QString text;
    // Both bytes of a unit must lie inside the record, so an odd last byte is not read. Text
    // without a closing zero would run on into the next field.
    for (int at = offset; at + 1 < record.size(); at += 2) {
        const quint16 unit = qFromLittleEndian<quint16>(record.constData() + at);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

double doubleAt(const QByteArray& record, int offset)
{
    // The bits are read as an integer first, which settles the byte order, and then copied into
    // the double unchanged.
    const quint64 bits = qFromLittleEndian<quint64>(record.constData() + offset);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The window on the test drawing with its first two model-space entities chosen.
struct DragRig {
    ViewerWindow window;
    // Members are initialised in the order they are declared, and this one calls the window, so it
    // has to stay below it.
    std::string drawing = window.copy("writeback.dxf", "sheet.dwg");

    DragRig()
    {
        EXPECT_TRUE(window.proxy().OpenDrawing(QString::fromStdString(drawing)));
        Database& database = *window.document().database();
        const auto entities = database.entities(database.modelSpace());
        EXPECT_GE(entities.size(), 2U);
        // A failed EXPECT does not leave the constructor, so the loop checks the size again before
        // it indexes.
        for (std::size_t index = 0; index < 2 && index < entities.size(); ++index)
            window.document().workingSelectionSet()->add(entities[index]);
    }
};

TEST(DragOut, CarriesTheChosenObjectsAsADrawingAndItsRecord)
{
    DragRig rig;
    auto data = rig.window.document().dragData(Point3{12.5, -3.0, 0.25});
    ASSERT_TRUE(data);
    // A copy of the path, still needed after the data has been reset at the end.
    const QString drawing = data->drawing();
    EXPECT_EQ(data->urls(), QList<QUrl>{QUrl::fromLocalFile(drawing)});
    EXPECT_TRUE(drawing.endsWith(QLatin1String(".dwg")));

    const QByteArray record = data->data(QStringLiteral("AutoCAD.r17"));
    ASSERT_EQ(record.size(), 1120);
    EXPECT_EQ(textAt(record, 0), drawing);
    // The first path has bytes 0 to 519 and the second 520 to 1039, which is 260 units of 16 bits
    // for each, closing zero included.
    EXPECT_EQ(textAt(record, 520), QString::fromStdString(rig.drawing));
    EXPECT_EQ(textAt(record, 1040), QStringLiteral("R15"));
    EXPECT_EQ(qFromLittleEndian<qint32>(record.constData() + 1048), 1);
    // The point is three doubles eight bytes apart, x at 1056, y at 1064 and z at 1072. The chosen
    // numbers are exact in binary, so they can be compared without a tolerance.
    EXPECT_EQ(doubleAt(record, 1056), 12.5);
    EXPECT_EQ(doubleAt(record, 1064), -3.0);
    EXPECT_EQ(doubleAt(record, 1072), 0.25);
    EXPECT_EQ(qFromLittleEndian<qint32>(record.constData() + 1084), 1);

    kelto::drawkit::DrawingError error;
    const auto copy = Database::readFile(drawing.toStdString(), &error);
    ASSERT_TRUE(copy) << error.message;
    // Reading the file back shows that it is a complete drawing holding just the two chosen
    // entities.
    EXPECT_EQ(copy->entities(copy->modelSpace()).size(), 2U);

    data.reset();
    EXPECT_FALSE(QFileInfo::exists(drawing)) << "the drawing goes with its data";
}

TEST(DragOut, EachDragHasADrawingOfItsOwn)
{
    DragRig rig;
    // Both data objects stay alive to the end of the test, so the two files have to exist side by
    // side.
    const auto first = rig.window.document().dragData({});
    const auto second = rig.window.document().dragData({});
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->drawing(), second->drawing());
    EXPECT_TRUE(QFileInfo::exists(first->drawing()));
    EXPECT_TRUE(QFileInfo::exists(second->drawing()));
}

TEST(DragOut, APathTooLongForTheRecordIsLeftOut)
{
    // The path has 1 + 300 + 4 = 305 characters, more than the 260 units of its field. The field
    // is then left empty instead of holding a cut path, and the first path is not affected.
    const QString longPath = QStringLiteral("/") + QString(300, QLatin1Char('d')) + QStringLiteral(".dwg");
    const QByteArray record = DragDataSource::record(QStringLiteral("/tmp/a.dwg"), longPath, {});
    ASSERT_EQ(record.size(), 1120);
    EXPECT_EQ(textAt(record, 0), QStringLiteral("/tmp/a.dwg"));
    EXPECT_EQ(textAt(record, 520), QString());
}

TEST(DragOut, WithoutADrawingThereIsNothingToDrag)
{
    ViewerWindow window;
    // With the database released the document answers an empty pointer, which callers must check
    // before they start a drag.
    window.document().releaseDatabase();
    EXPECT_FALSE(window.document().dragData({}));
}

struct DropRow {
    const char* name;
    // What the executor answers as the result of the drag.
    Qt::DropAction drop;
};

class DragFromTheView : public ::testing::TestWithParam<DropRow> {};

// The user picks a line the test adds across the middle of the view, presses
// on it again and moves away with the button held: the view drags it out.
TEST_P(DragFromTheView, TheInputStateIsDraggingOutForTheDragOnly)
{
    ViewerWindow window;
    window.frame().show();
    ASSERT_TRUE(window.proxy().OpenDrawing(QString::fromStdString(window.copy("writeback.dxf", "sheet.dwg"))));
    CLookwellView& view = window.view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.frame()));
    kelto::drawkit::DrawingDevice& device = *view.device();
    const QPoint from(view.width() / 2, view.height() / 2);
    // The line runs at the height of the middle pixel from a quarter to three quarters of the
    // width, so a click in the middle is sure to be on it.
    const QPointF left = device.toWorld(QPointF(view.width() / 4, from.y()));
    const QPointF right = device.toWorld(QPointF(view.width() * 3 / 4, from.y()));
    Database& drawing = *window.document().database();
    const auto line = drawing.appendEntity(
        drawing.modelSpace(), kelto::drawkit::EntityFactory::line({}, {left.x(), left.y(), 0}, {right.x(), right.y(), 0}));
    view.refreshDisplay();

    // Keeps -1 if the executor is never called, which tells a drag that did not start from one in
    // the wrong state.
    int stateDuringDrag = -1;
    std::size_t dragged = 0;
    // The executor answers at once, so no real drop target is needed. State and file are looked at
    // in here because this is the only time the drag is under way.
    window.document().setDragExecutor([&](QDrag& drag) {
        stateDuringDrag = view.commandInput().state();
        // The cast gives null for any other kind of mime data, and the count then stays 0.
        const auto* data = qobject_cast<const DragDataSource*>(drag.mimeData());
        kelto::drawkit::DrawingError error;
        if (const auto copy = data ? Database::readFile(data->drawing().toStdString(), &error) : nullptr)
            dragged = copy->entities(copy->modelSpace()).size();
        return GetParam().drop;
    });
    // The click makes the choice; only the second press, on an object already chosen, can begin
    // the drag.
    QTest::mouseClick(&view, Qt::LeftButton, {}, from);
    ASSERT_TRUE(window.document().workingSelectionSet()->contains(line)) << "the pick is the commands' choice";
    QTest::mousePress(&view, Qt::LeftButton, {}, from);
    // A move event has no button of its own, so the held left button is passed in the set of
    // pressed buttons.
    QMouseEvent move(QEvent::MouseMove, from + QPoint(12, 0), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &move);

    EXPECT_EQ(stateDuringDrag, ViewCommandInput::DraggingOut);
    EXPECT_EQ(dragged, 1U) << "the chosen line went with the drag";
    // No button release was sent: the end of the drag alone brings the state back, whether the
    // drop was taken or refused.
    EXPECT_EQ(view.commandInput().state(), ViewCommandInput::NoRequest);
    EXPECT_FALSE(view.inputRequested());
}

INSTANTIATE_TEST_SUITE_P(Drops, DragFromTheView,
                         ::testing::Values(DropRow{"Taken", Qt::CopyAction}, DropRow{"Refused", Qt::IgnoreAction}),
                         CaseName());

} // namespace
