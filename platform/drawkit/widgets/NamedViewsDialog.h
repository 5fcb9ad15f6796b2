#pragma once
#include "platform/drawkit/db/ObjectId.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace kelto::drawkit {

class Database;
class DrawingDevice;

// The named views of a drawing (its VIEW table): name, space and size. The
// user sets one current (button or double click) and confirms; the device,
// when given, then shows that view's window.
class NamedViewsDialog : public QDialog {
    Q_OBJECT

public:
    NamedViewsDialog(Database& database, DrawingDevice* device, QWidget* parent = nullptr);

    // Runs the dialog through the dialog seam; anything but OK raises the
    // kit's cancel error (CancelledInput). The view set current, null when none.
    ObjectId execOrCancel();
    ObjectId currentView() const { return m_current; }

protected:
    // The list is made wide enough for its columns in the font it is shown in.
    void showEvent(QShowEvent* event) override;

private:
    void fillList();
    void setCurrentFromList();
    void showCurrentView();

    Database& m_database;
    DrawingDevice* m_device;
    QTreeWidget* m_list;
    QPushButton* m_setCurrent;
    ObjectId m_current;
};

} // namespace kelto::drawkit
