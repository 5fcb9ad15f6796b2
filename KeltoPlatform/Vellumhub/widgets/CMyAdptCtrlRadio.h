#pragma once
#include "foundation/CBasePropertyUnit.h"
#include "foundation/JsonRes.h"
#include "widgets/InterFace_CMyAdaptiveCtrl.h"

#include <QHash>

class QButtonGroup;

// One choice of the field's enumeration as a row of radio buttons
// ("Auto_QRadio"), one per entry in key order; values in and out are keys,
// each button carrying its own. Only a click on another button than the
// checked one reports a value; setData never does.
class CMyAdptCtrlRadio : public InterFace_CMyAdaptiveCtrl {
    Q_OBJECT

public:
    explicit CMyAdptCtrlRadio(QWidget* host);

    void setEnable(const bool& enable) override;
    void setData(const JsonRes& field, const CBasePropertyUnit& value, bool notify) override;
    void setPlaceholderText(QString text) override;

signals:
    void sig_CurDataChange(CBasePropertyUnit& unit);

private slots:
    void slot_buttonClicked(int id);

private:
    void removeButtons();

    QButtonGroup* m_group;
    QHash<int, QString> m_keyOfId;
    int m_lastId = -1;
    bool m_enabled = true;
    JsonRes m_field;
};
