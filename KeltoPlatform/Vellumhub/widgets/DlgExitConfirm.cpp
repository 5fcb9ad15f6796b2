/*
 * Offers two exclusive choices and reports the answer in two ways, by signal and by dialog result.
 * The result alone is ambiguous, since both the tray choice and Cancel reject. A caller that must
 * tell them apart listens to sig_Cancel, which is emitted before the dialog ends.
 */
#include "widgets/DlgExitConfirm.h"

#include "shared/modal/ModalAnswerer.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

DlgExitConfirm::DlgExitConfirm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgExitConfirm"));
    resize(507, 253);
    setWindowTitle(tr("Exit"));

    auto* group = new QGroupBox(tr("Exit "), this);
    group->setObjectName(QStringLiteral("groupBox"));
    group->setGeometry(50, 40, 411, 141);
    auto* choices = new QHBoxLayout(group);
    choices->setObjectName(QStringLiteral("horizontalLayout"));
    choices->setSpacing(6);
    // Just the left margin is changed, to indent the choices; the other three keep the values the
    // style supplies.
    const QMargins margins = choices->contentsMargins();
    choices->setContentsMargins(60, margins.top(), margins.right(), margins.bottom());
    m_tray = new QRadioButton(tr("Minimize to tray"), group);
    m_tray->setObjectName(QStringLiteral("radioButton_tray"));
    m_exit = new QRadioButton(tr("Direct exit"), group);
    m_exit->setObjectName(QStringLiteral("radioButton_exit"));
    choices->addWidget(m_tray);
    choices->addWidget(m_exit);

    auto* ok = new QPushButton(tr("Ok"), this);
    ok->setObjectName(QStringLiteral("pushButton_ok"));
    ok->setGeometry(220, 200, 93, 28);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("pushButton_cancel"));
    cancel->setGeometry(370, 200, 93, 28);

    // Nothing would honour this choice, so it is not offered; the box stays
    // in the form under its name for the skin.
    auto* notAgain = new QCheckBox(tr("Not show again"), this);
    notAgain->setObjectName(QStringLiteral("checkBox_show"));
    notAgain->setGeometry(30, 200, 151, 21);
    notAgain->hide();

    // The tray choice is preselected, so pressing OK at once does not exit the program.
    m_tray->setChecked(true);
    auto* exclusive = new QButtonGroup(this);
    exclusive->addButton(m_tray);
    exclusive->addButton(m_exit);

    connect(ok, &QPushButton::clicked, this, &DlgExitConfirm::on_pushButton_ok_clicked);
    connect(cancel, &QPushButton::clicked, this, &DlgExitConfirm::on_pushButton_cancel_clicked);
}

int DlgExitConfirm::exec()
{
    return ModalAnswerer::exec(*this);
}

void DlgExitConfirm::on_pushButton_ok_clicked()
{
    // The signal goes out first, so directly connected listeners have run before accept() or
    // reject() ends the dialog.
    emit sig_Cancel(false);
    // Accepting is reserved for a real exit: a caller that quits on an accepted result stays
    // running after the tray choice, Cancel or Escape.
    if (m_exit->isChecked())
        accept();
    else
        reject();
}

void DlgExitConfirm::on_pushButton_cancel_clicked()
{
    emit sig_Cancel(true);
    reject();
}
