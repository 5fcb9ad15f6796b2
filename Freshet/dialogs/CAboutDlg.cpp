/*
 * Builds a fixed-size dialog entirely in its constructor, with positions given in dialog units.
 * The dialog is the parent of its labels and button, so Qt deletes them with it.
 */
#include "Freshet/dialogs/CAboutDlg.h"

#include "Freshet/dialogs/DialogLook.h"

#include <QLabel>
#include <QPushButton>

using DialogLook::fromDialogUnits;

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("100"));
    setWindowTitle(QStringLiteral("关于 Freshet"));
    setFont(DialogLook::songTi(9));
    setFixedSize(fromDialogUnits(235, 55));
    auto* icon = new QLabel(this);
    icon->setPixmap(DialogLook::updaterIcon().pixmap(32, 32));
    icon->setGeometry(fromDialogUnits(11, 14, 21, 20));
    auto* name = new QLabel(QStringLiteral("Freshet 1.0 版"), this);
    name->setGeometry(fromDialogUnits(42, 18, 114, 8));
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setGeometry(fromDialogUnits(178, 7, 50, 14));
    // Enter presses the default button, which closes the box as accepted.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
