/*
 * Builds the about box wholly in its constructor, the icon and version text in one row above OK;
 * Qt parent ownership frees the widgets and layouts with the dialog.
 */
#include "viewhost/CAboutDlg.h"

#include "viewhost/GlancerIcon.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Lookwell"));
    auto* icon = new QLabel(this);
    icon->setPixmap(glancerIcon().pixmap(32, 32));
    auto* version = new QLabel(QStringLiteral("Lookwell ,Version 7.6 "), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* line = new QHBoxLayout;
    line->addWidget(icon);
    line->addSpacing(12);
    line->addWidget(version, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(line);
    layout->addWidget(buttons);
    // Ties the dialog to its layout's size hint, so it fits the text in the current font and the
    // user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
