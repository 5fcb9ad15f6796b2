#pragma once
#include "platform/acad/Application.h"
#include "platform/acad/DocumentManager.h"
#include "platform/acad/DocumentReactor.h"

#include <map>

// Keeps one `Data` per open document, made with its defaults on first use
// and dropped when the document closes (it hears of that as a document
// reactor while attached to the host's document manager).
template <typename Data>
class AsdkDataManager : public kelto::acad::DocumentReactor {
public:
    void attach() { kelto::acad::Application::instance().documentManager().addReactor(this); }
    void detach()
    {
        kelto::acad::Application::instance().documentManager().removeReactor(this);
        m_data.clear();
    }

    Data& docData(const kelto::acad::Document* document) { return m_data[document]; }
    // The current document's data; null while no document is open.
    Data* curDocData()
    {
        const kelto::acad::Document* current = kelto::acad::Application::instance().documentManager().curDocument();
        return current ? &docData(current) : nullptr;
    }

    void documentToBeDestroyed(kelto::acad::Document& document) override { m_data.erase(&document); }

private:
    std::map<const kelto::acad::Document*, Data> m_data;
};
