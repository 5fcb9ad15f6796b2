/*
 * Builds a small fixed-size about box in one row: icon, version text and a button that closes it.
 */
#include "pdfconvert/CPlotwrightAboutDlg.h"

#include "pdfconvert/PlotwrightIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

CPlotwrightAboutDlg::CPlotwrightAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("100"));
    setWindowTitle(QStringLiteral("关于 Plotwright"));
    auto* icon = new QLabel(this);
    icon->setPixmap(plotwrightIcon().pixmap(32, 32));
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("pushButton_ok"));
    // Makes Enter press this button.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(icon);
    // The stretch of 1 gives spare width to the text, not to the icon or button.
    layout->addWidget(new QLabel(QStringLiteral("Plotwright，1.0 版"), this), 1);
    layout->addWidget(ok);
    // Holds the dialog at its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
