/*
 * Runs the note dialog and translates between the note's font description and Qt's fonts. The text
 * lives in the edit while the user types and reaches m_text at OK, so a cancelled dialog leaves
 * the preset text. The font is different: it is stored as soon as the font dialog is accepted,
 * whatever ends the note dialog later.
 */
#include "viewer/markup/CMarkupText.h"

#include "shared/modal/ModalAnswerer.h"
#include "viewer/markup/CQoxEdit.h"

#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>


CMarkupText::CMarkupText(QWidget* parent) : QDialog(parent), m_edit(new CQoxEdit(this))
{
    setWindowTitle(QStringLiteral("Please enter annotation"));
    setFont(qtFont(MarkupDrawing::NoteFont{-12, 0, 400, false, false, false, 134, 50, QStringLiteral("宋体")}));
    m_edit->setObjectName(QStringLiteral("edit202"));
    m_edit->setMinimumSize(320, 140);
    auto* fonts = new QPushButton(QStringLiteral("Fonts"), this);
    fonts->setObjectName(QStringLiteral("button204"));
    // No button takes Enter as its own key, since Enter belongs to the text.
    fonts->setAutoDefault(false);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("button1"));
    ok->setAutoDefault(false);
    connect(fonts, &QPushButton::clicked, this, &CMarkupText::OnFonts);
    connect(ok, &QPushButton::clicked, this, &CMarkupText::OnOK);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(fonts);
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Please enter the text content:"), this));
    layout->addWidget(m_edit);
    layout->addLayout(buttons);
}

void CMarkupText::setText(const QString& text)
{
    m_text = text;
    m_edit->setPlainText(text);
}

int CMarkupText::exec()
{
    return ModalAnswerer::exec(*this);
}

void CMarkupText::OnFonts()
{
    // The dialog lists the faces installed here: it starts on the one that
    // shows the note's face, and the note keeps its face unless another
    // one is chosen.
    QFont shown = qtFont(m_font);
    // QFontInfo gives the family really used for drawing, which differs from the requested one
    // when that is not installed.
    const QString shownFamily = QFontInfo(shown).family();
    shown.setFamily(shownFamily);
    QFontDialog dialog(shown, this);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (ModalAnswerer::exec(dialog) != QDialog::Accepted)
        return;
    const QString face = m_font.face;
    m_font = noteFont(dialog.currentFont(), m_font);
    // If the note asks for face A and the system shows B, the dialog starts on B. Accepting B
    // again puts A back; choosing C stores C.
    if (m_font.face == shownFamily)
        m_font.face = face;
    m_edit->setFont(qtFont(m_font));
    m_edit->update();
}

void CMarkupText::OnOK()
{
    m_text = m_edit->toPlainText();
    accept();
}

void CMarkupText::keyPressEvent(QKeyEvent* event)
{
    // Enter is swallowed here because QDialog would otherwise press its default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QFont CMarkupText::qtFont(const MarkupDrawing::NoteFont& font)
{
    QFont qt(font.face);
    // The height's sign is dropped, so -12 gives 12 pixels; 0 becomes 1, as Qt refuses a pixel
    // size of zero.
    qt.setPixelSize(std::max(1, std::abs(font.height)));
    qt.setWeight(font.weight >= 700 ? QFont::Bold : QFont::Normal);
    qt.setItalic(font.italic);
    qt.setUnderline(font.underline);
    qt.setStrikeOut(font.strikeOut);
    return qt;
}

MarkupDrawing::NoteFont CMarkupText::noteFont(const QFont& font, const MarkupDrawing::NoteFont& old)
{
    // Starting from the old description keeps the fields that are not set below.
    MarkupDrawing::NoteFont note = old;
    note.face = font.family();
    // A font set in points has no pixel size (-1), so it is converted at 96 dots per inch: 12
    // points give 16 pixels, stored as -16.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF() * 96.0 / 72.0);
    note.height = -std::max(1, pixels);
    note.weight = font.bold() ? 700 : 400;
    note.italic = font.italic();
    note.underline = font.underline();
    note.strikeOut = font.strikeOut();
    return note;
}
