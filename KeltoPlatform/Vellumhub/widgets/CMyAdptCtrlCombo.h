#pragma once
#include "foundation/CBasePropertyUnit.h"
#include "foundation/JsonRes.h"
#include "widgets/InterFace_CMyAdaptiveCtrl.h"

class QComboBox;

// One choice of the field's enumeration in a drop-down list
// ("Auto_QComboBox"): the list shows the captions in key order, values in
// and out are keys. Each entry carries its key, so entries with the same
// caption stay apart. setData reports, when asked to, only a change of the
// shown entry, with the key shown at the end (empty when none is shown);
// refilling the list reports nothing on the way.
class CMyAdptCtrlCombo : public InterFace_CMyAdaptiveCtrl {
    Q_OBJECT

public:
    explicit CMyAdptCtrlCombo(QWidget* host);

    void setEnable(const bool& enable) override;
    void setData(const JsonRes& field, const CBasePropertyUnit& value, bool notify) override;
    void setPlaceholderText(QString text) override;

signals:
    void sig_CurDataChange(CBasePropertyUnit& unit);

private slots:
    void slot_currentIndexChanged(int index);

private:
    QString shownKey() const;
    void fill(const CBasePropertyUnit& value);

    QComboBox* m_combo;
    JsonRes m_field;
};
