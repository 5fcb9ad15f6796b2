#pragma once
#include "widgets/CMyAdptCtrlLineEdit.h"

// A decimal number in the line edit: typing is limited to digits with at
// most `precision` decimals (any number of digits for 0), and to a leading
// minus sign when allowed. A value given by setData is shown as it is, so a
// record never shows the number of the record shown before.
class CMyAdptCtrlLineEditNum : public CMyAdptCtrlLineEdit {
    Q_OBJECT

public:
    CMyAdptCtrlLineEditNum(QWidget* host, unsigned int precision, bool allowMinus);
};
