#pragma once
#include "foundation/CBasePropertyUnit.h"
#include "foundation/JsonRes.h"

#include <QWidget>

class InterFace_CMyAdaptiveCtrl;
class CMyAdptCtrlButton;
class CMyAdptCtrlRefer;

// One form field whose control follows the server's field definition: a line
// edit, a number edit, a drop-down list, radio buttons, a reference picker or
// a button. Values go in and out as units; setData with notify false never
// reports a change. Users name the widget and find it by that name.
class CMyAdaptiveWidget : public QWidget {
    Q_OBJECT

public:
    explicit CMyAdaptiveWidget(JsonRes field, QWidget* parent = nullptr);

    const JsonRes& field() const { return m_field; }

    void setData(const CBasePropertyUnit& value, bool notify);
    // Empties the field and reports it; the tool tip stays.
    void resetData();
    void setPlaceholderText(const QString& text);

signals:
    // A new value from the user (or from setData with notify true).
    void sig_dataChanged(CBasePropertyUnit& mUnit);
    // The button control was pressed.
    void sig_clicked();
    // The reference control's picker button was pressed; the text is the
    // one shown.
    void sig_clicked(QString str);

public slots:
    void slot_dataChanged(CBasePropertyUnit& mUnit);
    void slot_clicked();
    void slot_clicked(QString str);

private:
    void createControl(const CBasePropertyUnit& value, bool notify);
    template <typename Ctrl>
    void install(Ctrl* control, const CBasePropertyUnit& value, bool notify);
    void showValue(const CBasePropertyUnit& value, bool notify);
    template <typename Ctrl>
    void connectChange(Ctrl* control);
    template <typename Ctrl>
    void connectControl(Ctrl* control);
    void connectControl(CMyAdptCtrlRefer* control);
    void connectControl(CMyAdptCtrlButton* control);
    void updateToolTip(const CBasePropertyUnit& value);

    const JsonRes m_field;
    InterFace_CMyAdaptiveCtrl* m_control = nullptr;
};
