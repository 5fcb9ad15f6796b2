#pragma once
#include "foundation/FileRelationRule.h"
#include "shared/pipe/PipeCmdEnum.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

class BOMInfo;
class BOMInfoNode;
class CDocPropertyEnum;

// What is particular to one CAD program's side of the pipe: the reads that
// fill the CAD data store for a command and the write-backs of the server's
// values. The main window hands it the user commands 3 and 7 and the
// write-back codes 108, 109 and 110; requests reach the plug-in through the
// signal SendCommand, whose result is the plug-in's answer text (connected
// directly to the main window, so emitting it runs the whole exchange).
//
// A read that brings no usable data (no answer, an answer that is not a
// node document such as "Error", or a document without any node data) ends
// the command with a reason for the user and empties the store's current
// record, so that no later step works on an earlier command's data.
class InterFace_CMyPluginControler : public QObject {
    Q_OBJECT
public:
    explicit InterFace_CMyPluginControler(QObject* parent = nullptr);
    ~InterFace_CMyPluginControler() override;

    // Parses a single-node answer (105, 107), attaches the related files and
    // stores the node as the current CAD record. False, with the reason in
    // `failure`, when the answer holds no usable node.
    virtual bool parseCadData(const QString& text, QString& failure);
    // Carries out command 3, 7, 108, 109 or 110; any other code does nothing.
    // False, with the reason in `failure`, when a read brought no usable data.
    virtual bool handleCommand(int cmd, QString& failure) = 0;

    // Adds to the node and to all its descendants the files that the rules
    // relate to each one's main file and that exist on disk, each once.
    static void attachRelatedFiles(BOMInfoNode& node, const QVector<FileRelationRule>& rules);
    // Gives the node and all its descendants an "amount" of "1" where they
    // have none. Always true.
    static bool setDefaultAmounts(BOMInfoNode& node);

signals:
    QString SendCommand(PipeCmdEnum cmd, QString input);

protected:
    // The document kind of a record, with its files.
    static CDocPropertyEnum& documentsOf(BOMInfo& record);
    static const CDocPropertyEnum& documentsOf(const BOMInfo& record);
    // Sends a read request; false, with the reason, when no answer text came.
    bool requestData(PipeCmdEnum cmd, const QString& input, QString& answer, QString& failure);
    // Ends a read that brought no usable data: the store's current record is
    // emptied and `failure` gets the reason.
    static bool rejectRead(const QString& reason, QString& failure);
    // Reads an answer behind the loading overlay: `parse` fills `node` from
    // it and does the work that goes with the parsing. False, with the store
    // emptied and the reason, when the answer does not parse or holds no node data.
    static bool readAnswer(const BOMInfoNode& node, const std::function<bool()>& parse, QString& failure);

    // The write-backs both CAD programs take alike: the submitted EBOM tree
    // (109) and the record last edited or submitted, without children (110;
    // also 108 for SolidWorks). An empty record or tree is sent as an empty text.
    void writeBackEbom();
    void writeBackRecord(PipeCmdEnum cmd);

private:
    // Whether a parsed node holds anything: a value, a file or a child.
    static bool holdsNodeData(const BOMInfoNode& node);
    static void applyRule(BOMInfoNode& node, const FileRelationRule& rule);
    void sendNodeDocument(PipeCmdEnum cmd, const BOMInfoNode& node);
};
