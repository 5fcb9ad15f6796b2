#pragma once
#include <QLineEdit>

class QPushButton;

// A read-only line edit with a push button ("mSubBut") at its right end,
// drawn by the skin. A click on the button is reported as clicked().
class CMyLineEditWithBut : public QLineEdit {
    Q_OBJECT

public:
    explicit CMyLineEditWithBut(QWidget* parent = nullptr);

signals:
    void clicked();

private slots:
    void slot_clicked();

private:
    QPushButton* m_button;
};
