#pragma once
#include <QWidget>

// A fixed-height row with a right-aligned OK and Cancel button, reporting
// their clicks as signals. It keeps no pointers: the buttons are found again
// by their object names, which the style sheet selects as well.
class CMyBottomButView : public QWidget {
    Q_OBJECT

public:
    explicit CMyBottomButView(QWidget* parent = nullptr);

    // 0 addresses the OK button, any other value the Cancel button.
    void setButtonEnabled(int which, bool enabled);
    void setOkText(const QString& text);

signals:
    void sig_clickOK();
    void sig_clickCancel();

public slots:
    void slot_clickOK();
    void slot_clickCancel();
};
