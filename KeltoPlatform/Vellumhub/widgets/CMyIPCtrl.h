#pragma once
#include <QFrame>

class QHostAddress;
class QLineEdit;

// An IPv4 address typed into four fields ("Edit0" to "Edit3") separated by
// dots. Each field takes 0 to 255 without leading zeros; the focus moves on by
// itself after a full octet, a lone zero, "." or ",", and the arrow and
// backspace keys cross into the neighbouring field at a field's edge.
class CMyIPCtrl : public QFrame {
    Q_OBJECT

public:
    explicit CMyIPCtrl(QWidget* parent = nullptr);

    void clear();
    // Fills the four fields from the address's text form; false, and nothing
    // changed, when that text has fewer than four parts (a null address).
    bool setIP(const QHostAddress& address);

signals:
    // A key was typed into the field; handled after the key has been applied.
    void signalTextChanged(QLineEdit* pEdit);

public slots:
    void slotTextChanged(QLineEdit* pEdit);
    void lineEditChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kFields = 4;

    int fieldIndex(const QObject* object) const;
    void focusNext(int index);
    void focusPrevious(int index);
    void handleKey(int index, int key);

    QLineEdit* m_edits[kFields];
};
