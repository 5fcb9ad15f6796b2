/*
 * Builds a modal password prompt and hands the typed text back as a plain string. The constructor
 * makes the whole form; ask() then runs it through ModalAnswerer and reads the edit only after
 * acceptance, so a cancelled prompt and an empty password reach the caller as the same value. The
 * widgets and actions are children of the dialog and are deleted with it.
 */
#include "pdfconvert/CPlotwrightDlg.h"

#include "pdfconvert/CPlotwrightAboutDlg.h"
#include "pdfconvert/PlotwrightIcon.h"
#include "shared/modal/ModalAnswerer.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CPlotwrightDlg::CPlotwrightDlg(const QString& drawingName, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint)
    , m_password(new QLineEdit(this))
    , m_about(new QAction(QStringLiteral("关于 Plotwright(&A)..."), this))
{
    setObjectName(QStringLiteral("CPlotwrightDlg"));
    setWindowTitle(QStringLiteral("Plotwright"));
    setWindowIcon(plotwrightIcon());
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    addAction(separator);
    addAction(m_about);
    // With this policy Qt builds the right-click menu from the dialog's own actions in the order
    // they were added, so the separator comes before the About entry.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_about, &QAction::triggered, this, &CPlotwrightDlg::showAbout);
    setToolTip(drawingName);
    m_password->setObjectName(QStringLiteral("edit_password"));
    m_password->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("pushButton_ok"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("pushButton_cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入图纸密码:"), this));
    layout->addWidget(m_password);
    layout->addWidget(buttons);
}

void CPlotwrightDlg::showAbout()
{
    // The box is on the stack although it has a parent: it is destroyed on return and leaves the
    // parent's child list, so it is not deleted twice.
    CPlotwrightAboutDlg about(this);
    ModalAnswerer::exec(about);
}

QString CPlotwrightDlg::ask()
{
    return ModalAnswerer::exec(*this) == QDialog::Accepted ? m_password->text() : QString();
}
