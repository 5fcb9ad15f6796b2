#pragma once
#include "editing/DlgPropertyEdit.h"

class ViewDocumentEdit;

// "Document Edit": edits the document of one record in a document view
// (without reference loading); see DlgPropertyEdit.
//
// Use: setDocument(record), exec(); after an accepted run getDocument()
// gives the record with the saved document.
class DlgDocumentEdit : public DlgPropertyEdit {
    Q_OBJECT

public:
    explicit DlgDocumentEdit(QWidget* parent = nullptr);

    void setDocument(const BOMInfo& record);
    void getDocument(BOMInfo& out);

private:
    DlgDocumentEdit(ViewDocumentEdit* view, QWidget* parent);

    ViewDocumentEdit* m_documentView;
};
