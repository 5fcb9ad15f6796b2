#pragma once
#include "widgets/InterFace_CMyAdaptiveCtrl.h"

class QPushButton;

// A push button ("Auto_QPushButton") that shows the value, or "NULL" for an
// empty one, and reports presses; it has no value of the user's own.
class CMyAdptCtrlButton : public InterFace_CMyAdaptiveCtrl {
    Q_OBJECT

public:
    explicit CMyAdptCtrlButton(QWidget* host);

    void setEnable(const bool& enable) override;
    void setData(const JsonRes& field, const CBasePropertyUnit& value, bool notify) override;
    void setPlaceholderText(QString text) override;

signals:
    void sig_clicked();

private slots:
    void slot_clicked();

private:
    QPushButton* m_button;
};
