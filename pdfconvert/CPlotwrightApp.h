#pragma once
#include <QString>
#include <QStringList>

// The converter's run: one drawing to one PDF, then the process ends. The
// arguments come as a list (never a joined command line); fewer than two
// write only the log "参数错误！", a missing input only "找不到文件：" and its
// path. Input and output are tested for exact existence ("*" and "?" are
// ordinary characters). A run that writes no PDF of its own (an older file
// of the output's name is removed first) writes the log with the job's own
// log; every run that converts writes "<input>.txt" with "true" or "false".
class CPlotwrightApp {
public:
    // `programPath` names the log ("<program>_log.txt").
    explicit CPlotwrightApp(QString programPath);

    // True when this run wrote the PDF.
    bool InitInstance(const QStringList& arguments);

private:
    QString m_programPath;
};
