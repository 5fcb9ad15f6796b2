#pragma once
#include <QLineEdit>

class QLabel;
class QPushButton;

// An editable line edit with a label at its left end ("mSublabel") and a
// push button at its right end ("mSubBut"); the typed text stays between
// them. A click on the button is reported as clicked().
class CMyLineEditWithBut2 : public QLineEdit {
    Q_OBJECT

public:
    explicit CMyLineEditWithBut2(QWidget* parent = nullptr);

    void setSubText(const QString& labelText, const QString& buttonText);

signals:
    void clicked();

private slots:
    void slot_clicked();

private:
    QLabel* m_label;
    QPushButton* m_button;
};
