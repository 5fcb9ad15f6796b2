#pragma once
#include "serverapi/CJsonParse.h"

#include <QMap>
#include <QString>
#include <QVector>

class CBasePropertyUnit;
struct JsonRes;

// Turns the PLM server's reply texts into client data. Each analyzer parses
// one reply into the inherited document, checks its envelope
// (`checkResultCode`) and fills its own result slot: public members named
// after the analyzer without "analyze" (`analyzeCommonResult` fills
// `commonCode` and `commonMessage`). A slot changes only when its analyzer
// runs, so results of several requests live side by side.
//
// A caller that got the transport result (code, reply text) of a request:
//   1. code != 200: showRequestError(code, "") and stop;
//   2. analyzer(reply) false: showAnalysisError(reply, "") and stop;
//   3. slot code != 200: showResultError(slot message, reply) and stop;
//   4. reads the slot.
//
// An analyzer is written as
//   bool CFuncHttpsDataProcesser::analyzeAttrMaps(const QString& reply)
//   {
//       const ReplyState state = readReply(reply, attrMapsCode, attrMapsMessage);
//       if (state != ReplyState::Accepted)
//           return state == ReplyState::Refused;
//       ...extract "data" into attrMaps; return whether it had the expected shape
//   }
class CFuncHttpsDataProcesser : public CJsonParse {
    Q_OBJECT
public:
    CFuncHttpsDataProcesser();
    ~CFuncHttpsDataProcesser() override;

    // The common envelope check. False when `root` is no object, has neither
    // "code" nor "errorCode", or is an "errorCode" failure; otherwise true,
    // with `code` set (200 is success) and `message` set where the reply
    // carries one for a failure.
    bool checkResultCode(const JsonValue& root, int& code, QString& message) const;
    // Parses the reply and checks its envelope into the common slot; true
    // also when the server refused (commonCode != 200).
    bool analyzeCommonResult(const QString& reply);

    // The three error reports: a modal message box, then one log line. The
    // reply texts they log have their credentials masked.
    void showRequestError(int code, const QString& context) const;
    void showAnalysisError(const QString& reply, const QString& context) const;
    void showResultError(const QString& message, const QString& reply) const;

    // Rebuilds `units` from the flat key-to-text map of one object: each
    // reference field (control type 55) present in `values` becomes one unit
    // carrying its companion values as sub-values; every other key becomes a
    // plain unit.
    static void fillUnitsFromJson(const QVector<JsonRes>& fields, const QMap<QString, QString>& values,
                                  QMap<QString, CBasePropertyUnit>& units);

    // The common slot.
    int commonCode = 0;
    QString commonMessage;

protected:
    // What the shared steps of an analyzer found in a reply.
    enum class ReplyState {
        Unreadable, // no JSON, or the envelope check failed: the analyzer returns false
        Refused,    // the server reports a failure code: the analyzer returns true, results untouched
        Accepted,   // code 200: the analyzer extracts its results
    };
    // Parses `reply` into the document and checks its envelope into a slot's
    // code and message.
    ReplyState readReply(const QString& reply, int& code, QString& message);

    const QString requestErrorText;
    const QString analysisErrorText;
    const QString resultErrorText;
};
