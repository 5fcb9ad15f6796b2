#pragma once
#include "foundation/BOMInfoNode.h"
#include "serverapi/ReplyStep.h"

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class CFuncHttpsDataProcesser;
class CFuncQHttps;
class QObject;
class QWidget;
class WaitOverlay;

// The save wizard's EBOM posted to the server: the body built from the EBOM
// step's tree and links, sent as a job whose answer comes later through the
// transport's result signal. The caller connects that signal, and hands the
// answer to take() from its slot; the overlay covers `window` meanwhile.
// Failures are shown to the user in the wizard's words.
class EbomSubmission {
    Q_DECLARE_TR_FUNCTIONS(DlgSaveToCloud)

public:
    // What came of a post.
    enum class Outcome {
        Applied, // the server took every line
        Refused, // the server read it and refused lines (see refusedLines())
        Unreadable, // the answer failed its checks
        Unanswered, // no answer came; the server may have applied it all the same
    };

    EbomSubmission(CFuncQHttps& https, QWidget* window, WaitOverlay& overlay);
    ~EbomSubmission();

    // Posts the EBOM of `tree`; false when a line lacks the id the body
    // needs (shown): nothing was posted then.
    bool post(const BOMInfoNode& tree, const QList<QMap<QString, QString>>& links);
    // Ends the wait for the answer, stops `receiver` hearing the transport
    // and reads the answer.
    Outcome take(QObject* receiver, int status, const QString& reply);
    // The lines of `tree` the server refused, by their place in it.
    QStringList refusedLines(const BOMInfoNode& tree) const;

private:
    CFuncQHttps& m_https;
    ReplyStep m_replyStep;
    std::unique_ptr<CFuncHttpsDataProcesser> m_processer;
};
