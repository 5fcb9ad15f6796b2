#pragma once
#include "shell/InterFace_CMyPluginControler.h"

// The SolidWorks controller. For a save (command 3) it reads the whole
// assembly (request 107) and stores it with a quantity on every line, the
// occurrences of one component file under the same assembly folded into one
// line whose quantity is their sum; for an edit (command 7) it reads the
// active model alone (request 105). The write-backs 108 and 110 carry the
// record last edited or submitted, 109 the submitted EBOM tree.
class CMySWControler : public InterFace_CMyPluginControler {
    Q_OBJECT
public:
    explicit CMySWControler(QObject* parent = nullptr);

    bool handleCommand(int cmd, QString& failure) override;

    // Appends the source's lines below the target, each component file once
    // per assembly: a line whose main file is already there adds its amount
    // to that line and its own lines are dropped. Components without a main
    // file are never folded.
    static void mergeSameFileChildren(const BOMInfoNode& source, BOMInfoNode& target);
    // The sum of two amounts as a plain decimal number; a value that is not
    // a number counts as 0.
    static QString addAmounts(const QString& one, const QString& other);

private:
    bool readAssembly(QString& failure);
    bool readActiveModel(QString& failure);
};
