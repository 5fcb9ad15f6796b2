/*
 * Edits the document properties of a BOM record: setDocument stores the record and fills the view,
 * and getDocument reads the view back into it.
 */
#include "editing/DlgDocumentEdit.h"

#include "editing/ViewDocumentEdit.h"

DlgDocumentEdit::DlgDocumentEdit(QWidget* parent) : DlgDocumentEdit(new ViewDocumentEdit(false), parent)
{
}

// The base dialog and m_documentView share this one view.
DlgDocumentEdit::DlgDocumentEdit(ViewDocumentEdit* view, QWidget* parent)
    : DlgPropertyEdit(view, tr("Document Edit"), tr("Submit Document Fail! "), parent), m_documentView(view)
{
    setObjectName(QStringLiteral("DlgDocumentEdit"));
}

void DlgDocumentEdit::setDocument(const BOMInfo& record)
{
    m_record = record;
    m_documentView->setEnum(m_record.document());
}

// Replaces only the document part, so the rest of m_record reaches the caller too.
void DlgDocumentEdit::getDocument(BOMInfo& out)
{
    CDocPropertyEnum document;
    m_documentView->getEnum(document);
    m_record.setEnum(PropKind_Doc, document);
    out = m_record;
}
