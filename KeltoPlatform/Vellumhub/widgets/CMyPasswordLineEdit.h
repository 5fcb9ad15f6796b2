#pragma once
#include <QLineEdit>
#include <QStringList>

class QTimer;

// A password field that shows what was just typed for a moment and then masks
// the whole text with "*", keeping the clear text aside. The clear text is
// always exactly what the user typed, however the text was edited: typing or
// pasting anywhere, deleting or replacing a selection, undo and redo (which
// this field keeps itself, in clear text, since the line edit's own history
// only knows the masks). Selecting masks at once, so a copy never carries
// clear characters. Set the text only through setPassword().
class CMyPasswordLineEdit : public QLineEdit {
    Q_OBJECT

public:
    CMyPasswordLineEdit(QWidget* parent, int delayMs);

    QString getPassword() const;
    // Stores the clear text and shows one "*" per character; forgets the history.
    void setPassword(const QString& password);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private slots:
    void slotTextEdited(const QString& text);
    void slotDisplayMaskPassword();

private:
    void rememberEditStart();
    void maskWhenSelecting();
    void undoEdit();
    void redoEdit();
    void restore(QStringList& from, QStringList& to);

    int m_delayMs;
    QString m_password;
    // Where an edit the user makes next begins: the selection's start, or the
    // cursor when nothing is selected.
    int m_editStart = 0;
    QStringList m_undo;
    QStringList m_redo;
    QTimer* m_maskTimer;
};
