/*
 * Small factories that give the steps' columns, panels and buttons the same settings. Qt deletes a
 * panel or button with the parent passed in; with a null parent the caller owns it. The object
 * names let style sheets and findChild() reach the widgets, so renaming one can break such a
 * lookup.
 */
#include "workflows/StepForm.h"

#include <QFrame>
#include <QPushButton>

namespace step_form {

JsonRes ownColumn(const QString& name, const QString& caption, bool leading)
{
    JsonRes field;
    field.iMark = leading ? 1 : 0;
    field.cItemName = name;
    field.cShowCaption = caption;
    field.iMaxLength = 256;
    field.bIsNull = false;
    field.iColWidth = 100;
    field.iAlign = 1;
    field.bShowIt = true;
    field.bSelfDefine = false;
    field.bCanModify = false;
    field.iControlType = 39;
    return field;
}

QFrame* panel(const char* name, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}

QPushButton* button(const char* name, const QString& text, QWidget* parent)
{
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setObjectName(QLatin1String(name));
    return pushButton;
}

} // namespace step_form
