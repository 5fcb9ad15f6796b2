#pragma once
#include <QString>
#include <QStringList>

// Seconds a program took to end with code 0, or a negative number when it
// failed or ran past 15 minutes (it is then killed). Its error output goes
// to the benchmark's own.
double timedRun(const QString& program, const QStringList& arguments);
