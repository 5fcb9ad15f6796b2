#pragma once
#include <QPlainTextEdit>

// The note's edit field: Enter replaces the selected characters by a line
// break at the cursor and keeps the cursor in view; it never reaches the
// dialog, so it never closes it.
class CQoxEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CQoxEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
