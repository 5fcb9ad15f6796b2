/*
 * Builds the password dialog and, in ask(), runs it and hands the typed text to the caller. The
 * upper-casing happens while the user types, so ask() reads the edit as it stands.
 */
#include "viewer/host/CPasswordDlg.h"

#include "shared/modal/ModalAnswerer.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CPasswordDlg::CPasswordDlg(const QString& drawingName, QWidget* parent)
    : QDialog(parent), m_password(new QLineEdit(this))
{
    setObjectName(QStringLiteral("CPasswordDlg"));
    setWindowTitle(QStringLiteral("Password"));
    auto* name = new QLabel(QFileInfo(drawingName).fileName(), this);
    name->setObjectName(QStringLiteral("static_1101"));
    // Plain text shows a file name that looks like markup literally.
    name->setTextFormat(Qt::PlainText);
    m_password->setObjectName(QStringLiteral("edit_1064"));
    m_password->setEchoMode(QLineEdit::Password);
    // textEdited is emitted for the user's edits and not for setText(), so this handler does not
    // call itself. setText() moves the cursor to the end: typing "b" between "A" and "C" leaves it
    // at 2, and it is put back there.
    connect(m_password, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int cursor = m_password->cursorPosition();
        m_password->setText(text.toUpper());
        m_password->setCursorPosition(cursor);
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("pushButton_ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("pushButton_cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Enter password for the drawing:"), this));
    layout->addWidget(name);
    layout->addWidget(m_password);
    layout->addWidget(buttons);
}

bool CPasswordDlg::ask(QString& password)
{
    // On Cancel the caller's string stays as it was.
    if (ModalAnswerer::exec(*this) != QDialog::Accepted)
        return false;
    password = m_password->text();
    return true;
}
