#pragma once
#include "viewer/markup/MarkupDrawing.h"

#include <QDialog>
#include <QString>

class CQoxEdit;
class QFont;

// The note dialog ("Please enter annotation"): the note's text, typed over
// several lines (Enter breaks the line and never closes the dialog), and
// its font, chosen with "Fonts". OK takes the text over.
class CMarkupText : public QDialog {
    Q_OBJECT
public:
    explicit CMarkupText(QWidget* parent = nullptr);

    // The text, preset before the dialog runs and taken from the edit at OK.
    const QString& text() const { return m_text; }
    void setText(const QString& text);
    const MarkupDrawing::NoteFont& font() const { return m_font; }
    CQoxEdit& edit() const { return *m_edit; }

    // The dialog's own modal run, through the program's dialog seam.
    int exec() override;
    // "Fonts": the font dialog, started from and written back into the
    // font description; the edit then shows its text in that font.
    void OnFonts();
    // OK: the edit's text becomes the note's text.
    void OnOK();

    static QFont qtFont(const MarkupDrawing::NoteFont& font);
    static MarkupDrawing::NoteFont noteFont(const QFont& font, const MarkupDrawing::NoteFont& old);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_text;
    MarkupDrawing::NoteFont m_font;
    CQoxEdit* m_edit;
};
