#pragma once
#include "editing/ViewPropertyForm.h"
#include "serverapi/ReplyStep.h"

#include <QJsonArray>

#include <memory>

class CFuncHttpsDataProcesser;
class CFuncQHttps;

// The form in which the user edits one material of the material service.
// Built on first show from the tenant's material form kept by the session,
// it shows the record's current values (group 1) and, where those are empty,
// the values last received from the server (group 2). The first show looks
// the material up, codes a new one automatically and locks one that is on
// the server; OK compares with the server, checks and submits. Only a detail
// reply with empty data makes a material new: a failed lookup ends the first
// show like a refused lock (signal_NeedClose), and OK then only says why.
class ViewMaterialEdit : public ViewPropertyForm {
    Q_OBJECT

public:
    // What a detail query learnt about the material.
    enum class DetailResult {
        Found,       // on the server; its values are in the record
        NotOnServer, // the server answered with empty data
        Failed,      // transport, analysis or result failure, already reported
    };
    // `loadRefs`: the first show loads the rows of the form's reference
    // fields and matches the record's values against them.
    explicit ViewMaterialEdit(bool loadRefs, QWidget* parent = nullptr);
    ~ViewMaterialEdit() override;

    void getEnum(CBasePropertyEnum& out) const { out = m_record; }
    // The form is not refreshed.
    void setEnum(const CBasePropertyEnum& record) { m_record = record; }

    // Looks the material up by code and revision; a failure is reported to
    // the user and leaves the record as it was.
    DetailResult queryMaterial(const QString& code, const QString& revision);
    // Asks the server for a code (and the class's lifecycle) and keeps the
    // answer as received values.
    void requestAutoCode(const CBasePropertyUnit& classification);
    // Shows the rows of the custom attributes group that `names` lists and
    // hides the others.
    void showCustomRows(const QStringList& names);

    // Takes (`lock` true) or releases the server's business lock; a refusal
    // is shown. A reply without a lock code counts as refused.
    bool lock(const QString& id, const QString& pubts, bool lock);
    // Re-reads the lock holder fields from the server; false only without
    // code or revision.
    bool refreshLockInfo();
    void unlockOnClose() override;
    // Whether the record's lifecycle state allows `action` (shown when not).
    bool checkLifeState(int action, const CBasePropertyEnum& record) override;
    // True when the server's material differs from `record` in form fields
    // (listed in `changes`), or could not be read (an empty list).
    bool compareWithServer(const CBasePropertyEnum& record, ChangeList& changes);
    // Appends the submission object of `record`; false when it is incomplete.
    bool buildMaterialJson(const CBasePropertyEnum& record, QJsonArray& objects) const;
    void submit(const CBasePropertyEnum& record);

public slots:
    void slot_FirstShow();
    void slot_GetMatDefItem(int status, QString reply);
    void slot_childEditChange(CBasePropertyUnit& unit) override;
    void slot_childEditclicked(QString text) override;
    void slot_clickOK() override;
    void slot_clickCancel();

private:
    QString current(const QString& name) const;
    CBasePropertyUnit currentUnit(const QString& name) const;
    // The form, the references, the material and its lock, read under the
    // overlay; sets m_unusable when the material cannot be saved here.
    void loadUnderOverlay();
    void loadReferenceRows();
    // Looks the material up, or codes it when it is new; false when the
    // lookup failed.
    bool loadMaterial();
    // Marks the material as on the server, merges the found values into the
    // current ones and keeps them as the received ones.
    void storeFound(const QMap<QString, QString>& values);
    static QString detailUrl(const QString& code, const QString& revision);

    const bool m_loadRefs;
    std::unique_ptr<CFuncQHttps> m_https;
    ReplyStep m_replyStep;
    std::unique_ptr<CFuncHttpsDataProcesser> m_processer;
    CBasePropertyEnum m_record;
    bool m_holdsLock = false;
    // Why OK cannot submit: the first show could not load or lock the material.
    QString m_unusable;
};
