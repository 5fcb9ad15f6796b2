#pragma once
#include "foundation/CBasePropertyEnum.h"
#include "foundation/JsonRes.h"
#include "serverapi/ReplyStep.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QScrollArea>
#include <QStringList>
#include <QVector>

class CBizValidator;
class CMyAdaptiveWidget;

// What the material and document property views share: the scroll area that
// holds a form built from the server's field definitions (one group widget
// per group key, captioned field rows in a grid), the first-show signal,
// the reference pick, the server-comparison lines and the submission row.
// The views add their loading, locking and submission.

class ViewPropertyForm : public QScrollArea {
    Q_OBJECT

public:
    // The fields the server changed since the record was loaded, with the
    // server's values.
    using ChangeList = QMap<JsonRes, CBasePropertyUnit>;
    // The names of the lock members a record keeps.
    struct LockNames {
        QString holderName;
        QString time;
        QString holder;
        QString state;
    };

    explicit ViewPropertyForm(QWidget* parent);

    // Shows in each field the collection's current value, else its received
    // value; a field with neither keeps what it shows.
    void fillForm(const CBasePropertyEnum& record, bool notify);

    void buildForm(int columns, const QStringList& groupKeys, const QMap<QString, QVector<JsonRes>>& groups);
    QWidget* buildFieldRow(const JsonRes& field);
    // The field definitions of the built form, in layout order.
    QVector<JsonRes> collectFields() const;
    static const JsonRes* findField(const QVector<JsonRes>& fields, const QString& name);

    // The submission row of `record`: one member per current value; a
    // reference value gives its alias members instead, each when not empty.
    static QJsonObject submissionRow(const CBasePropertyEnum& record);
    // The body of a submission: the rows as adds for a record not yet on the
    // server, else as updates.
    static QJsonObject submissionBody(const QJsonArray& rows, bool onServer);
    // Copies "pubts", the lock holder (its three members or none) and the
    // editing state from `values` into `record`'s current values.
    static void copyLockState(const QMap<QString, QString>& values, const LockNames& names, CBasePropertyEnum& record);
    // The lock members of a document and of a material.
    static const LockNames& documentLockNames();
    static const LockNames& materialLockNames();

    // Releases the lock the view took, if it holds one.
    virtual void unlockOnClose() = 0;
    // Whether the record's lifecycle state allows `action` (shown when not).
    virtual bool checkLifeState(int action, const CBasePropertyEnum& record) = 0;

signals:
    void signal_FirstShow();
    // Once per completed submission: empty on success, else the failure text.
    void signal_SubmitRes(QString text);
    // The first show could not load or lock the record.
    void signal_NeedClose();

public slots:
    virtual void slot_clickOK() = 0;
    virtual void slot_childEditChange(CBasePropertyUnit& unit) = 0;
    virtual void slot_childEditclicked(QString text) = 0;

protected:
    void showEvent(QShowEvent* event) override;

    // Opens the reference picker for the sending field (reference controls
    // only, `refModule` as DlgRefChoose takes it) and gives the field the
    // picked value with the field's return map as aliases, notifying.
    void pickReference(int refModule);
    // The form fields whose value in `record`'s current values differs from
    // the server's; the modifier fields, which every write changes, never count.
    static ChangeList changedFields(const QVector<JsonRes>& fields, const PropertyUnitMap& server,
                                    const CBasePropertyEnum& record);
    // Whether `changes` holds the field of that item name.
    static bool changesField(const ChangeList& changes, const QString& itemName);
    // Whether the server's record `detail` was written since `record` was
    // read (its "pubts" differs) with form fields that now differ; `changes`
    // lists them. An empty detail, or an unchanged "pubts", is no change.
    bool changedOnServer(const QMap<QString, QString>& detail, const CBasePropertyEnum& record,
                         ChangeList& changes) const;
    // A notice the user confirms (the views' one kind of message).
    static void showNotice(const QString& text);
    // One line per change: caption, ":" and the server's value (its
    // enumeration caption where there is one).
    static QStringList changeLines(const ChangeList& changes);
    // The checks before a submission: the form's required fields
    // (`validator`) and, for a record on the server, a lifecycle state that
    // allows editing. A failure is shown; false then.
    bool passesSubmitChecks(CBizValidator& validator, const CBasePropertyEnum& record);
    // Takes the values the server saved into `record` as the server's, shows
    // them and starts the next round of changes from there.
    void takeSavedValues(const QMap<QString, QString>& saved, CBasePropertyEnum& record);
    // Where a submission goes and where the processer leaves what its reply says.
    struct SubmitRoute {
        QString path;
        reply_check::Analyzer analyze;
        int CFuncHttpsDataProcesser::*code;
        QString CFuncHttpsDataProcesser::*message;
        bool CFuncHttpsDataProcesser::*success;
        QMap<QString, QString> CFuncHttpsDataProcesser::*saved;
    };
    // Posts `body` through `step`. Once the server took it, its
    // saved values go into `record` and the submission is reported done;
    // a refusal is reported with the server's reason, or `noReason` when it
    // gave none (never as success). A reply that fails its checks was shown.
    void postSubmission(ReplyStep& step, CFuncHttpsDataProcesser& processer, const SubmitRoute& route,
                        const QJsonObject& body, CBasePropertyEnum& record, const QString& noReason);

private:
    QWidget* buildGroup(const QString& key, const QVector<JsonRes>& fields, int columns);
    static QWidget* buildGroupHeader(const QString& key);
    QList<CMyAdaptiveWidget*> fieldControls() const;
};
