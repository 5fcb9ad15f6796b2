#pragma once
#include "foundation/CBasePropertyUnit.h"
#include "widgets/InterFace_CMyAdaptiveCtrl.h"

class CMyLineEditWithBut;

// A reference value: its text in a read-only edit with a picker button
// ("Auto_CMyRefer_EditWithBut"). The owner of the form runs the picker when
// the button reports sig_clicked and hands the picked value back through
// setData; the whole value (text, aliases and sub-values) is what counts, so
// a pick that differs from the shown value only in its sub-values, such as
// another row of the same name, is reported too.
class CMyAdptCtrlRefer : public InterFace_CMyAdaptiveCtrl {
    Q_OBJECT

public:
    explicit CMyAdptCtrlRefer(QWidget* host);

    void setEnable(const bool& enable) override;
    void setData(const JsonRes& field, const CBasePropertyUnit& value, bool notify) override;
    void setPlaceholderText(QString text) override;

signals:
    void sig_CurDataChange(CBasePropertyUnit& unit);
    void sig_clicked(QString str);

private slots:
    void slot_referclicked();

private:
    CMyLineEditWithBut* m_edit;
    CBasePropertyUnit m_value;
};
