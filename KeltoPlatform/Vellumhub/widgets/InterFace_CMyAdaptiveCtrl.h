#pragma once
#include <QObject>
#include <QString>

class CBasePropertyUnit;
class QHBoxLayout;
class QWidget;
struct JsonRes;

// One kind of control inside a form field. The control is a Qt child of its
// host, lays its widgets out on the host and finds them again by object name
// among the host's descendants. setData with notify false never reports a
// change; the concrete controls declare their own change signals.
class InterFace_CMyAdaptiveCtrl : public QObject {
    Q_OBJECT

public:
    explicit InterFace_CMyAdaptiveCtrl(QWidget* host);

public slots:
    virtual void setEnable(const bool& enable) = 0;
    virtual void setData(const JsonRes& field, const CBasePropertyUnit& value, bool notify) = 0;
    virtual void setPlaceholderText(QString text) = 0;

protected:
    QWidget* host() const { return m_host; }
    QHBoxLayout* hostLayout() const { return m_layout; }

private:
    QWidget* m_host;
    QHBoxLayout* m_layout;
};
