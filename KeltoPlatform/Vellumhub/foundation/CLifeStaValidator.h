#pragma once
#include "foundation/LifeStaCheckItem.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

// Asks the server whether the lifecycle states of materials or documents
// allow an action (publish, reuse, edit, revise, change state, delete) and
// throws when they do not. Every check makes its own request and blocks the
// GUI thread in the transport's event loop; the validator keeps no state.
class CLifeStaValidator : public QObject {
    Q_OBJECT
public:
    enum ObjectType { Object_Material = 0, Object_Document = 1, Object_Type2 = 2, Object_Type3 = 3 };

    class CLifeStaValidateException {
    public:
        explicit CLifeStaValidateException(const QString& message);
        // The translated "Validate failed :" directly followed by the reason.
        QString getMsg() const;

    private:
        QString m_format;
        QString m_message;
    };

    class CLifeBatchStaValidateException {
    public:
        explicit CLifeBatchStaValidateException(const QStringList& lines) : m_lines(lines) {}
        // One line per object that may not take the action: "label:reason".
        QStringList getMsgList() const { return m_lines; }

    private:
        QStringList m_lines;
    };

    // Template id -> state id -> the actions allowed in that state.
    using Permissions = QMap<QString, QMap<QString, QStringList>>;

    CLifeStaValidator();

    // Returns when the action is allowed for one object; throws
    // CLifeStaValidateException otherwise, also for an object type it does not know.
    void validate(int objectType, int action, const QString& stateId, const QString& templateId);
    void validateDoc(int action, const QString& stateId, const QString& templateId);
    void validateMat(int action, const QString& stateId, const QString& templateId);
    // Checks every item with one request: CLifeStaValidateException when the
    // query fails, CLifeBatchStaValidateException listing the items whose
    // state does not allow the action.
    void validateBatch(int objectType, int action, const QList<LifeStaCheckItem>& items);
    void validateMatBatch(int action, const QList<LifeStaCheckItem>& items);
    virtual void validateType2(int action, const QString& stateId, const QString& templateId);
    virtual void validateType3(int action, const QString& stateId, const QString& templateId);

    // The name the server lists an action under; "null" for an unknown code.
    static QString actionName(int action);

private:
    void validateSingle(const QString& key, int action, const QString& stateId, const QString& templateId);
    void validateItems(const QString& key, int action, const QList<LifeStaCheckItem>& items);
    // The server's permissions for the templates; throws when the query fails.
    Permissions queryPermissions(const QString& key, const QString& templateIds);
    static bool allows(const Permissions& permissions, const QString& templateId, const QString& stateId,
                       const QString& action);

    QString notSupportText;
    QString queryErrorText;
    QString analyzeErrorText;
};
