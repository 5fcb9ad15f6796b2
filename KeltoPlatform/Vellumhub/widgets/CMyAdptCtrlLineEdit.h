#pragma once
#include "foundation/CBasePropertyUnit.h"
#include "widgets/InterFace_CMyAdaptiveCtrl.h"

class QLineEdit;

// Free text in one line edit ("Auto_QLineEdit"); every change of the text is
// reported as a new value.
class CMyAdptCtrlLineEdit : public InterFace_CMyAdaptiveCtrl {
    Q_OBJECT

public:
    explicit CMyAdptCtrlLineEdit(QWidget* host);

    void setEnable(const bool& enable) override;
    void setData(const JsonRes& field, const CBasePropertyUnit& value, bool notify) override;
    void setPlaceholderText(QString text) override;

signals:
    void sig_CurDataChange(CBasePropertyUnit& unit);

private slots:
    void slot_textChanged(QString str);

protected:
    QLineEdit* edit() const { return m_edit; }

private:
    QLineEdit* m_edit;
};
