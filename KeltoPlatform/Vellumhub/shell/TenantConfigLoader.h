#pragma once
#include <QString>

#include <functional>
#include <vector>

class CFuncHttpsDataProcesser;
class QWidget;

// Loads the configuration of the tenant now in the session into the session
// store, in one batch of twelve requests sent with the standard headers:
// the EBOM, material and document attribute maps, the user's function
// permissions, the file-server configuration (decrypted here), the system
// parameters and the field definitions of six server views. Every reply is
// handled, whatever the others gave; a part that fails stores nothing of its
// own and is reported to the user through the processer (except a view
// without columns, which fails silently), and the load as a whole fails.
class TenantConfigLoader {
public:
    // Receives the status text of each step, for the dialog's tip line.
    using StatusSink = std::function<void(const QString&)>;

    TenantConfigLoader(CFuncHttpsDataProcesser& processer, StatusSink status);
    ~TenantConfigLoader();

    // Runs the batch behind its overlay over `parent`; true when every part loaded.
    bool load(QWidget* parent);

private:
    struct Part;

    void addParts();
    void addPart(Part part);
    bool handle(const Part& part, int code, const QString& reply);
    bool storeFileServerConfig();
    // The translation of a text in the tenant dialog's context, where the
    // texts show; empty for none.
    static QString translated(const char* text);

    CFuncHttpsDataProcesser& m_processer;
    StatusSink m_status;
    std::vector<Part> m_parts;
    // The file-server request's body exactly as sent: its text is part of the key.
    QString m_fileServerRequestText;
};
