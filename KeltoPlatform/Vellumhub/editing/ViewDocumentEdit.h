#pragma once
#include "editing/ViewPropertyForm.h"
#include "foundation/CDocPropertyEnum.h"
#include "serverapi/ReplyStep.h"

#include <QJsonArray>

#include <memory>

class CFuncHttpsDataProcesser;
class CFuncQHttps;

// The form in which the user edits one document of the document service.
// Built on first show from the tenant's document form kept by the session
// (without the "wfstate" field of the "基础信息" group), it shows the
// document's current values (group 1) and, where those are empty, its changed
// values (group 2). The first show looks the document up, asks for the
// defaults of a new one (and the lifecycle of its class) and locks one that is
// on the server; OK compares with the server, checks and submits. Only a
// detail reply with empty data makes a document new: a failed lookup ends the
// first show with signal_NeedClose, and OK then only says why.
class ViewDocumentEdit : public ViewPropertyForm {
    Q_OBJECT

public:
    // What a detail query learnt about the document.
    enum class DetailResult { Found, NotOnServer, Failed };

    explicit ViewDocumentEdit(bool loadRefs, QWidget* parent = nullptr);
    ~ViewDocumentEdit() override;

    void getEnum(CDocPropertyEnum& out) const { out = document; }
    // The form is not refreshed.
    void setEnum(const CDocPropertyEnum& record) { document = record; }
    // The first show completed (loaded, and locked when on the server).
    bool isLoaded() const { return loaded; }
    // The first show has run, completed or not.
    bool firstShowEnded() const { return loaded || !m_unusable.isEmpty(); }

    DetailResult queryDocument(const QString& code, const QString& revision);
    // Asks for the defaults of a new document into group 2.
    void requestDefaultData();
    // Asks for the lifecycle defaults of a document class (asynchronous).
    void changeClassify(const QString& classId);
    // Takes (`lock` true) or releases the server's business lock; a refusal
    // is shown. A reply without a lock code counts as refused.
    bool lock(const QString& id, const QString& pubts, bool lock);
    void refreshLockInfo();
    void unlockOnClose() override;
    bool checkLifeState(int action, const CBasePropertyEnum& record) override;
    // True when the server's document differs from `record` in shown fields.
    bool compareWithServer(const CDocPropertyEnum& record, ChangeList& changes);
    // Appends the submission row of `record`; false when members it needs
    // are missing (named in `missing`).
    bool buildDocJson(const CDocPropertyEnum& record, QJsonArray& rows, QStringList* missing = nullptr) const;
    void submit(const CDocPropertyEnum& record);
    // The id of a lifecycle reference: its own property, else the sub-value
    // of its name property (a reference value) or that property's text.
    static QString lifecycleId(const CBasePropertyEnum& record, const QString& idName);

signals:
    // The first show has run: after signal_NeedClose when it failed.
    void signal_FirstShowEnded();

public slots:
    void slot_FirstShow();
    void slot_clickOK() override;
    void slot_childEditChange(CBasePropertyUnit& unit) override;
    void slot_GetDocClassifyData(int status, QString reply);
    void slot_childEditclicked(QString text) override;

private:
    QString current(const QString& name) const;
    void buildDocumentForm();
    // The form, the references, the document and its lock, read under the
    // overlay; sets m_unusable when the document cannot be saved here.
    void loadUnderOverlay();
    void loadReferenceRows();
    // Looks the document up, or asks for the defaults of a new one; false
    // when the lookup failed.
    bool loadDocument();
    static QString detailUrl(const QString& code, const QString& revision);

    bool loaded = false;
    const bool loadRefs;
    std::unique_ptr<CFuncQHttps> m_https;
    ReplyStep m_replyStep;
    std::unique_ptr<CFuncHttpsDataProcesser> m_processer;
    CDocPropertyEnum document;
    bool m_holdsLock = false;
    // Why OK cannot submit: the first show could not load or lock the document.
    QString m_unusable;
};
